#pragma once

#include "ecosystemgui/accountcreation/StepBase.h"

namespace ecosystemgui
{
namespace account_creation
{
// The first step: the accepted e-mail address (not editable), the names, the password twice
// and the date of birth. Next has the workflow check the customer.
class StepOne : public StepBase
{
public:
    static constexpr const char* scope = "Dialogs/UserAccount/SignUp/StepOne";

    StepOne(const juce::String& email, AccountCreationDialogComponent& dialog);
    ~StepOne() override;

    void nextClicked() override;

    // The birth years offered: from currentYear - yearFromNow down to currentYear - yearFromNow -
    // numberOfYears, newest first; none when numberOfYears is negative.
    static juce::Array<int> birthYears(int currentYear, int yearFromNow, int numberOfYears);
    // A text of the message file read as a whole number; 0 when it is not one.
    static int readNumber(const juce::String& text);

    // The customer record of what is typed and chosen now.
    ecosystem::CustomerSignUp getCustomer() const;

    juce::TextEditor& getEmailEditor() const { return *email; }
    juce::TextEditor& getFirstNameEditor() const { return *firstName; }
    juce::TextEditor& getLastNameEditor() const { return *lastName; }
    juce::TextEditor& getPasswordEditor() const { return *password; }
    juce::TextEditor& getConfirmPasswordEditor() const { return *confirmPassword; }
    juce::ComboBox& getDayBox() const { return *day; }
    juce::ComboBox& getMonthBox() const { return *month; }
    juce::ComboBox& getYearBox() const { return *year; }

private:
    juce::TextEditor* email = nullptr;
    juce::TextEditor* firstName = nullptr;
    juce::TextEditor* lastName = nullptr;
    juce::TextEditor* password = nullptr;
    juce::TextEditor* confirmPassword = nullptr;
    juce::ComboBox* day = nullptr;
    juce::ComboBox* month = nullptr;
    juce::ComboBox* year = nullptr;
};
} // namespace account_creation
} // namespace ecosystemgui

#pragma once

#include "ecosystemgui/accountcreation/StepBase.h"

namespace ecosystemgui
{
namespace account_creation
{
// The second step: the postal address and phone, the country and its state from the
// workflow's country list. Next shows the details for confirmation; Create there has the
// workflow create the account.
class StepTwo : public StepBase
{
public:
    static constexpr const char* scope = "Dialogs/UserAccount/SignUp/StepTwo";
    static constexpr const char* confirmationScope = "Dialogs/UserAccount/SignUp/Validation";

    explicit StepTwo(AccountCreationDialogComponent& dialog);
    ~StepTwo() override;

    void nextClicked() override;

    // The account record of the accepted customer and what is typed and chosen now.
    ecosystem::AccountRequest getAccount() const;

    juce::TextEditor& getAddress1Editor() const { return *address1; }
    juce::TextEditor& getAddress2Editor() const { return *address2; }
    juce::TextEditor& getZipEditor() const { return *zip; }
    juce::TextEditor& getCityEditor() const { return *city; }
    juce::TextEditor& getPhoneEditor() const { return *phone; }
    juce::ComboBox& getCountryBox() const { return *country; }
    juce::ComboBox& getStateBox() const { return *state; }

private:
    // Fills the State box with the chosen country's states; disabled when no country of the
    // list is chosen.
    void updateStates();

    juce::TextEditor* address1 = nullptr;
    juce::TextEditor* address2 = nullptr;
    juce::TextEditor* zip = nullptr;
    juce::TextEditor* city = nullptr;
    juce::TextEditor* phone = nullptr;
    juce::ComboBox* country = nullptr;
    juce::ComboBox* state = nullptr;
};
} // namespace account_creation
} // namespace ecosystemgui

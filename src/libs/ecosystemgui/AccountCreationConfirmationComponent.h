#pragma once

#include "ecosystem/AccountRecords.h"
#include "gui/CompositeComponent.h"

namespace gui
{
class DialogButton;
}

namespace ecosystemgui
{
// The details of a new account shown for a last look before it is created, with the choice of
// the newsletter. Create and Cancel copy that choice into the record and end the enclosing
// gui::DialogWindow with 1 and 0. The record is the caller's and outlives the component.
class AccountCreationConfirmationComponent : public gui::CompositeComponent
{
public:
    static constexpr int width = 600, height = 450;
    static constexpr const char* scope = "Dialogs/UserAccount/SignUp/Validation";

    explicit AccountCreationConfirmationComponent(ecosystem::AccountRequest& account);
    ~AccountCreationConfirmationComponent() override;

    // The lines of the account and of the address part, as shown.
    static juce::String accountLines(const ecosystem::AccountRequest& account);
    static juce::String addressLines(const ecosystem::AccountRequest& account);

    juce::Label& getMessageLabel() const { return *message; }
    juce::Label& getAccountHeading() const { return *accountHeading; }
    juce::Label& getAccountLinesLabel() const { return *accountText; }
    juce::Label& getAddressHeading() const { return *addressHeading; }
    juce::Label& getAddressLinesLabel() const { return *addressText; }
    juce::ToggleButton& getSubscribeToggle() const { return *subscribe; }
    juce::Label& getNoteLabel() const { return *note; }
    gui::DialogButton& getCreateButton() const { return *createButton; }
    gui::DialogButton& getCancelButton() const { return *cancelButton; }

private:
    void finish(int result);

    ecosystem::AccountRequest* account;
    juce::Label* message = nullptr;
    juce::Label* accountHeading = nullptr;
    juce::Label* accountText = nullptr;
    juce::Label* addressHeading = nullptr;
    juce::Label* addressText = nullptr;
    juce::ToggleButton* subscribe = nullptr;
    juce::Label* note = nullptr;
    gui::DialogButton* createButton = nullptr;
    gui::DialogButton* cancelButton = nullptr;
};
} // namespace ecosystemgui

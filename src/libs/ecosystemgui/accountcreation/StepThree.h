#pragma once

#include "ecosystemgui/accountcreation/StepBase.h"

namespace ecosystemgui
{
namespace account_creation
{
// The third step: asks the user to open the link of the validation e-mail; Resend has the
// e-mail sent again through the user's browser, Next checks with the workflow that the
// address was validated. There is no way back from here.
class StepThree : public StepBase
{
public:
    static constexpr const char* scope = "Dialogs/UserAccount/SignUp/StepThree";

    explicit StepThree(AccountCreationDialogComponent& dialog);
    ~StepThree() override;

    void resized() override;
    void nextClicked() override;

    // Opens the workflow's resend request in the browser, when it is an http or https address
    // (anything else is logged, not opened).
    void resend();

    juce::Label& getMessageLabel(int index) const { return *(index == 0 ? message0 : message1); }
    gui::DialogButton& getResendButton() const { return *resendButton; }

private:
    juce::Label* message0 = nullptr;
    juce::Label* message1 = nullptr;
    gui::DialogButton* resendButton = nullptr;
};
} // namespace account_creation
} // namespace ecosystemgui

#pragma once

#include "ecosystem/AccountRecords.h"
#include "gui/CompositeComponent.h"

#include <memory>

namespace ecosystem
{
class AccountCreationWorkflow;
}

namespace gui
{
class SarnetDialogWindowComponent;
}

namespace ecosystemgui
{
namespace account_creation
{
class StepOne;
class StepTwo;
class StepThree;
} // namespace account_creation

// The account-creation wizard in the dialog frame: three steps in the frame's content area,
// one visible at a time, each moving the workflow on. It ends the modal state of the dialog
// window it sits in with 1 once the account exists and its e-mail address is validated, and
// with 0 when the user goes back from the first step. Message thread only.
class AccountCreationDialogComponent : public gui::CompositeComponent
{
public:
    static constexpr int contentHeight = 250;
    static constexpr const char* resourceFolder = "ui/default/dialogs/common";

    // The e-mail address the workflow has accepted; the workflow is the caller's and outlives
    // the component.
    AccountCreationDialogComponent(const juce::String& email, ecosystem::AccountCreationWorkflow* workflow);
    ~AccountCreationDialogComponent() override;

    ecosystem::AccountCreationWorkflow* getWorkflow() const { return workflow; }
    const juce::String& getEmail() const { return email; }

    // Makes step 1, 2 or 3 the visible one.
    void showStep(int step);
    // 1 to 3: the step shown.
    int getVisibleStep() const;
    // Ends the modal state of the dialog window the wizard sits in.
    void finish(int result);

    // What the steps have had accepted so far: null until the step succeeded.
    const ecosystem::CustomerSignUp* getCustomerDetails() const { return customerDetails.get(); }
    const ecosystem::AccountRequest* getAccountDetails() const { return accountDetails.get(); }
    void setCustomerDetails(const ecosystem::CustomerSignUp& details);
    void setAccountDetails(const ecosystem::AccountRequest& details);

    gui::SarnetDialogWindowComponent& getFrame() const { return *frame; }
    account_creation::StepOne& getStepOne() const { return *stepOne; }
    account_creation::StepTwo& getStepTwo() const { return *stepTwo; }
    account_creation::StepThree& getStepThree() const { return *stepThree; }

private:
    juce::String email;
    ecosystem::AccountCreationWorkflow* workflow;
    std::unique_ptr<ecosystem::CustomerSignUp> customerDetails;
    std::unique_ptr<ecosystem::AccountRequest> accountDetails;

    gui::SarnetDialogWindowComponent* frame = nullptr;
    account_creation::StepOne* stepOne = nullptr;
    account_creation::StepTwo* stepTwo = nullptr;
    account_creation::StepThree* stepThree = nullptr;
};
} // namespace ecosystemgui

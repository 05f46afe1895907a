/*
 * Builds the three wizard steps in a dialog frame and wires their callbacks: previous and next
 * switch the visible step, while going back from the first or on from the last ends the enclosing
 * window's modal state. The steps reach the shared e-mail address and workflow through the
 * reference they are given to this component.
 */
#include "ecosystemgui/AccountCreationDialogComponent.h"

#include "ecosystemgui/accountcreation/StepOne.h"
#include "ecosystemgui/accountcreation/StepThree.h"
#include "ecosystemgui/accountcreation/StepTwo.h"
#include "gui/SarnetDialogWindowComponent.h"
#include "gui/Theme.h"

namespace ecosystemgui
{
AccountCreationDialogComponent::AccountCreationDialogComponent(const juce::String& acceptedEmail,
                                                               ecosystem::AccountCreationWorkflow* accountWorkflow)
    : CompositeComponent(resourceFolder), email(acceptedEmail), workflow(accountWorkflow)
{
    setLookAndFeel(&gui::Theme::getInstance().getLookAndFeel());
    frame = createChild<gui::SarnetDialogWindowComponent>(resourceFolder, contentHeight);
    const auto area = frame->contentArea;
    // The steps receive this component while its constructor still runs: email and workflow are
    // set by then, but step pointers not yet assigned are null.
    stepOne = addChild<account_creation::StepOne>(area, email, *this);
    stepTwo = addChild<account_creation::StepTwo>(area, *this);
    stepThree = addChild<account_creation::StepThree>(area, *this);

    stepOne->onPrevious = [this] { finish(0); };
    stepOne->onNext = [this] { showStep(2); };
    stepTwo->onPrevious = [this] { showStep(1); };
    stepTwo->onNext = [this] { showStep(3); };
    stepThree->onNext = [this] { finish(1); };

    resizeToFitChildren();
    // Needs all three steps, since showStep dereferences each of them.
    showStep(1);
}

AccountCreationDialogComponent::~AccountCreationDialogComponent()
{
    setLookAndFeel(nullptr);
}

void AccountCreationDialogComponent::showStep(int step)
{
    stepOne->setVisible(step == 1);
    stepTwo->setVisible(step == 2);
    stepThree->setVisible(step == 3);
}

int AccountCreationDialogComponent::getVisibleStep() const
{
    // Checked from the last step down, so 1 is also the answer when no step is visible.
    return stepThree->isVisible() ? 3 : stepTwo->isVisible() ? 2 : 1;
}

void AccountCreationDialogComponent::finish(int result)
{
    // Without a DialogWindow among the parents nothing happens.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(result);
}

void AccountCreationDialogComponent::setCustomerDetails(const ecosystem::CustomerSignUp& details)
{
    // Replaces the earlier copy, so a pointer got from the getter before this call is no longer
    // valid.
    customerDetails = std::make_unique<ecosystem::CustomerSignUp>(details);
}

void AccountCreationDialogComponent::setAccountDetails(const ecosystem::AccountRequest& details)
{
    accountDetails = std::make_unique<ecosystem::AccountRequest>(details);
}
} // namespace ecosystemgui

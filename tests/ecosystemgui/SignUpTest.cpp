// Signing up from the login form: the wizard run to its end logs in with the new account, and
// a wizard left early brings the form back with the next sign-up starting at the e-mail check.
#include "AccountViewsFixture.h"

#include "ecosystem/AccountCreationWorkflow.h"
#include "ecosystem/UserSession.h"
#include "ecosystemgui/AccountCreationConfirmationComponent.h"
#include "ecosystemgui/AccountCreationDialogComponent.h"
#include "ecosystemgui/accountcreation/StepOne.h"
#include "ecosystemgui/accountcreation/StepThree.h"
#include "ecosystemgui/accountcreation/StepTwo.h"
#include "gui/DialogWindow.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using accounttest::AccountViewsFixture;
using accounttest::fillLogin;
using accounttest::loginForm;
using ecosystemgui::AccountCreationDialogComponent;
using Credentials = ecosystem::Credentials;

// Gives null for a box that is not a JUCE dialog window or holds something else, so the login form
// can be told from the wizard.
AccountCreationDialogComponent* wizardOf(gui::ModalBox& box)
{
    auto* window = dynamic_cast<juce::DialogWindow*>(&box.getBoxComponent());
    return window != nullptr ? dynamic_cast<AccountCreationDialogComponent*>(window->getContentComponent()) : nullptr;
}

// Leaves out the e-mail address, which the wizard takes over from the login form. Both password
// fields get the same text, and the finished sign-up is expected to return it.
void fillStepOne(AccountCreationDialogComponent& wizard)
{
    auto& step = wizard.getStepOne();
    step.getFirstNameEditor().setText("Ilse");
    step.getLastNameEditor().setText("Marrow");
    step.getPasswordEditor().setText("lantern-42");
    step.getConfirmPasswordEditor().setText("lantern-42");
    step.getDayBox().setSelectedId(3, juce::dontSendNotification);
    step.getMonthBox().setSelectedId(5, juce::dontSendNotification);
    step.getYearBox().setSelectedId(1985, juce::dontSendNotification);
}

void fillStepTwo(AccountCreationDialogComponent& wizard)
{
    auto& step = wizard.getStepTwo();
    step.getAddress1Editor().setText("4 Mill Lane");
    step.getZipEditor().setText("1021");
    step.getCityEditor().setText("Strelsau");
    step.getPhoneEditor().setText("555 0142");
    // Notifies at once, unlike the date boxes, so whatever the step does on a change of country is
    // done before Next is clicked.
    step.getCountryBox().setSelectedId(1, juce::sendNotificationSync); // Erewhon, without states
}

class SignUpTest : public AccountViewsFixture
{
protected:
    // GoogleTest builds the fixture anew for each test, so no workflow state carries over in the
    // manager from one test to another.
    ecosystemgui::LoginManager manager{accounttest::dialogFolder, nullptr};
};

// Three boxes appear: the login form, the wizard and the confirmation. The confirmation opens
// while the wizard's entry is still running, so the third entry finishes before the second.
TEST_F(SignUpTest, AFinishedWizardLogsInWithTheNewAccount)
{
    const juce::String email = "ilse.marrow@example.com";
    gui::BoxScript script;
    // The last argument picks how the form is left: 2 leads to the wizard here, while the sign-in
    // test passes 1 to log in.
    script.then(fillLogin(email, {}, true, 2))
        .then(
            [&](gui::ModalBox& box)
            {
                auto* wizard = wizardOf(box);
                // A failed ASSERT returns from this lambda, not from the test; the expectations
                // after askCredentials() still run.
                ASSERT_NE(nullptr, wizard);
                EXPECT_EQ(text("Dialogs/UserAccount/SignUp/Title"), box.describeBox().title);
                EXPECT_EQ(email, wizard->getStepOne().getEmailEditor().getText());
                fillStepOne(*wizard);
                saveSnapshot(box.getBoxComponent(), "wizard-step-one");
                // Calling onClick directly runs the handler at once, so step two can be filled on
                // the next line without pumping messages.
                wizard->getStepOne().getNextButton().onClick();
                fillStepTwo(*wizard);
                saveSnapshot(box.getBoxComponent(), "wizard-step-two");
                // Runs the confirmation, answered by the script's next entry.
                wizard->getStepTwo().getNextButton().onClick();
                // The click above returns after the confirmation has been answered, so the wizard
                // has moved on by now.
                ASSERT_EQ(3, wizard->getVisibleStep());
                saveSnapshot(box.getBoxComponent(), "wizard-step-three");
                // Has to come before the last Next, so that the wizard finds a validated account
                // when it finishes.
                standIn->validateAccount(email.toStdString());
                wizard->getStepThree().getNextButton().onClick();
            })
        .then(
            [](gui::ModalBox& box)
            {
                // The confirmation sits in a gui::DialogWindow and is reached through
                // getContent(), so wizardOf()'s route does not fit it.
                auto* window = dynamic_cast<gui::DialogWindow*>(&box.getBoxComponent());
                ASSERT_NE(nullptr, window);
                auto* content = dynamic_cast<ecosystemgui::AccountCreationConfirmationComponent*>(window->getContent());
                ASSERT_NE(nullptr, content);
                content->getCreateButton().onClick();
            });
    // Runs the whole script before returning; the lambdas refer to locals of this test that must
    // still be alive then.
    const auto credentials = manager.askCredentials();
    EXPECT_EQ(3u, script.getShown().size());
    EXPECT_EQ(0, script.getUnexpectedCount());
    EXPECT_EQ(Credentials::logIn, credentials.action);
    EXPECT_EQ(email, credentials.email);
    EXPECT_EQ(ecosystem::Password("lantern-42"), credentials.password);
    EXPECT_TRUE(credentials.password.isValid());
    // The form was filled with the remember flag set, yet signing up is expected to return and
    // store it as off.
    EXPECT_FALSE(credentials.rememberMe);
    EXPECT_FALSE(ecosystemgui::LoginManager::getLastRememberMe());

    // The new account logs in with what the wizard returned.
    ecosystem::UserSession session;
    testsupport::LogCapture log;
    const auto result = session.login(credentials.email, credentials.password);
    EXPECT_EQ(ecosystem::LoginResult::success, result.outcome) << result.message;
}

// Runs each way out of the wizard against the same manager. What one round leaves in the workflow
// would show up in the next.
TEST_F(SignUpTest, LeavingTheWizardStartsTheNextSignUpWithTheEmailCheck)
{
    struct Case
    {
        const char* what;
        bool onStepTwo;
        // Gets both the box and the wizard, since some exits act on the window and others on a
        // step's button.
        std::function<void(gui::ModalBox&, AccountCreationDialogComponent&)> leave;
    };
    const Case cases[] = {
        {"Previous on step one", false,
         [](gui::ModalBox&, AccountCreationDialogComponent& w) { w.getStepOne().getPreviousButton().onClick(); }},
        {"Escape on step two", true, [](gui::ModalBox& box, AccountCreationDialogComponent&) { box.pressEscape(); }},
        {"close button on step two", true,
         [](gui::ModalBox& box, AccountCreationDialogComponent&)
         { dynamic_cast<juce::DocumentWindow&>(box.getBoxComponent()).closeButtonPressed(); }},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto first = "first" + juce::String(++n) + "@example.com";
        const auto second = "second" + juce::String(n) + "@example.com";
        juce::String secondWizardEmail;
        // No step has this value, so it shows below if the second wizard never appeared.
        int workflowStepSeen = -1;
        gui::BoxScript script;
        script.then(fillLogin(first, {}, false, 2))
            .then(
                [&](gui::ModalBox& box)
                {
                    auto* wizard = wizardOf(box);
                    ASSERT_NE(nullptr, wizard);
                    if (c.onStepTwo)
                    {
                        fillStepOne(*wizard);
                        wizard->getStepOne().getNextButton().onClick();
                        // Makes sure the exit is tried on step two; if step one refused its input,
                        // the lambda returns before leaving.
                        ASSERT_EQ(2, wizard->getVisibleStep());
                    }
                    c.leave(box, *wizard);
                })
            .then(fillLogin(second, {}, false, 2))
            .then(
                [&](gui::ModalBox& box)
                {
                    // Not an ASSERT, because the Escape below has to run for whichever box is
                    // open. If it is not the wizard, the starting values fail the checks after the
                    // loop.
                    if (auto* wizard = wizardOf(box))
                    {
                        secondWizardEmail = wizard->getStepOne().getEmailEditor().getText();
                        workflowStepSeen = wizard->getWorkflow()->getStep();
                    }
                    box.pressEscape();
                })
            .escape();
        const auto credentials = manager.askCredentials();
        // The kinds checked next tell a refusal box from a dialog, which the number alone would
        // not.
        ASSERT_EQ(5u, script.getShown().size());
        EXPECT_EQ(0, script.getUnexpectedCount());
        // No refusal box in between: login form, wizard, login form, wizard, login form.
        for (const auto& shown : script.getShown())
            EXPECT_EQ(juce::String("dialog"), shown.kind);
        EXPECT_EQ(second, secondWizardEmail);
        // The second wizard starts at step 1 even where the first one had reached step two, and
        // leaving it puts the manager's workflow back to 0.
        EXPECT_EQ(1, workflowStepSeen);
        EXPECT_EQ(0, manager.getWorkflow().getStep());
        EXPECT_EQ(Credentials::giveUp, credentials.action);
        EXPECT_EQ(juce::String(), ecosystemgui::LoginManager::getLastEmail());
        // Holds for the step two cases as well: completing step one must not create an account.
        EXPECT_FALSE(standIn->findAccount(first.toStdString()).has_value());
    }
}

// The refused login shows its error box and then the login form again, which has to come back with
// the address and flag typed before.
TEST_F(SignUpTest, ASignInKeepsTheEmailAndRememberFlagWhateverTheLoginGives)
{
    ecosystem::UserSession session;
    testsupport::LogCapture log; // the refused login is logged
    juce::String emailShown;
    bool rememberShown = false;
    gui::BoxScript script;
    script.then(fillLogin("ada@example.com", "wrong-pass", true, 1))
        .press(0) // the failed login's box
        .then(
            [&](gui::ModalBox& box)
            {
                // The password is typed for the snapshot and is not checked. Escape stays outside
                // the condition, so the box closes whatever it holds.
                if (auto* form = loginForm(box))
                {
                    emailShown = form->getEmailEditor().getText();
                    rememberShown = form->getRememberToggle().getToggleState();
                    form->getPasswordEditor().setText("typed-again");
                    saveSnapshot(box.getBoxComponent(), "login-form");
                }
                box.pressEscape();
            });
    // Giving up on the second form ends the login without a session logged in.
    EXPECT_FALSE(manager.login(session));
    ASSERT_EQ(3u, script.getShown().size());
    // Index 1 is the error box between the two forms; the ASSERT above guarantees it exists.
    EXPECT_EQ(text("Dialogs/UserAccount/Login/ErrorWindow/Title"), script.getShown()[1].title);
    EXPECT_EQ(juce::String("ada@example.com"), emailShown);
    EXPECT_TRUE(rememberShown);
}
} // namespace

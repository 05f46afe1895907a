// The login flow's windows: what the sign-in form ends with, what the next form is filled with,
// a sign-up refused at its e-mail check, the failed-login box and the module's initialiser.
#include "AccountViewsFixture.h"

#include "ecosystem/AccountCreationWorkflow.h"
#include "ecosystemgui/EcosystemGuiModule.h"
#include "gui/GuiModule.h"

#include <gtest/gtest.h>

namespace
{
using accounttest::AccountViewsFixture;
using accounttest::fillLogin;
using Credentials = ecosystem::Credentials;

TEST(EcosystemGuiModule, InitialisesTheLibrariesBelowOnce)
{
    // The second library's flag is checked as well, because initialising this module has to bring
    // up the gui module it builds on.
    ecosystemgui::initializeModule();
    EXPECT_TRUE(ecosystemgui::isModuleInitialized());
    EXPECT_TRUE(gui::isModuleInitialized());
    // A second call returns at once and leaves everything as it was.
    ecosystemgui::initializeModule();
    EXPECT_TRUE(ecosystemgui::isModuleInitialized());
}

class LoginManagerTest : public AccountViewsFixture
{
protected:
    // A new manager is made for each test, but the last e-mail and the remember flag are read
    // through static calls and so outlive it.
    ecosystemgui::LoginManager manager{accounttest::dialogFolder, nullptr};
};

TEST_F(LoginManagerTest, EachWayOutOfTheFormGivesItsOutcomeAndFillsTheNextForm)
{
    // One way of leaving the form, with the credentials it must return and the values the next
    // form must start from.
    struct Case
    {
        const char* what;
        gui::BoxScript::Action action;
        // Holds one of the action values of Credentials, compared with the returned one.
        int action_;
        juce::String email;
        bool remember;
        juce::String lastEmail;
        bool lastRemember;
    };
    const auto escape = [](gui::ModalBox& box) { box.pressEscape(); };
    // The cast to a reference throws if the box is not a DocumentWindow, which fails the test
    // instead of leaving the form open.
    const auto closeButton = [](gui::ModalBox& box)
    { dynamic_cast<juce::DocumentWindow&>(box.getBoxComponent()).closeButtonPressed(); };
    // The last argument of fillLogin picks the button: 1 signs in and 3 goes on as a guest. The
    // guest case types an address and ticks remember, yet both must come back empty, also for the
    // next form.
    const Case cases[] = {
        {"sign in, remembered", fillLogin("ada@example.com", "s3cret-pass", true, 1), Credentials::logIn,
         "ada@example.com", true, "ada@example.com", true},
        {"sign in, not remembered", fillLogin("ada@example.com", "s3cret-pass", false, 1), Credentials::logIn,
         "ada@example.com", false, "ada@example.com", false},
        {"guest", fillLogin("ada@example.com", "s3cret-pass", true, 3), Credentials::goOnAsGuest, "", false, "", false},
        {"Escape", escape, Credentials::giveUp, "", false, "", false},
        {"close button", closeButton, Credentials::giveUp, "", false, "", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // What an earlier form left, which each way out replaces.
        ecosystemgui::LoginManager::forgetLastForm();
        {
            // Limited to this block, so the first script is gone before the second one is set up
            // for the form under test.
            gui::BoxScript script;
            script.then(fillLogin("old@example.com", "old-pass", true, 1));
            manager.askCredentials();
        }
        // Without this the later check that the old address is replaced would prove nothing.
        ASSERT_EQ(juce::String("old@example.com"), ecosystemgui::LoginManager::getLastEmail());

        gui::BoxScript script;
        juce::String shownEmail;
        // The script has to be ready before askCredentials, which returns only after the form is
        // left. The locals captured by reference are therefore still alive when this runs.
        script.then(
            [&](gui::ModalBox& box)
            {
                // The form opens with what the last one ended with.
                if (auto* form = accounttest::loginForm(box))
                    shownEmail = form->getEmailEditor().getText();
                c.action(box);
            });
        const auto credentials = manager.askCredentials();
        EXPECT_EQ(1u, script.getShown().size());
        EXPECT_EQ(0, script.getUnexpectedCount());
        EXPECT_EQ(juce::String("old@example.com"), shownEmail);
        EXPECT_EQ(text("Dialogs/UserAccount/Login/Title"), script.getShown().front().title);
        EXPECT_EQ(c.action_, credentials.action);
        EXPECT_EQ(c.email, credentials.email);
        EXPECT_EQ(c.remember, credentials.rememberMe);
        // The password is compared by digest, and it is filled only when signing in; every other
        // way out returns an empty one.
        if (c.action_ == Credentials::logIn)
        {
            EXPECT_EQ(ecosystem::Password("s3cret-pass").getDigest(), credentials.password.getDigest());
            EXPECT_TRUE(credentials.password.isValid());
        }
        else
        {
            EXPECT_TRUE(credentials.password.isEmpty());
        }
        EXPECT_EQ(c.lastEmail, ecosystemgui::LoginManager::getLastEmail());
        EXPECT_EQ(c.lastRemember, ecosystemgui::LoginManager::getLastRememberMe());
    }
}

TEST_F(LoginManagerTest, ASignUpRefusedAtTheEmailCheckShowsItsTextThenTheFormWithTheTypedAddress)
{
    gui::BoxScript script;
    juce::String emailShownAgain;
    // One askCredentials call goes through three windows: the form left by sign-up (button 2), the
    // warning closed with its only button, and the form again, left by Escape.
    script.then(fillLogin("ada@example.com", {}, false, 2))
        .press(0)
        .then(
            [&](gui::ModalBox& box)
            {
                if (auto* form = accounttest::loginForm(box))
                    emailShownAgain = form->getEmailEditor().getText();
                box.pressEscape();
            });
    const auto credentials = manager.askCredentials();
    ASSERT_EQ(3u, script.getShown().size());
    EXPECT_EQ(0, script.getUnexpectedCount());
    // Entry 0 is the first form, entry 1 the warning and entry 2 the form shown again.
    const auto& box = script.getShown()[1];
    EXPECT_EQ(text("Dialogs/UserAccount/SignUp/Title"), box.title);
    // The identifier's text alone, without the server's answer.
    EXPECT_EQ(text("Dialogs/UserAccount/SignUp/Errors/EmailAlreadyRegistered"), box.message);
    EXPECT_EQ(juce::StringArray{text("Words/Ok")}, box.buttons);
    EXPECT_EQ(gui::boxicon::warning, box.icon);
    EXPECT_EQ(juce::String("ada@example.com"), emailShownAgain);
    EXPECT_EQ(Credentials::giveUp, credentials.action);
    // The refused sign-up must not leave the workflow part-way, so it stands at step 0 again.
    EXPECT_EQ(0, manager.getWorkflow().getStep());
}

TEST_F(LoginManagerTest, AFailedLoginShowsTheResultsMessage)
{
    gui::BoxScript script;
    // Queued beforehand to close the box with its only button.
    script.press(0);
    // The message passes to the box unchanged, while the title and button come from the text
    // resources.
    manager.showLoginError({ecosystem::LoginResult::otherError, "Account locked for maintenance"});
    ASSERT_EQ(1u, script.getShown().size());
    const auto& box = script.getShown().front();
    EXPECT_EQ(text("Dialogs/UserAccount/Login/ErrorWindow/Title"), box.title);
    EXPECT_EQ(juce::String("Account locked for maintenance"), box.message);
    EXPECT_EQ(juce::StringArray{text("Dialogs/UserAccount/Login/ErrorWindow/Button")}, box.buttons);
    EXPECT_EQ(gui::boxicon::warning, box.icon);
}
} // namespace

/*
 * Drives the login manager through automatic login, login by dialog, logout and result handling,
 * with a scripted user on one side and a test web service that is given one active account on the
 * other. A test first fills the preferences, if it needs a previous run, and queues the user's
 * answers; then it calls the manager and checks the session status, the number of questions, the
 * errors shown and what the preferences hold. The preferences are a shared instance that writes
 * its file whenever a value is set, so a test that expects no file must not set one.
 */
#include "StandInFixture.h"

#include "ecosystem/LoginManager.h"
#include "ecosystem/Preferences.h"
#include "ecosystem/UserSession.h"
#include "support/LogCapture.h"

#include <deque>

namespace
{
using ecosystem::Credentials;
using ecosystem::LoginResult;
using ecosystem::Password;
using ecosystem::Preferences;
using ecosystem::UserSession;

// The dialog of the user interface, scripted: hands out the prepared answers in turn and
// records the errors it was asked to show. Running out of answers gives up.
class ScriptedLoginManager : public ecosystem::LoginManager
{
public:
    std::deque<Credentials> answers;
    std::vector<LoginResult> shownErrors;
    int asked = 0;

protected:
    Credentials askCredentials() override
    {
        // Counted before the queue is looked at, so a question that finds no prepared answer
        // counts too.
        ++asked;
        // Default credentials are taken as giving up, so a loop that asks more often than the
        // script foresees ends instead of running on.
        if (answers.empty())
            return {};
        // Copied, not bound to a reference: pop_front() destroys the element that front() refers
        // to.
        auto next = answers.front();
        answers.pop_front();
        return next;
    }
    void showLoginError(const LoginResult& result) override { shownErrors.push_back(result); }
};

Credentials logIn(const juce::String& email, const juce::String& password, bool remember)
{
    Credentials c;
    c.action = Credentials::logIn;
    c.email = email;
    // A text of fewer than five characters would be refused by set() and leave the password empty,
    // so scripted passwords, even wrong ones, must be at least that long.
    c.password.set(password);
    c.rememberMe = remember;
    return c;
}

Credentials guest()
{
    Credentials c;
    c.action = Credentials::goOnAsGuest;
    return c;
}

class LoginFlow : public ecosystemtest::StandInFixture
{
protected:
    LoginFlow()
    {
        // Logins succeed with this exact pair. Any other password for the address serves as a
        // wrong one.
        standIn->addAccount({"user@example.com", "secret1", sim::WebServiceStandIn::AccountState::active, {}});
    }

    // What the previous run of the editor remembered.
    void remember(const juce::String& email, const Password& password)
    {
        auto& preferences = Preferences::getInstance();
        preferences.rememberMe.setValue(true);
        preferences.rememberedLogin.setValue(email);
        // Takes a finished Password rather than its text, because enciphering the same text again
        // gives a different copy. Tests can then compare the stored copy with the one the session
        // used.
        preferences.rememberedPassword.setValue(password);
    }

    testsupport::LogCapture log; // failed logins log errors
    UserSession session;
    ScriptedLoginManager manager;
};

TEST_F(LoginFlow, FirstStartAsksAndRemembersWhenTold)
{
    EXPECT_FALSE(Preferences::getFile().exists());
    // The first answer is refused, which shows one error and makes the manager ask again; the
    // second is accepted. That gives two questions and one error.
    manager.answers = {logIn("user@example.com", "wrong1", true), logIn("user@example.com", "secret1", true)};
    EXPECT_TRUE(manager.autoLogin(session));
    EXPECT_EQ(2, manager.asked);
    ASSERT_EQ(1u, manager.shownErrors.size());
    EXPECT_EQ(LoginResult::wrongCredentials, manager.shownErrors[0].outcome);
    EXPECT_EQ(UserSession::LoggedIn, session.getStatus());

    auto& preferences = Preferences::getInstance();
    EXPECT_TRUE(preferences.rememberMe.getValue());
    EXPECT_EQ(juce::String("user@example.com"), preferences.rememberedLogin.getValue());
    EXPECT_EQ(session.getPassword(), preferences.rememberedPassword.getValue());
    // Comparing passwords ignores the enciphered copy, so this separate check is needed to show
    // that the very copy used by the session was remembered.
    EXPECT_EQ(session.getPassword().getEnciphered(), preferences.rememberedPassword.getValue().getEnciphered());
    EXPECT_TRUE(Preferences::getFile().existsAsFile());
}

TEST_F(LoginFlow, TheRememberedLoginIsSentAsItWasStored)
{
    const Password stored("secret1");
    remember("user@example.com", stored);
    EXPECT_TRUE(manager.autoLogin(session));
    EXPECT_EQ(0, manager.asked);
    EXPECT_EQ(UserSession::LoggedIn, session.getStatus());
    // Enciphering "secret1" anew would give another copy, so equal copies prove the stored one was
    // taken over unchanged.
    EXPECT_EQ(stored.getEnciphered(), session.getPassword().getEnciphered());
}

TEST_F(LoginFlow, RememberedLoginOfflineIsAccepted)
{
    remember("user@example.com", Password("secret1"));
    // Without a server the password cannot be checked. The remembered login is still accepted,
    // without a question or an error, but the session ends up Offline rather than LoggedIn.
    server.stop();
    EXPECT_TRUE(manager.autoLogin(session));
    EXPECT_EQ(0, manager.asked);
    EXPECT_TRUE(manager.shownErrors.empty());
    EXPECT_EQ(UserSession::Offline, session.getStatus());
}

TEST_F(LoginFlow, ARefusedRememberedLoginShowsItsErrorAndAsks)
{
    // Long enough to be a valid password but not the one of the account, so the server refuses it
    // and the manager falls back to asking.
    remember("user@example.com", Password("changed1"));
    manager.answers = {guest()};
    // True means that the user may go on, not that an account is logged in: here the session ends
    // as a guest.
    EXPECT_TRUE(manager.autoLogin(session));
    ASSERT_EQ(1u, manager.shownErrors.size());
    EXPECT_EQ(juce::String("Wrong e-mail or password"), manager.shownErrors[0].message);
    EXPECT_EQ(1, manager.asked);
    EXPECT_EQ(UserSession::Guest, session.getStatus());
    // Going on as a guest does not remember anything, nor keep logging in by itself.
    EXPECT_FALSE(Preferences::getInstance().rememberMe.getValue());
    // Just the flag is cleared; the remembered address survives for later.
    EXPECT_EQ(juce::String("user@example.com"), Preferences::getInstance().rememberedLogin.getValue());
}

TEST_F(LoginFlow, ARememberedLoginWithoutPasswordIsTriedWithAnEmptyOne)
{
    auto& preferences = Preferences::getInstance();
    preferences.rememberMe.setValue(true);
    preferences.rememberedLogin.setValue("user@example.com");
    EXPECT_FALSE(preferences.rememberedPassword.isDefined());
    EXPECT_FALSE(manager.autoLogin(session)); // refused, then the user gives up
    // The count shows that the login reached the server even though no password was ever stored.
    EXPECT_EQ(1, standIn->getApiRequestCount("clp"));
    ASSERT_EQ(1u, manager.shownErrors.size());
    EXPECT_EQ(juce::String("invalid"), manager.shownErrors[0].message);
}

TEST_F(LoginFlow, GivingUpEndsTheLoop)
{
    Credentials other;
    // An action that is neither logging in nor going on as a guest is treated like the default
    // one: the login ends and the session stays logged out.
    other.action = 7;
    for (const auto& answer : {Credentials(), other})
    {
        manager.answers = {answer};
        EXPECT_FALSE(manager.login(session));
        EXPECT_EQ(UserSession::LoggedOut, session.getStatus());
    }
    // Setting any preference would have created the file, so its absence shows that giving up
    // touched none of them.
    EXPECT_FALSE(Preferences::getFile().exists());
}

TEST_F(LoginFlow, LoginWithoutRememberingKeepsWhatWasRemembered)
{
    remember("old@example.com", Password("oldpass"));
    manager.answers = {logIn("user@example.com", "secret1", false)};
    EXPECT_TRUE(manager.login(session));
    auto& preferences = Preferences::getInstance();
    // The choice made in the dialog replaces the old flag, while the login remembered under the
    // other address is left alone.
    EXPECT_FALSE(preferences.rememberMe.getValue());
    EXPECT_EQ(juce::String("old@example.com"), preferences.rememberedLogin.getValue());
}

TEST_F(LoginFlow, LogoutDependsOnWhoWasLoggedIn)
{
    manager.answers = {guest()};
    ASSERT_TRUE(manager.login(session));
    // Going on as a guest has just cleared the flag. It is set again by hand so that the logout
    // has something it could wrongly clear.
    Preferences::getInstance().rememberMe.setValue(true);
    manager.logout(session);
    EXPECT_EQ(UserSession::LoggedOut, session.getStatus());
    EXPECT_TRUE(Preferences::getInstance().rememberMe.getValue()) << "a guest's logout leaves remember-me";

    manager.answers = {logIn("user@example.com", "secret1", true)};
    ASSERT_TRUE(manager.login(session));
    // Logging out of an account clears the flag, so the next start asks, but keeps the remembered
    // address and password.
    manager.logout(session);
    EXPECT_EQ(UserSession::LoggedOut, session.getStatus());
    auto& preferences = Preferences::getInstance();
    EXPECT_FALSE(preferences.rememberMe.getValue());
    EXPECT_EQ(juce::String("user@example.com"), preferences.rememberedLogin.getValue());
    EXPECT_TRUE(preferences.rememberedPassword.isDefined());
    // The session keeps its e-mail until the next login.
    EXPECT_EQ(juce::String("user@example.com"), session.getEmail());

    // Logged out already: nothing happens, nobody is told.
    int notified = 0;
    // Registered after the earlier logins and logouts, so it counts nothing but what the last
    // logout sends.
    common::ObserverFunction<ecosystem::UserStatusChangedEvent> counter(session, [&](const auto&) { ++notified; });
    manager.logout(session);
    EXPECT_EQ(0, notified);
}

TEST_F(LoginFlow, HandlingAcceptsOnlyMatchingStatusAndOutcome)
{
    struct Case
    {
        int status;
        int outcome;
        bool accepted;
    };
    // Status and outcome must fit as a pair. LoggedIn and noConnection each occur in an accepted
    // row, yet together they are refused, so checking one of the two would not be enough.
    const Case cases[] = {
        {UserSession::LoggedIn, LoginResult::success, true},
        {UserSession::Offline, LoginResult::noConnection, true},
        {UserSession::LoggedOut, LoginResult::success, false},
        {UserSession::LoggedIn, LoginResult::noConnection, false},
        {UserSession::Banned, LoginResult::banned, false},
        {UserSession::LoggedOut, LoginResult::wrongCredentials, false},
    };
    for (const auto& c : cases)
    {
        // The manager lives through all the cases and its list grows, so it is emptied to let each
        // case expect either no error or exactly one.
        manager.shownErrors.clear();
        session.setStatus(c.status);
        const LoginResult given{c.outcome, "message"};
        const auto handled = manager.handleLoginResult(session, given);
        if (c.accepted)
        {
            // An accepted result is turned into a plain success with no message, so for the
            // Offline case the noConnection outcome and its text are dropped. A refused result
            // comes back unchanged and is shown once.
            EXPECT_EQ(LoginResult::success, handled.outcome);
            EXPECT_TRUE(handled.message.isEmpty());
            EXPECT_TRUE(manager.shownErrors.empty());
        }
        else
        {
            EXPECT_EQ(c.outcome, handled.outcome);
            EXPECT_EQ(juce::String("message"), handled.message);
            EXPECT_EQ(1u, manager.shownErrors.size());
        }
    }
}
} // namespace

#include "StandInFixture.h"

#include "ecosystem/UserSession.h"
#include "support/LogCapture.h"

#include <vector>

namespace
{
using ecosystem::LoginResult;
using ecosystem::Password;
using ecosystem::UserSession;
using State = sim::WebServiceStandIn::AccountState;

// Reads the status from the session while the event is being delivered, so a session that notified
// before changing its status would record the old value.
class StatusRecorder : public common::Observer<ecosystem::UserStatusChangedEvent>
{
public:
    void observe(const ecosystem::UserStatusChangedEvent& event) override
    {
        statuses.push_back(event.session->getStatus());
    }
    std::vector<int> statuses;
};

class UserSessions : public ecosystemtest::StandInFixture
{
protected:
    UserSessions()
    {
        standIn->addAccount({"user@example.com", "secret1", State::active, {}});
        standIn->addAccount({"pending@example.com", "secret1", State::notActivated, {}});
        standIn->addAccount({"banned@example.com", "secret1", State::banned, {}});
    }
};

struct LoginCase
{
    const char* what;
    const char* email;
    const char* password;
    std::vector<std::string> scriptedAnswers; // what the service answers instead
    // The outcome tells the caller what happened, while message is the text shown for it. They are
    // checked separately because two outcomes can share a text.
    int outcome;
    juce::String message;
    int status;
    // Whether the e-mail and the enciphered password are still in the session after the login; if
    // not, both must be empty.
    bool keepsCredentials;
};

TEST_F(UserSessions, EveryAnswerHasItsOutcomeAndStatus)
{
    // A wrong password and an unknown e-mail give different outcomes but the same message. An
    // unrecognised answer is shown as it came, except that an empty one becomes "Unknown Error"
    // and a long one is cut: of 5000 characters, the first maxShownAnswerLength remain, followed
    // by "...".
    const LoginCase cases[] = {
        {"accepted",
         "user@example.com",
         "secret1",
         {},
         LoginResult::success,
         "Login success",
         UserSession::LoggedIn,
         true},
        {"wrong password",
         "user@example.com",
         "secret2",
         {},
         LoginResult::wrongCredentials,
         "Wrong e-mail or password",
         UserSession::LoggedOut,
         false},
        {"e-mail in other case",
         "User@example.com",
         "secret1",
         {},
         LoginResult::wrongCredentials,
         "Wrong e-mail or password",
         UserSession::LoggedOut,
         false},
        {"not registered",
         "nobody@example.com",
         "secret1",
         {},
         LoginResult::notRegistered,
         "Wrong e-mail or password",
         UserSession::LoggedOut,
         false},
        {"not activated",
         "pending@example.com",
         "secret1",
         {},
         LoginResult::registrationPending,
         "Registration Pending",
         UserSession::LoggedOut,
         false},
        {"banned", "banned@example.com", "secret1", {}, LoginResult::banned, "User banned", UserSession::Banned, false},
        {"invalid",
         "user@example.com",
         "secret1",
         {"invalid"},
         LoginResult::otherError,
         "invalid",
         UserSession::LoggedOut,
         false},
        {"minus one",
         "user@example.com",
         "secret1",
         {"-1"},
         LoginResult::otherError,
         "-1",
         UserSession::LoggedOut,
         false},
        // Answers the service never gives are refusals, never logins.
        {"lower-case ok",
         "user@example.com",
         "secret1",
         {"ok"},
         LoginResult::otherError,
         "ok",
         UserSession::LoggedOut,
         false},
        {"proxy page",
         "user@example.com",
         "secret1",
         {"<html><title>Sign in to the hotel network</title></html>"},
         LoginResult::otherError,
         "<html><title>Sign in to the hotel network</title></html>",
         UserSession::LoggedOut,
         false},
        {"empty answer",
         "user@example.com",
         "secret1",
         {""},
         LoginResult::otherError,
         "Unknown Error",
         UserSession::LoggedOut,
         false},
        {"long garbage",
         "user@example.com",
         "secret1",
         {std::string(5000, 'x')},
         LoginResult::otherError,
         juce::String::repeatedString("x", UserSession::maxShownAnswerLength) + "...",
         UserSession::LoggedOut,
         false},
    };
    for (const auto& c : cases)
    {
        standIn->scriptLoginAnswers(c.scriptedAnswers);
        // A new session per row, so no status or credentials carry over from the row before.
        UserSession session;
        StatusRecorder recorder;
        session.addObserver(&recorder);
        const Password password(c.password);
        testsupport::LogCapture log;

        const auto result = session.login(c.email, password);
        EXPECT_EQ(c.outcome, result.outcome) << c.what;
        EXPECT_EQ(c.message, result.message) << c.what;
        EXPECT_EQ(c.status, session.getStatus()) << c.what;
        // Exactly one entry is expected: a login sends a single event, also when it ends in
        // LoggedOut.
        EXPECT_EQ(std::vector<int>{c.status}, recorder.statuses) << c.what;
        EXPECT_EQ(c.keepsCredentials ? juce::String(c.email) : juce::String(), session.getEmail()) << c.what;
        EXPECT_EQ(c.keepsCredentials ? password.getEnciphered() : juce::String(), session.getPassword().getEnciphered())
            << c.what;
        // A failed login is logged with its message; a success is not.
        EXPECT_EQ(c.outcome != LoginResult::success,
                  log.text().contains("[Error]") && log.text().contains("ecosystem::UserSession::login@"))
            << c.what << "\n"
            << log.text();
    }
}

TEST_F(UserSessions, AnUnreachableServiceLeavesTheUserOffline)
{
    // Stopped before the login, so the request finds nobody listening.
    server.stop();
    UserSession session;
    StatusRecorder recorder;
    session.addObserver(&recorder);
    const Password password("secret1");
    testsupport::LogCapture log;
    const auto result = session.login("user@example.com", password);
    EXPECT_EQ(LoginResult::noConnection, result.outcome);
    EXPECT_EQ(juce::String("No internet connection."), result.message);
    EXPECT_EQ(UserSession::Offline, session.getStatus());
    // Unlike a refusal, a missing connection says nothing against the credentials, so the session
    // keeps both.
    EXPECT_EQ(juce::String("user@example.com"), session.getEmail());
    EXPECT_EQ(password, session.getPassword());
    EXPECT_EQ(std::vector<int>{UserSession::Offline}, recorder.statuses);
    EXPECT_TRUE(log.text().contains(": No internet :Failed to open ")) << log.text();
}

TEST_F(UserSessions, AServerThatCannotProveItsIdentityGetsNoPassword)
{
    for (const auto kind :
         {sim::TestCertificateAuthority::ServerKind::expired, sim::TestCertificateAuthority::ServerKind::wrongHost})
    {
        // The restart keeps the old ports, because the settings still point to them. The
        // certificate is thus the one thing that changes between the two rounds.
        ASSERT_TRUE(presentCertificate(kind));
        UserSession session;
        testsupport::LogCapture log;
        const auto result = session.login("user@example.com", Password("secret1"));
        EXPECT_EQ(LoginResult::noConnection, result.outcome);
        EXPECT_EQ(UserSession::Offline, session.getStatus());
        EXPECT_TRUE(log.text().contains("the server's certificate was refused")) << log.text();
    }
    // The connection is given up during the TLS handshake, before a request is sent, so the API
    // path must not have been reached in either round.
    EXPECT_EQ(0, server.getHitCount("/modules/vqTallis/api.php"));
}

TEST_F(UserSessions, AServerErrorCountsAsNoConnection)
{
    // Puts a plain status 500 answer on the API path. Its body is not treated as a login answer,
    // which would have given otherError and LoggedOut.
    server.addRoute(sim::makeRoute("/modules/vqTallis/api.php", "Internal error", 500));
    UserSession session;
    testsupport::LogCapture log;
    EXPECT_EQ(LoginResult::noConnection, session.login("user@example.com", Password("secret1")).outcome);
    EXPECT_EQ(UserSession::Offline, session.getStatus());
}

// Uses one session for both logins: the second must clear the e-mail and password stored by the
// first, not merely leave them unset.
TEST_F(UserSessions, AFailedLoginAfterASuccessfulOneForgetsTheUser)
{
    UserSession session;
    ASSERT_EQ(LoginResult::success, session.login("user@example.com", Password("secret1")).outcome);
    testsupport::LogCapture log;
    EXPECT_EQ(LoginResult::wrongCredentials, session.login("user@example.com", Password("wrong1")).outcome);
    EXPECT_EQ(UserSession::LoggedOut, session.getStatus());
    EXPECT_TRUE(session.getEmail().isEmpty());
    EXPECT_TRUE(session.getPassword().isEmpty());
}

TEST_F(UserSessions, GuestAndLogout)
{
    UserSession session;
    StatusRecorder recorder;
    session.addObserver(&recorder);
    ASSERT_EQ(LoginResult::success, session.login("user@example.com", Password("secret1")).outcome);

    // Starts from a logged-in user on purpose, so the empty e-mail below shows that becoming a
    // guest drops the earlier credentials.
    const auto guest = session.loginAsGuest();
    EXPECT_EQ(LoginResult::success, guest.outcome);
    EXPECT_TRUE(guest.message.isEmpty());
    EXPECT_EQ(UserSession::Guest, session.getStatus());
    EXPECT_TRUE(session.getEmail().isEmpty());

    session.logout();
    EXPECT_EQ(UserSession::LoggedOut, session.getStatus());
    // One status per step, in order, which shows that guest login and logout notify observers just
    // as a login does.
    EXPECT_EQ((std::vector<int>{UserSession::LoggedIn, UserSession::Guest, UserSession::LoggedOut}), recorder.statuses);
}

TEST_F(UserSessions, WithoutAProviderNobodyLogsIn)
{
    // The inner scope limits the change to this test: a null provider is registered under the name
    // the fixture used, and the session made afterwards finds no service.
    common::ScopedServiceScope emptyScope;
    registry.registerService<ecosystem::SarnetWebServiceProvider>(ecosystem::SarnetWebServiceProvider::serviceName,
                                                                  nullptr, false);
    testsupport::LogCapture log;
    UserSession session;
    const auto result = session.login("user@example.com", Password("secret1"));
    // Reported as otherError and LoggedOut, not as a missing connection, since no request was
    // tried; the zero count of "clp" requests confirms it.
    EXPECT_EQ(LoginResult::otherError, result.outcome);
    EXPECT_EQ(UserSession::LoggedOut, session.getStatus());
    EXPECT_EQ(0, standIn->getApiRequestCount("clp"));
}
} // namespace

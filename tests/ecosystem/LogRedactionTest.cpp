/*
 * Checks that secrets in addresses do not reach the log, first on the redaction function alone and
 * then through a whole login that fails. The second part relies on the stopped server to force the
 * error messages that quote the address.
 */
#include "StandInFixture.h"

#include "common/Logger.h"
#include "ecosystem/UserSession.h"
#include "support/LogCapture.h"

namespace
{
TEST(LogRedaction, ValuesOfTheNamedParametersAreHidden)
{
    // Names match only as whole parameters, so "relogin" is left alone. A value ends at an
    // ampersand, a blank or a quote, and an empty value is masked as well.
    const std::vector<juce::String> names{"login", "pwdR"};
    const std::pair<const char*, const char*> cases[] = {
        {"GET http://h/api.php?opt=clp&login=a%40b.com&pwdR=00ff", "GET http://h/api.php?opt=clp&login=***&pwdR=***"},
        {"login=first", "login=***"},
        {"Failed to open http://h/x?login=a&pwdR=b (HTTP status 500)",
         "Failed to open http://h/x?login=***&pwdR=*** (HTTP status 500)"},
        {"\"http://h/?pwdR=abc\"", "\"http://h/?pwdR=***\""},
        {"twice: pwdR=1 pwdR=2", "twice: pwdR=*** pwdR=***"},
        {"relogin=kept xpwdR=kept", "relogin=kept xpwdR=kept"},
        {"login= empty", "login=*** empty"},
        {"nothing to hide", "nothing to hide"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(juce::String(expected), common::Logger::redactParameters(text, names)) << text;
}

class LoginLog : public ecosystemtest::StandInFixture
{
};

TEST_F(LoginLog, NoLineCarriesTheLoginOrTheEncipheredPassword)
{
    // A login that fails to load logs its address twice (loader and session).
    server.stop();
    // The server is stopped before the login starts, so the request cannot succeed.
    ecosystem::UserSession session;
    const ecosystem::Password password("secret1");
    testsupport::LogCapture log;
    session.login("user@example.com", password);
    // Proves that the address was logged at all; without this, an empty log would pass the two
    // checks below.
    EXPECT_TRUE(log.text().contains("login=***&pwdR=***")) << log.text();
    // Looks for the percent-encoded form, in which "@" is written as %40 within the address.
    EXPECT_FALSE(log.text().contains("user%40example.com")) << log.text();
    EXPECT_FALSE(log.text().contains(password.getEnciphered())) << log.text();
}
} // namespace

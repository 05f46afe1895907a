/*
 * Turns the web service's login answer into a status, the kept credentials and a message for the
 * user. A login first forgets the old credentials, then loads the request and decodes the answer,
 * and stores the new credentials only if the outcome allows it. Observers are told last, so they
 * find status, e-mail and password already in agreement.
 */
#include "ecosystem/UserSession.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "ecosystem/LoginAnswer.h"
#include "ecosystem/SarnetWebServiceProvider.h"

namespace ecosystem
{
namespace
{
// Trims before measuring, so blank space does not count and a blank answer comes back empty. A
// text of 250 characters becomes its first 200 plus "...", 203 in all.
juce::String shownAnswer(const juce::MemoryBlock& answer)
{
    auto text = common::toString(answer).trim();
    if (text.length() > UserSession::maxShownAnswerLength)
        text = text.substring(0, UserSession::maxShownAnswerLength) + "...";
    return text;
}
} // namespace

// The provider must be registered before the session is made, as the lookup is not repeated.
// Without a service each login ends as otherError.
UserSession::UserSession() : webService(SarnetWebServiceProvider::createFromRegistry()) {}

UserSession::~UserSession() = default;

LoginResult UserSession::login(const juce::String& userEmail, const Password& userPassword)
{
    email.clear();
    password = Password();
    // Stays as it is when there is no web service, which leads to LoggedOut below.
    LoginResult result{LoginResult::otherError, "Unknown Error"};

    if (webService != nullptr)
    {
        auto uri = webService->getLoginURI(userEmail, userPassword.getEnciphered());
        if (!uri.load() || uri.hasError())
        {
            result = {LoginResult::noConnection, "No internet connection."};
            VQ_LOG_ERROR("No internet :" + uri.getErrorMessage());
        }
        else
        {
            switch (decodeLoginAnswer(uri.getData()))
            {
                case loginAnswerOk:
                    result = {LoginResult::success, "Login success"};
                    break;
                case loginAnswerWrongCredentials:
                    result = {LoginResult::wrongCredentials, "Wrong e-mail or password"};
                    break;
                case loginAnswerNotRegistered:
                    // Shows the same text as wrong credentials; only the outcome tells the two
                    // apart.
                    result = {LoginResult::notRegistered, "Wrong e-mail or password"};
                    break;
                case loginAnswerNotActivated:
                    result = {LoginResult::registrationPending, "Registration Pending"};
                    break;
                case loginAnswerBanned:
                    result = {LoginResult::banned, "User banned"};
                    break;
                case loginAnswerInvalid:
                    result = {LoginResult::otherError, common::toString(uri.getData())};
                    break;
                default:
                {
                    // Not an answer of the service (a proxy's or portal's page, garbage): a
                    // refusal, never a login.
                    const auto shown = shownAnswer(uri.getData());
                    result = {LoginResult::otherError, shown.isNotEmpty() ? shown : juce::String("Unknown Error")};
                    break;
                }
            }
        }
    }

    // A failed connection says nothing about the credentials, so they are kept as after a success.
    if (result.outcome == LoginResult::success || result.outcome == LoginResult::noConnection)
    {
        status = result.outcome == LoginResult::success ? LoggedIn : Offline;
        email = userEmail;
        password = userPassword;
    }
    else
    {
        status = result.outcome == LoginResult::banned ? Banned : LoggedOut;
    }

    if (result.outcome != LoginResult::success)
        VQ_LOG_ERROR(result.message);

    notify({this});
    return result;
}

// Asks no web service, so it works without a connection.
LoginResult UserSession::loginAsGuest()
{
    status = Guest;
    email.clear();
    password = Password();
    notify({this});
    return {LoginResult::success, {}};
}

void UserSession::logout()
{
    status = LoggedOut;
    notify({this});
}
} // namespace ecosystem

/*
 * Logs a user in from remembered credentials or by asking for them, and keeps the preferences in
 * step with the outcome. autoLogin tries the stored values once and falls back to login, which
 * repeats the question until a login succeeds, the guest choice is taken or the user gives up.
 * Session status and login result are judged together in handleLoginResult.
 */
#include "ecosystem/LoginManager.h"

#include "ecosystem/Preferences.h"
#include "ecosystem/UserSession.h"

namespace ecosystem
{
LoginManager::LoginManager()
{
    Preferences::getInstance();
}

bool LoginManager::autoLogin(UserSession& session)
{
    auto& preferences = Preferences::getInstance();
    if (preferences.rememberMe.isDefined() && preferences.rememberMe.getValue())
    {
        const auto email =
            preferences.rememberedLogin.isDefined() ? preferences.rememberedLogin.getValue() : juce::String();
        const auto password =
            preferences.rememberedPassword.isDefined() ? preferences.rememberedPassword.getValue() : Password();
        const auto result = handleLoginResult(session, session.login(email, password));
        // Success returns without storing anything, since the credentials came from the
        // preferences. A failure has already been shown when the dialog opens.
        if (result.outcome == LoginResult::success)
            return true;
    }
    return login(session);
}

bool LoginManager::login(UserSession& session)
{
    const auto result = runLoginLoop(session);
    // A successful guest login also gets here, so its rememberMe choice is stored too.
    if (result.ok)
        rememberCredentials(result.credentials);
    return result.ok;
}

LoginManager::LoopResult LoginManager::runLoginLoop(UserSession& session)
{
    for (;;)
    {
        const auto credentials = askCredentials();
        if (credentials.action == Credentials::logIn)
        {
            const auto result = session.login(credentials.email, credentials.password);
            if (handleLoginResult(session, result).outcome == LoginResult::success)
                return {true, credentials};
            // handleLoginResult has already shown the error, so the user is simply asked again.
            continue;
        }
        if (credentials.action == Credentials::goOnAsGuest)
        {
            const auto result = session.loginAsGuest();
            return {result.outcome == LoginResult::success && session.getStatus() == UserSession::Guest, credentials};
        }
        return {false, credentials};
    }
}

LoginResult LoginManager::handleLoginResult(UserSession& session, const LoginResult& result)
{
    // Working offline counts as a login: status Offline with outcome noConnection is turned into
    // success, so callers test a single value.
    const bool accepted = (session.getStatus() == UserSession::LoggedIn && result.outcome == LoginResult::success) ||
                          (session.getStatus() == UserSession::Offline && result.outcome == LoginResult::noConnection);
    if (accepted)
        return {LoginResult::success, {}};
    showLoginError(result);
    return result;
}

void LoginManager::rememberCredentials(const Credentials& credentials)
{
    auto& preferences = Preferences::getInstance();
    preferences.rememberMe.setValue(credentials.rememberMe);
    if (credentials.rememberMe)
    {
        preferences.rememberedLogin.setValue(credentials.email);
        preferences.rememberedPassword.setValue(credentials.password);
    }
}

void LoginManager::logout(UserSession& session)
{
    // Read before session.logout(), which may change it; ending a guest session leaves the
    // remembered credentials alone.
    const int before = session.getStatus();
    if (before == UserSession::LoggedOut)
        return;
    session.logout();
    if (before == UserSession::LoggedIn || before == UserSession::Offline)
        rememberCredentials(Credentials());
}
} // namespace ecosystem

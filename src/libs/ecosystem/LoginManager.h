#pragma once

#include "ecosystem/Credentials.h"
#include "ecosystem/LoginResult.h"

namespace ecosystem
{
class UserSession;

// The login flow: at start-up from the remembered credentials, then by asking the user until
// they log in, go on as a guest or give up; remembering the credentials; logging out. The
// user interface supplies the dialog (askCredentials) and the error box (showLoginError).
// Message thread only.
class LoginManager
{
public:
    struct LoopResult
    {
        bool ok = false;
        Credentials credentials;
    };

    // Makes sure the preferences exist.
    LoginManager();
    virtual ~LoginManager() = default;
    LoginManager(const LoginManager&) = delete;
    LoginManager& operator=(const LoginManager&) = delete;

    // Logs in with the remembered credentials when the user asked for that; otherwise, or when
    // that login fails (its error shown), runs the interactive login.
    bool autoLogin(UserSession& session);
    // The interactive login; a successful one remembers the credentials as the user chose.
    bool login(UserSession& session);
    LoopResult runLoginLoop(UserSession& session);
    // Success (outcome 1, empty message) for a login the editor goes on with: accepted by the
    // service, or tried while the service cannot be reached. Otherwise shows the error and
    // returns the result as it was.
    LoginResult handleLoginResult(UserSession& session, const LoginResult& result);
    void rememberCredentials(const Credentials& credentials);
    // Nothing at status LoggedOut; otherwise logs out, and after a real or offline login also
    // stops logging in by itself at the next start.
    void logout(UserSession& session);

protected:
    virtual Credentials askCredentials() = 0;
    virtual void showLoginError(const LoginResult& result) = 0;
};
} // namespace ecosystem

#pragma once

#include "common/Subject.h"
#include "ecosystem/LoginResult.h"
#include "ecosystem/Password.h"
#include "ecosystem/SarnetWebService.h"
#include "ecosystem/UserStatusChangedEvent.h"

#include <memory>

namespace ecosystem
{
// The one user of the maker's web service the editor works for (service
// "ecosystem::UserSession"): e-mail, password and login status. Observers hear
// UserStatusChangedEvent after every login, guest choice and logout. Message thread only;
// the login request is loaded there, synchronously.
class UserSession : public common::Subject<UserStatusChangedEvent>
{
public:
    static constexpr const char* serviceName = "ecosystem::UserSession";

    enum Status
    {
        LoggedOut = 0,
        LoggedIn = 1,
        Guest = 2,
        Banned = 3,
        Offline = 4 // the service could not be reached; e-mail and password are the ones tried
    };

    // Takes its web service from the registered provider.
    UserSession();
    ~UserSession();

    int getStatus() const { return status; }
    const juce::String& getEmail() const { return email; }
    const Password& getPassword() const { return password; }
    // Without notification.
    void setStatus(int newStatus) { status = newStatus; }

    // Asks the web service. Success gives status LoggedIn, no connection Offline (both keep
    // the e-mail and password), a banned account Banned, every other answer LoggedOut with
    // empty e-mail and password; an answer the service never gives (a proxy's page) is a
    // refusal with its text. Observers are notified in every case.
    LoginResult login(const juce::String& userEmail, const Password& userPassword);
    LoginResult loginAsGuest();
    // Status LoggedOut with notification; e-mail and password stay until the next login.
    void logout();

    // The longest part of an unexpected answer shown to the user.
    static constexpr int maxShownAnswerLength = 200;

private:
    std::unique_ptr<SarnetWebService> webService;
    int status = LoggedOut;
    juce::String email;
    Password password;
};
} // namespace ecosystem

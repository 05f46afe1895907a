#pragma once

#include "ecosystem/LoginManager.h"
#include "ecosystem/Password.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ecosystem
{
class AccountCreationWorkflow;
class SarnetWebService;
} // namespace ecosystem

namespace ecosystemgui
{
// The login flow's user interface: the sign-in form, the account-creation wizard when the user
// signs up, and the box of a failed login. Made for one login or logout and dropped at its end;
// only the e-mail and remember flag of the last form outlive it and fill the next form.
// Message thread only; every window here is modal.
class LoginManager : public ecosystem::LoginManager
{
public:
    // The form's pictures come from the resource folder; boxes are centred on the parent
    // (the screen when null). Takes a web service from the registered provider and makes the
    // account-creation workflow on it.
    LoginManager(const juce::String& resourceFolder, juce::Component* parent);
    ~LoginManager() override;

    // Shows the form until the user decides: action 1 (Sign in, or a finished sign-up: the new
    // account's e-mail and password, remember off), 2 (Guest) or 0 (window closed). A sign-up
    // that does not finish brings the form back.
    ecosystem::Credentials askCredentials() override;
    // A warning box with the result's message.
    void showLoginError(const ecosystem::LoginResult& result) override;

    // What the last form ended with, whatever the user chose; empty and false at first.
    static juce::String getLastEmail();
    static bool getLastRememberMe();
    // Back to the first state (a new process's).
    static void forgetLastForm();

    ecosystem::AccountCreationWorkflow& getWorkflow() const { return *workflow; }
    const juce::String& getResourceFolder() const { return resourceFolder; }

private:
    struct SignUpResult
    {
        bool ok = false;
        juce::String email;
        ecosystem::Password password;
    };

    // Checks the e-mail, then runs the wizard; ok when the account was created and validated.
    SignUpResult signUp(const juce::String& email);

    juce::Component* parent;
    juce::String resourceFolder;
    std::unique_ptr<ecosystem::SarnetWebService> webService;
    std::unique_ptr<ecosystem::AccountCreationWorkflow> workflow;
};
} // namespace ecosystemgui

/*
 * Runs the modal dialogs of a login and turns the user's choice into credentials. askCredentials
 * loops over the sign-in form; a sign-up goes through signUp, which has the workflow check the
 * e-mail before the wizard opens and hands the new account back for an ordinary log-in. The last
 * form's e-mail and remember flag live in one static object shared by all instances, while the web
 * service and the workflow belong to the instance.
 */
#include "ecosystemgui/LoginManager.h"

#include "common/ServiceRegistry.h"
#include "common/UserMessageScope.h"
#include "ecosystem/AccountCreationWorkflow.h"
#include "ecosystem/SarnetWebService.h"
#include "ecosystem/SarnetWebServiceProvider.h"
#include "ecosystemgui/AccountCreationDialogComponent.h"
#include "ecosystemgui/AccountDialogWindow.h"
#include "ecosystemgui/accountcreation/StepOne.h"
#include "gui/BoxSeam.h"
#include "gui/LoginDialogComponent.h"

namespace ecosystemgui
{
namespace
{
const juce::String loginScope = "Dialogs/UserAccount/Login";
const juce::String signUpScope = "Dialogs/UserAccount/SignUp";

struct LastForm
{
    juce::String email;
    bool rememberMe = false;
};

// The object is made on the first call and lasts until the process ends, so it outlives each
// LoginManager.
LastForm& lastForm()
{
    static LastForm form;
    return form;
}
} // namespace

LoginManager::LoginManager(const juce::String& folder, juce::Component* parentComponent)
    : parent(parentComponent), resourceFolder(folder)
{
    // Makes the registry when nothing has asked for it yet.
    common::ServiceRegistry::getInstance();
    webService = ecosystem::SarnetWebServiceProvider::createFromRegistry();
    // The workflow gets a bare pointer to the service, which must therefore stay alive as long as
    // the workflow does.
    workflow = std::make_unique<ecosystem::AccountCreationWorkflow>(webService.get());
}

LoginManager::~LoginManager()
{
    // The workflow goes first because it was made on the service's pointer.
    workflow.reset();
    webService.reset();
}

juce::String LoginManager::getLastEmail()
{
    return lastForm().email;
}

bool LoginManager::getLastRememberMe()
{
    return lastForm().rememberMe;
}

void LoginManager::forgetLastForm()
{
    lastForm() = {};
}

ecosystem::Credentials LoginManager::askCredentials()
{
    const common::UserMessageScope messages(loginScope);
    for (;;)
    {
        // Each round makes a new form from the remembered values, so after an unfinished sign-up
        // the e-mail just typed is there again, but the password has to be typed anew.
        gui::LoginDialogComponent form(resourceFolder, lastForm().email, lastForm().rememberMe);
        int choice = 0;
        {
            // The inner block closes the window before the result is read and before a sign-up
            // opens its own window; the form is declared outside it because the window refers to
            // it.
            AccountDialogWindow window(messages.getString("Title"), form);
            // The focus goes where the user types first: the e-mail, or the password when
            // the e-mail is remembered.
            auto& focus = lastForm().email.isEmpty() ? form.getEmailEditor() : form.getPasswordEditor();
            choice = window.run(&focus);
        }
        const auto& result = form.getResult();
        // Stored before the choice is looked at, so a closed window or a guest also leaves its
        // e-mail and flag for the next form.
        lastForm().email = result.email;
        lastForm().rememberMe = result.remember;

        ecosystem::Credentials credentials;
        switch (choice)
        {
            case gui::LoginDialogComponent::signIn:
                credentials.action = ecosystem::Credentials::logIn;
                credentials.email = result.email;
                credentials.password.set(result.password);
                credentials.rememberMe = result.remember;
                return credentials;
            case gui::LoginDialogComponent::signUp:
            {
                auto account = signUp(result.email);
                // Inside the switch, continue acts on the for loop: a failed or abandoned sign-up
                // shows the form again.
                if (!account.ok)
                    continue;
                credentials.action = ecosystem::Credentials::logIn;
                credentials.email = account.email;
                credentials.password = account.password;
                // The wizard yields only e-mail and password; the remember flag is the one set in
                // the sign-in form.
                credentials.rememberMe = result.remember;
                return credentials;
            }
            case gui::LoginDialogComponent::guest:
                credentials.action = ecosystem::Credentials::goOnAsGuest;
                return credentials;
            // Any other result of the window, such as that of closing it, counts as giving up.
            default:
                credentials.action = ecosystem::Credentials::giveUp;
                return credentials;
        }
    }
}

LoginManager::SignUpResult LoginManager::signUp(const juce::String& email)
{
    const common::UserMessageScope messages(signUpScope);
    const auto check = workflow->checkEmail(email);
    if (!check.ok)
    {
        // Only the identifier's text: the server's detail is no message for the user here.
        const common::UserMessageScope errors(signUpScope + "/Errors");
        gui::boxseam::show(gui::boxicon::warning, messages.getString("Title"), errors.getString(check.errorId),
                           {common::UserMessageScope("Words").getString("Ok")}, parent);
        return {};
    }
    int result = 0;
    {
        AccountCreationDialogComponent wizard(email, workflow.get());
        AccountDialogWindow window(messages.getString("Title"), wizard);
        result = window.run(&wizard.getStepOne().getFirstNameEditor());
    }
    // Only result 1 means a finished wizard; the account is then read from the workflow, which
    // keeps its step in this case.
    if (result == 1)
        return {true, workflow->getEmail(), workflow->getPassword()};
    // However the wizard was left (Previous, Escape, its close button), the workflow goes back
    // to its first step, so that the next sign-up starts again with the e-mail check.
    while (workflow->getStep() > 0)
        workflow->previousStep();
    return {};
}

void LoginManager::showLoginError(const ecosystem::LoginResult& result)
{
    const common::UserMessageScope messages(loginScope + "/ErrorWindow");
    gui::boxseam::show(gui::boxicon::warning, messages.getString("Title"), messages.format("Message", result.message),
                       {messages.getString("Button")}, parent);
}
} // namespace ecosystemgui

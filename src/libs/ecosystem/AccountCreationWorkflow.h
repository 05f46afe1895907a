#pragma once

#include "common/URIInfo.h"
#include "ecosystem/AccountRecords.h"

#include <juce_core/juce_core.h>

#include <future>
#include <list>
#include <map>

namespace ecosystem
{
class SarnetWebService;

// The logic behind the account-creation dialog: four steps, each checking what the user typed
// and asking the web service, in this order: checkEmail (0), checkCustomer (1), createAccount
// (2), checkEmailValidated (3); after the last one the workflow is at step 4 and hands out the
// new account's e-mail and password for the login. The country list loads in the background
// from construction on. Message thread only (the country list task aside).
class AccountCreationWorkflow
{
public:
    struct StepResult
    {
        bool ok = false;
        juce::String errorId; // one of the identifiers below; empty when ok
        juce::String detail;  // the server's answer when it was not one of the expected ones
    };

    // The error identifiers; the dialog turns them into messages.
    static const juce::String unexpectedError, serverError, invalidEmail, invalidPassword, invalidPasswordConfirmation,
        emailAlreadyRegistered, emptyField, invalidBirthDate, invalidCountry, invalidState, emailNotValidated;

    // The web service is the owner's and outlives the workflow.
    explicit AccountCreationWorkflow(SarnetWebService* webService);
    // Waits for an unfinished country list task.
    ~AccountCreationWorkflow();
    AccountCreationWorkflow(const AccountCreationWorkflow&) = delete;
    AccountCreationWorkflow& operator=(const AccountCreationWorkflow&) = delete;

    StepResult checkEmail(const juce::String& email);
    StepResult checkCustomer(const CustomerSignUp& signUp);
    StepResult createAccount(const AccountRequest& request);
    StepResult checkEmailValidated(const juce::String& email);
    // One step back; "InvalidState" at step 0.
    StepResult previousStep();

    int getStep() const { return step; }
    // The new account's credentials once step 4 is reached; empty before.
    juce::String getEmail() const;
    Password getPassword() const;
    // Empty until step 0 has taken the list from its task.
    const std::map<juce::String, Country>& getCountries() const { return countries; }
    common::URIInfo getResendValidationEmailURI() const;

    // Loads the request and checks its answer: ok when it begins with one of the expected
    // answers (case matters); an HTML page or no answer is a "ServerError"; any other answer
    // gives the error identifier, with the answer as detail.
    StepResult load(const common::URIInfo& uri, const std::list<juce::String>& expected, const juce::String& errorId);
    StepResult load(const common::URIInfo& uri, const juce::String& expected, const juce::String& errorId);

private:
    void startCountryListTask();
    StepResult outOfOrder() const { return {false, invalidState, {}}; }

    SarnetWebService* webService;
    int step = 0;
    std::future<std::map<juce::String, Country>> countryListTask;
    std::map<juce::String, Country> countries;
    juce::String email;
    Password password;
};
} // namespace ecosystem

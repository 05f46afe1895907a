/*
 * Guides the creation of an account with a step counter: a check that fails returns an error
 * identifier and leaves the counter alone, and only a full pass moves it on. The step requests
 * share load, which reduces an answer to ok or an error. The first check also needs the country
 * list, which is fetched on another thread and kept for validating the address later. E-mail and
 * password are stored when the customer check passes and are given out only at step 4.
 */
#include "ecosystem/AccountCreationWorkflow.h"

#include "common/Logger.h"
#include "ecosystem/EmailValidation.h"
#include "ecosystem/SarnetWebService.h"

#include <algorithm>

namespace ecosystem
{
const juce::String AccountCreationWorkflow::unexpectedError("UnexpectedError");
const juce::String AccountCreationWorkflow::serverError("ServerError");
const juce::String AccountCreationWorkflow::invalidEmail("InvalidEmail");
const juce::String AccountCreationWorkflow::invalidPassword("InvalidPassword");
const juce::String AccountCreationWorkflow::invalidPasswordConfirmation("InvalidPasswordConfirmation");
const juce::String AccountCreationWorkflow::emailAlreadyRegistered("EmailAlreadyRegistered");
const juce::String AccountCreationWorkflow::emptyField("EmptyField");
const juce::String AccountCreationWorkflow::invalidBirthDate("InvalidBirthDate");
const juce::String AccountCreationWorkflow::invalidCountry("InvalidCountry");
const juce::String AccountCreationWorkflow::invalidState("InvalidState");
const juce::String AccountCreationWorkflow::emailNotValidated("EmailNotValidated");

namespace
{
// The answers of the account requests are a word or a line; a page is no answer.
constexpr size_t maxAnswerBytes = 64 * 1024;
} // namespace

AccountCreationWorkflow::AccountCreationWorkflow(SarnetWebService* service) : webService(service)
{
    startCountryListTask();
}

AccountCreationWorkflow::~AccountCreationWorkflow()
{
    // The future is invalid when there was no service or the list was already taken, and waiting
    // on it would then be undefined.
    if (countryListTask.valid())
        countryListTask.wait();
}

void AccountCreationWorkflow::startCountryListTask()
{
    if (webService == nullptr)
        return;
    // Its own copy of the request, on its own thread at once: a deferred task would only run
    // when step 0 asks for it, holding the dialog.
    countryListTask = std::async(std::launch::async,
                                 [uri = webService->getCountryListURI()]() mutable
                                 {
                                     // An empty map stands for a missing URI or a failed load;
                                     // checkEmail takes it as a missing list and starts the task
                                     // again.
                                     if (uri.toString().isEmpty() || !uri.load())
                                         return std::map<juce::String, Country>();
                                     return readCountryList(uri.getData());
                                 });
}

AccountCreationWorkflow::StepResult AccountCreationWorkflow::load(const common::URIInfo& uri,
                                                                  const std::list<juce::String>& expected,
                                                                  const juce::String& errorId)
{
    if (uri.toString().isEmpty())
    {
        VQ_LOG_ERROR("Invalid uri:" + uri.toString());
        return {false, unexpectedError, {}};
    }
    // Loading fills the request with data or an error, so it works on a copy of the caller's URI.
    auto request = uri;
    if (!request.load())
    {
        VQ_LOG_ERROR("Server error:" + request.getErrorMessage());
        return {false, serverError, {}};
    }
    const auto& data = request.getData();
    // Checked before the text is built, so an oversized answer is not decoded.
    if (data.getSize() > maxAnswerBytes)
    {
        VQ_LOG_ERROR("Server error: answer of " + juce::String(data.getSize()) + " bytes");
        return {false, serverError, {}};
    }
    const auto text = juce::String::fromUTF8(static_cast<const char*>(data.getData()), (int) data.getSize());
    if (text.toLowerCase().contains("<html>"))
    {
        VQ_LOG_ERROR("Server error: HTML received");
        return {false, serverError, {}};
    }
    // Only the beginning has to match, so an expected answer followed by a line break still
    // counts.
    if (std::any_of(expected.begin(), expected.end(), [&text](const juce::String& e) { return text.startsWith(e); }))
        return {true, {}, {}};
    VQ_LOG_ERROR("Server error:" + text);
    return {false, errorId, text};
}

AccountCreationWorkflow::StepResult
AccountCreationWorkflow::load(const common::URIInfo& uri, const juce::String& expected, const juce::String& errorId)
{
    return load(uri, std::list<juce::String>{expected}, errorId);
}

AccountCreationWorkflow::StepResult AccountCreationWorkflow::checkEmail(const juce::String& address)
{
    if (step != 0)
        return outOfOrder();
    // Without a web service the list stays empty, so the method returns inside this block and does
    // not reach the requests below, which need the pointer. The later steps need it too and can
    // only be reached through this one.
    if (countries.empty())
    {
        // get() waits for a task that is still running and leaves the future invalid, so each
        // task's list is taken once.
        if (countryListTask.valid())
            countries = countryListTask.get();
        if (countries.empty())
        {
            // A new attempt starts right away; the step stays at 0, and the next call picks up the
            // result.
            startCountryListTask();
            return {false, serverError, {}};
        }
    }
    if (!isValidEmail(address))
        return {false, invalidEmail, {}};
    // An address passes here when it is unknown or validated; the second request then turns away
    // the registered ones.
    auto result =
        load(webService->getEmailValidatedURI(address), {"Email not registered", "Email validated"}, invalidEmail);
    if (!result.ok)
        return result;
    result = load(webService->getEmailRegisteredURI(address), "Email not registered", emailAlreadyRegistered);
    if (!result.ok)
        return result;
    step = 1;
    return {true, {}, {}};
}

AccountCreationWorkflow::StepResult AccountCreationWorkflow::checkCustomer(const CustomerSignUp& signUp)
{
    if (step != 1)
        return outOfOrder();
    if (!signUp.password.isValid())
        return {false, invalidPassword, {}};
    if (signUp.firstName.isEmpty() || signUp.lastName.isEmpty() || signUp.password.getDigest().isEmpty())
        return {false, emptyField, {}};
    // Month 0 passes while day 0 does not. A refusal by the service further down is reported with
    // the same identifier.
    if (signUp.birthDay < 1 || signUp.birthMonth < 0 || signUp.birthYear < 1900)
        return {false, invalidBirthDate, {}};
    if (signUp.password.getDigest() != signUp.passwordConfirmation.getDigest())
        return {false, invalidPasswordConfirmation, {}};
    // The request is built from the customer part alone, without the password confirmation.
    const CustomerInfo& customer = signUp;
    auto result = load(webService->getCustomerCheckURI(customer), "Customer OK", invalidBirthDate);
    if (!result.ok)
        return result;
    // Stored only after the service agreed, so a failed attempt keeps the earlier values.
    email = signUp.email;
    password = signUp.password;
    step = 2;
    return {true, {}, {}};
}

AccountCreationWorkflow::StepResult AccountCreationWorkflow::createAccount(const AccountRequest& request)
{
    if (step != 2)
        return outOfOrder();
    const auto& address = request.address;
    if (address.address1.isEmpty() || address.city.isEmpty() || address.phone.isEmpty() || address.postcode.isEmpty())
        return {false, emptyField, {}};
    const auto country = countries.find(address.country);
    if (country == countries.end())
        return {false, invalidCountry, {}};
    // A state must be one of the country's; the service refuses a state for a country that
    // has none, so that is refused here with the reason rather than as a server error.
    const auto& states = country->second.states;
    // An empty state passes for any country, also for one that has states. For a country without
    // states the list is empty, so any other value is refused.
    if (address.state.isNotEmpty() && std::find(states.begin(), states.end(), address.state) == states.end())
        return {false, invalidState, {}};
    auto result = load(webService->getCreateAccountURI(request.customer, address, request.newsletter),
                       "Pending registration", serverError);
    if (!result.ok)
        return result;
    step = 3;
    return {true, {}, {}};
}

AccountCreationWorkflow::StepResult AccountCreationWorkflow::checkEmailValidated(const juce::String& address)
{
    if (step != 3)
        return outOfOrder();
    // Unlike in checkEmail, "Email not registered" is not enough here. Until the service reports
    // the address as validated the step stays at 3, so the check can be repeated.
    auto result = load(webService->getEmailValidatedURI(address), "Email validated", emailNotValidated);
    if (!result.ok)
        return result;
    step = 4;
    return {true, {}, {}};
}

AccountCreationWorkflow::StepResult AccountCreationWorkflow::previousStep()
{
    if (step == 0)
        return outOfOrder();
    // Only the counter moves: the country list, e-mail and password are kept. Going from 4 to 3
    // makes the getters withhold the credentials again.
    --step;
    return {true, {}, {}};
}

juce::String AccountCreationWorkflow::getEmail() const
{
    return step == 4 ? email : juce::String();
}

Password AccountCreationWorkflow::getPassword() const
{
    return step == 4 ? password : Password();
}

common::URIInfo AccountCreationWorkflow::getResendValidationEmailURI() const
{
    // Does not depend on the step; the address is the one checkCustomer stored, and empty before
    // that.
    return webService != nullptr ? webService->getResendValidationEmailURI(email) : common::URIInfo();
}
} // namespace ecosystem

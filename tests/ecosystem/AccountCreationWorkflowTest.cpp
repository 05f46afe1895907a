#include "StandInFixture.h"

#include "ecosystem/AccountCreationWorkflow.h"
#include "ecosystem/LegacyAPI.h"
#include "support/LogCapture.h"

namespace
{
using ecosystem::AccountCreationWorkflow;
using ecosystem::Password;
using Workflow = AccountCreationWorkflow;

// Both password fields are filled from the one argument, so they agree unless a test changes one
// of them. The other values pass every check of checkCustomer, including birthMonth 0.
ecosystem::CustomerSignUp signUp(const juce::String& email, const juce::String& password = "newpass")
{
    ecosystem::CustomerSignUp s;
    s.email = email;
    s.password = Password(password);
    s.passwordConfirmation = Password(password);
    s.firstName = "Ada";
    s.lastName = "Quill";
    s.birthDay = 1;
    s.birthMonth = 0;
    s.birthYear = 1990;
    return s;
}

// Country and state are left to the caller because the tests of createAccount vary them. An empty
// state is the valid choice for a country without states, such as France here.
ecosystem::AccountRequest request(const ecosystem::CustomerSignUp& customer, const juce::String& country,
                                  const juce::String& state)
{
    ecosystem::AccountRequest r;
    r.customer = customer;
    r.address.address1 = "1 Harbour Lane";
    r.address.city = "Port Ellis";
    r.address.postcode = "12345";
    r.address.phone = "555 0100";
    r.address.country = country;
    r.address.state = state;
    return r;
}

class AccountCreation : public ecosystemtest::StandInFixture
{
protected:
    // The workflows hold a pointer to this object. As a fixture member it outlives them, since
    // they are locals of the test bodies.
    ecosystem::LegacyAPI webService;
};

TEST_F(AccountCreation, ANewAccountIsCreatedValidatedAndHandedOver)
{
    Workflow workflow(&webService);
    const auto customer = signUp("new@example.com");
    EXPECT_TRUE(workflow.checkEmail("new@example.com").ok);
    EXPECT_FALSE(workflow.getCountries().empty());
    EXPECT_TRUE(workflow.checkCustomer(customer).ok);
    EXPECT_TRUE(workflow.createAccount(request(customer, "United States", "Texas")).ok);
    EXPECT_EQ(3, workflow.getStep());
    EXPECT_TRUE(workflow.getEmail().isEmpty()); // not before the account is validated

    testsupport::LogCapture log;
    const auto early = workflow.checkEmailValidated("new@example.com");
    EXPECT_EQ(Workflow::emailNotValidated, early.errorId);
    EXPECT_EQ(juce::String("Email not validated"), early.detail);
    standIn->validateAccount("new@example.com");
    EXPECT_TRUE(workflow.checkEmailValidated("new@example.com").ok);
    EXPECT_EQ(4, workflow.getStep());
    EXPECT_EQ(juce::String("new@example.com"), workflow.getEmail());
    EXPECT_EQ(Password("newpass"), workflow.getPassword());
    EXPECT_EQ("newpass", standIn->findAccount("new@example.com")->password);
}

TEST_F(AccountCreation, TheEmailMustBeWellFormedAndNew)
{
    standIn->addAccount({"taken@example.com", "secret1", sim::WebServiceStandIn::AccountState::active, {}});
    Workflow workflow(&webService);
    EXPECT_EQ(Workflow::invalidEmail, workflow.checkEmail("not an address").errorId);
    // No iev request has arrived, so the malformed address was turned down locally. Only a
    // well-formed address is worth asking the server about.
    EXPECT_EQ(0, standIn->getApiRequestCount("iev"));
    testsupport::LogCapture log;
    const auto taken = workflow.checkEmail("taken@example.com");
    EXPECT_EQ(Workflow::emailAlreadyRegistered, taken.errorId);
    EXPECT_EQ(juce::String("Email already registered"), taken.detail);
    // Both refusals leave the workflow at step 0, where another address can be tried.
    EXPECT_EQ(0, workflow.getStep());
}

TEST_F(AccountCreation, StepsOutOfOrderSendNothing)
{
    Workflow workflow(&webService);
    const auto customer = signUp("new@example.com");
    // At step 0 there is nothing to go back to, so previousStep is refused like the calls that
    // come too early.
    EXPECT_EQ(Workflow::invalidState, workflow.previousStep().errorId);
    EXPECT_EQ(Workflow::invalidState, workflow.checkCustomer(customer).errorId);
    EXPECT_EQ(Workflow::invalidState, workflow.createAccount(request(customer, "France", {})).errorId);
    EXPECT_EQ(Workflow::invalidState, workflow.checkEmailValidated("new@example.com").errorId);
    ASSERT_TRUE(workflow.checkEmail("new@example.com").ok);
    // A step that is done cannot be repeated in place, even with the same address. previousStep
    // has to lead back to step 0 first.
    EXPECT_EQ(Workflow::invalidState, workflow.checkEmail("new@example.com").errorId);
    EXPECT_TRUE(workflow.previousStep().ok);
    EXPECT_EQ(0, workflow.getStep());
    // The iev count is left out because one checkEmail above was accepted.
    for (const char* opt : {"cnc", "cna"})
        EXPECT_EQ(0, standIn->getApiRequestCount(opt)) << opt;
}

TEST_F(AccountCreation, TheCustomerIsCheckedInOrder)
{
    struct Case
    {
        const char* what;
        std::function<void(ecosystem::CustomerSignUp&)> change;
        juce::String errorId;
    };
    // The entries with two faults fix the order of the checks: password length comes before empty
    // names, and empty names before the birth date. In the second entry the confirmation no longer
    // matches either, yet the length is reported. The first entry shortens both fields, so that
    // the length is its only fault.
    const Case cases[] = {
        {"short password", [](auto& s) { s.password = s.passwordConfirmation = Password("abcd"); },
         Workflow::invalidPassword},
        {"short password before an empty name", [](auto& s) { s.password = Password("abcd"), s.firstName = {}; },
         Workflow::invalidPassword},
        {"empty first name", [](auto& s) { s.firstName = {}; }, Workflow::emptyField},
        {"empty last name before a bad year", [](auto& s) { s.lastName = {}, s.birthYear = 1899; },
         Workflow::emptyField},
        {"birth year 1899", [](auto& s) { s.birthYear = 1899; }, Workflow::invalidBirthDate},
        {"birth day 0", [](auto& s) { s.birthDay = 0; }, Workflow::invalidBirthDate},
        {"other confirmation", [](auto& s) { s.passwordConfirmation = Password("other1"); },
         Workflow::invalidPasswordConfirmation},
    };
    // One workflow serves all cases. This works because a refused customer leaves it at step 1,
    // ready for the next call.
    Workflow workflow(&webService);
    ASSERT_TRUE(workflow.checkEmail("new@example.com").ok);
    for (const auto& c : cases)
    {
        auto customer = signUp("new@example.com");
        c.change(customer);
        EXPECT_EQ(c.errorId, workflow.checkCustomer(customer).errorId) << c.what;
        EXPECT_EQ(1, workflow.getStep()) << c.what;
    }
    // None of the refused customers led to a cnc request, so these checks run before the server is
    // asked.
    EXPECT_EQ(0, standIn->getApiRequestCount("cnc"));
    EXPECT_TRUE(workflow.checkCustomer(signUp("new@example.com")).ok); // month 0, day 1 pass
}

TEST_F(AccountCreation, StatesMustBelongToTheCountry)
{
    Workflow workflow(&webService);
    const auto customer = signUp("new@example.com");
    ASSERT_TRUE(workflow.checkEmail("new@example.com").ok);
    ASSERT_TRUE(workflow.checkCustomer(customer).ok);
    EXPECT_EQ(Workflow::invalidCountry, workflow.createAccount(request(customer, "Atlantis", {})).errorId);
    // A state is refused both when it belongs to another country and when the country has no
    // states. The id is the same invalidState that a call at the wrong step gives; the accepted
    // call at the end shows that the step was right all along.
    EXPECT_EQ(Workflow::invalidState, workflow.createAccount(request(customer, "United States", "Ontario")).errorId);
    EXPECT_EQ(Workflow::invalidState, workflow.createAccount(request(customer, "France", "Texas")).errorId);
    EXPECT_EQ(0, standIn->getApiRequestCount("cna"));
    EXPECT_TRUE(workflow.createAccount(request(customer, "France", {})).ok);
}

TEST_F(AccountCreation, AMissingCountryListIsAServerErrorUntilAReloadBringsIt)
{
    sim::WebServiceStandIn::ScriptedAnswer failure;
    failure.status = 503;
    standIn->scriptAnswers("/modules/vqTallis/api.php?opt=gac", {failure});
    Workflow workflow(&webService);
    testsupport::LogCapture log;
    // checkEmail also needs the country list, so a failed list makes it fail although the address
    // is fine. The step does not advance, which lets the second call succeed.
    EXPECT_EQ(Workflow::serverError, workflow.checkEmail("new@example.com").errorId);
    EXPECT_TRUE(workflow.checkEmail("new@example.com").ok);
    // Two requests show that the failed list was not kept as an empty one but asked for again.
    EXPECT_EQ(2, standIn->getApiRequestCount("gac"));
}

TEST_F(AccountCreation, AnswersAreMatchedAtTheirStartWithTheirCase)
{
    Workflow workflow(&webService);
    struct Case
    {
        std::string answer;
        bool ok;
        juce::String errorId;
    };
    // The line end after the first answer does no harm because only the start is compared. The
    // HTML page contains the expected words but counts as a server error, while other text gives
    // the error id passed by the caller.
    const Case cases[] = {{"Email validated\r\n", true, {}},
                          {"email validated", false, Workflow::invalidEmail},
                          {"<HTML><body>Email validated</body></HTML>", false, Workflow::serverError},
                          {"Something else", false, Workflow::invalidEmail}};
    for (const auto& c : cases)
    {
        server.addRoute(sim::makeRoute("/answer", c.answer, 200, "text/plain"));
        testsupport::LogCapture log;
        const auto result =
            workflow.load(common::URIInfo(base() + "/answer"), "Email validated", Workflow::invalidEmail);
        EXPECT_EQ(c.ok, result.ok) << c.answer;
        EXPECT_EQ(c.errorId, result.errorId) << c.answer;
        // The answer's text becomes the detail only together with the caller's error id; on
        // success and on a server error the detail stays empty.
        EXPECT_EQ(c.errorId == Workflow::invalidEmail ? juce::String(c.answer) : juce::String(), result.detail);
    }
    testsupport::LogCapture log;
    // An empty address is reported as an unexpected error, not with the id passed in.
    EXPECT_EQ(Workflow::unexpectedError, workflow.load(common::URIInfo(), "x", Workflow::invalidEmail).errorId);
}
} // namespace

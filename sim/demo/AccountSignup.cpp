// Creates an account on the running web-service stand-in the way the editor's sign-up wizard
// does, step by step on the console: the e-mail, the customer (names, birth date, password
// twice), the address, then the check that the validation link was opened. The stand-in
// prints that link; open it (a browser, or curl with the stand-in's authority), then press
// Enter here. Afterwards sign in with the new account: ./run.sh gui-demo --login
//
//   account-signup [--service FILE]
//
// FILE is the stand-in's "WebService" section (by default where the stand-in writes it).
// Answers are read a line at a time from standard input, so the steps can also be scripted;
// the password is not echoed on a terminal and never printed.
#include "common/RuntimeEnvironment.h"
#include "ecosystem/AccountCreationWorkflow.h"
#include "ecosystem/EcosystemModule.h"
#include "ecosystem/EcosystemSettings.h"
#include "ecosystem/LegacyAPI.h"

#include <juce_events/juce_events.h>

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>

namespace
{
using Workflow = ecosystem::AccountCreationWorkflow;

// An empty XDG_STATE_HOME counts as unset and falls back to .local/state in the home directory.
// With it set to /tmp/state the result is
// /tmp/state/calvora-webservice-standin/WebService.section.xml.
juce::File defaultSection()
{
    const auto state = juce::SystemStats::getEnvironmentVariable("XDG_STATE_HOME", {});
    const auto folder =
        state.isNotEmpty() ? juce::File(state)
                           : juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/state");
    return folder.getChildFile("calvora-webservice-standin").getChildFile("WebService.section.xml");
}

// Installs the settings from a section file for the whole process. On failure it fills error,
// returns false and leaves the installed settings as they were.
bool useSection(const juce::File& file, juce::String& error)
{
    // A section file is a few hundred bytes; anything far larger is not the stand-in's.
    if (!file.existsAsFile() || file.getSize() > 64 * 1024)
    {
        error = "no web-service section at " + file.getFullPathName() + " (start ./run.sh WebServiceStandIn first)";
        return false;
    }
    // Malformed XML gives a null pointer, so that test has to come before the tag name is looked
    // at.
    const auto section = juce::parseXML(file.loadFileAsString());
    if (section == nullptr || !section->hasTagName("section"))
    {
        error = file.getFullPathName() + " is not a configuration section";
        return false;
    }
    // The section is read over a copy of the built-in settings, and the copy is installed only
    // after the whole reading has succeeded.
    auto settings = ecosystem::EcosystemSettings::builtIn();
    if (!settings.readFrom(*section, error))
        return false;
    ecosystem::EcosystemSettings::set(settings);
    return true;
}

// One answer line; nothing when the input has ended.
std::optional<juce::String> ask(const juce::String& prompt, bool secret = false)
{
    std::cout << prompt << ": " << std::flush;
    termios saved{};
    // The tests run from left to right: a plain question or piped input never touches the
    // terminal, and hiding goes ahead only if the current state could be saved for restoring.
    const bool hide = secret && ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (hide)
    {
        // Only the copy is changed, because saved is needed to put the terminal back. Clearing
        // ECHO alone leaves line editing working, and TCSAFLUSH drops whatever was typed before
        // the prompt.
        auto quiet = saved;
        quiet.c_lflag &= ~(tcflag_t) ECHO;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    // An empty line still counts as read and gives an empty answer; only a read that gets nothing
    // at the end of the input gives nullopt. Callers rely on this difference to tell a blank field
    // from the end of a script.
    const bool read = (bool) std::getline(std::cin, line);
    if (hide)
    {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter that finished the hidden answer was not shown, so the line is ended here.
        std::cout << "\n";
    }
    if (!read)
        return std::nullopt;
    // Trimming applies to passwords too, so both entries lose their outer spaces in the same way.
    return juce::String::fromUTF8(line.c_str()).trim();
}

juce::String explain(const Workflow::StepResult& result)
{
    static const std::map<juce::String, const char*> texts{
        {Workflow::unexpectedError, "the request could not be made"},
        {Workflow::serverError, "the web service did not answer as expected; try again"},
        {Workflow::invalidEmail, "this is not an e-mail address the service accepts"},
        {Workflow::invalidPassword, "the password needs at least 5 characters"},
        {Workflow::invalidPasswordConfirmation, "the two passwords differ"},
        {Workflow::emailAlreadyRegistered, "an account with this e-mail exists already"},
        {Workflow::emptyField, "a required field is empty"},
        {Workflow::invalidBirthDate, "the birth date is not valid"},
        {Workflow::invalidCountry, "the country is not in the list"},
        {Workflow::invalidState, "the state is not one of the country's states"},
        {Workflow::emailNotValidated, "the validation link has not been opened yet"},
    };
    // An id missing from the table still appears in the output, followed by "unknown error".
    const auto text = texts.find(result.errorId);
    auto explained = result.errorId + ": " + (text != texts.end() ? text->second : "unknown error");
    if (result.detail.isNotEmpty())
        explained << " (the service said \"" << result.detail.substring(0, 200) << "\")";
    return explained;
}

void report(const juce::String& step, const Workflow::StepResult& result)
{
    std::cout << step << ": " << (result.ok ? juce::String("ok") : explain(result)) << std::endl;
}

// "YYYY-MM-DD" into the customer's birth date (month counted from 0); false when malformed.
bool readBirthDate(const juce::String& text, ecosystem::CustomerInfo& customer)
{
    // "1990-3-7" gives the parts 1990, 3 and 7, so leading zeros are optional. The separate tests
    // for empty parts are needed because containsOnly() accepts an empty string, and the length
    // limits keep the numbers small enough for getIntValue().
    const auto parts = juce::StringArray::fromTokens(text, "-", "");
    if (parts.size() != 3 || !parts[0].containsOnly("0123456789") || !parts[1].containsOnly("0123456789") ||
        !parts[2].containsOnly("0123456789") || parts[0].isEmpty() || parts[1].isEmpty() || parts[2].isEmpty() ||
        parts[0].length() > 4 || parts[1].length() > 2 || parts[2].length() > 2)
        return false;
    customer.birthYear = parts[0].getIntValue();
    // March, entered as 3, is stored as 2. An entered month of 0 becomes -1 and is refused below.
    customer.birthMonth = parts[1].getIntValue() - 1;
    customer.birthDay = parts[2].getIntValue();
    // The day is compared with 31 whatever the month is. The customer's fields are already
    // overwritten when this returns false, so the caller must ask again before using them.
    return customer.birthMonth >= 0 && customer.birthMonth < 12 && customer.birthDay <= 31;
}

int ended()
{
    std::cerr << "\naccount-signup: the input ended before the account was made\n";
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    juce::File section = defaultSection();
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        // A --service without a value after it fails the second test and ends in the usage
        // message. A relative path is taken from the working directory, an absolute one as it
        // stands.
        if (arg == "--service" && i + 1 < argc)
            section = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]);
        else
        {
            std::cerr << "Usage: account-signup [--service FILE]\n";
            return 2;
        }
    }

    // Declared ahead of the other JUCE users in main, so it is destroyed after them and JUCE stays
    // initialised while they shut down.
    juce::ScopedJuceInitialiser_GUI juce;
    ecosystem::initializeModule();
    juce::String error;
    if (!useSection(section, error))
    {
        std::cerr << "account-signup: " << error << "\n";
        return 1;
    }
    auto& environment = common::RuntimeEnvironment::getInstance();
    environment.setApplicationNames("Calvora Zadovo", "remote");
    environment.setVersion(5, 0, 9, 0, {});
    // The workflow gets the address of this object, so it is declared first and destroyed last.
    ecosystem::LegacyAPI webService;
    Workflow workflow(&webService);
    std::cout << "New account on " << ecosystem::EcosystemSettings::get().storeServer << std::endl;

    juce::String email;
    for (;;)
    {
        const auto answer = ask("E-mail");
        if (!answer)
            return ended();
        email = *answer;
        const auto result = workflow.checkEmail(email);
        report("Step 1, e-mail", result);
        if (result.ok)
            break;
    }

    ecosystem::CustomerSignUp customer;
    customer.email = email;
    for (;;)
    {
        // Each question is asked only if the one before was answered. Once the input ends, the
        // remaining values become nullopt without another prompt, so testing the last one covers
        // all five.
        const auto first = ask("First name");
        const auto last = first ? ask("Last name") : std::nullopt;
        const auto birth = last ? ask("Birth date (YYYY-MM-DD)") : std::nullopt;
        const auto password = birth ? ask("Password (at least 5 characters)", true) : std::nullopt;
        const auto confirmation = password ? ask("Password again", true) : std::nullopt;
        if (!confirmation)
            return ended();
        customer.firstName = *first;
        customer.lastName = *last;
        // A malformed date is caught before checkCustomer() is called, and the whole step is asked
        // again, passwords included.
        if (!readBirthDate(*birth, customer))
        {
            std::cout << "Step 2, customer: the birth date is not of the form YYYY-MM-DD" << std::endl;
            continue;
        }
        customer.password = ecosystem::Password(*password);
        customer.passwordConfirmation = ecosystem::Password(*confirmation);
        const auto result = workflow.checkCustomer(customer);
        report("Step 2, customer", result);
        if (result.ok)
            break;
    }

    // The accepted customer is copied in once. When step 3 fails, only the address and newsletter
    // questions are repeated, and the request keeps the customer.
    ecosystem::AccountRequest request;
    request.customer = customer;
    std::cout << "Countries:";
    for (const auto& [name, country] : workflow.getCountries())
        std::cout << " " << name << (country.states.empty() ? "" : " (with states)") << ";";
    std::cout << std::endl;
    for (;;)
    {
        auto& address = request.address;
        const auto country = ask("Country");
        if (!country)
            return ended();
        address.country = *country;
        // Clears the state left by an earlier attempt; otherwise a country without states would be
        // sent with the previous country's state.
        address.state = {};
        // A country that is not found skips the state question and goes on to createAccount(),
        // whose result decides whether the step is repeated.
        const auto known = workflow.getCountries().find(address.country);
        if (known != workflow.getCountries().end() && !known->second.states.empty())
        {
            juce::StringArray states;
            for (const auto& s : known->second.states)
                states.add(s);
            const auto state = ask("State (" + states.joinIntoString(", ") + ")");
            if (!state)
                return ended();
            address.state = *state;
        }
        const auto street = ask("Address");
        const auto more = street ? ask("Address, second line (may be empty)") : std::nullopt;
        const auto city = more ? ask("City") : std::nullopt;
        const auto postcode = city ? ask("Postcode") : std::nullopt;
        const auto phone = postcode ? ask("Phone") : std::nullopt;
        const auto newsletter = phone ? ask("Newsletter (y/n)") : std::nullopt;
        if (!newsletter)
            return ended();
        address.address1 = *street;
        address.address2 = *more;
        address.city = *city;
        address.postcode = *postcode;
        address.phone = *phone;
        // "y", "Yes" and "YES" all subscribe; an empty answer or anything else does not.
        request.newsletter = newsletter->startsWithIgnoreCase("y");
        const auto result = workflow.createAccount(request);
        report("Step 3, account", result);
        if (result.ok)
            break;
    }

    std::cout << "The web service sent the validation e-mail to " << email
              << " (the stand-in prints its link): open the link." << std::endl;
    for (;;)
    {
        // Any answer other than r or R, including the plain Enter, goes on to the validation
        // check. The loop ends only when that check succeeds or the input ends.
        const auto answer = ask("Press Enter once the link is opened (r: send the e-mail again)");
        if (!answer)
            return ended();
        if (answer->equalsIgnoreCase("r"))
        {
            // Sending again proves nothing about the link, so the loop returns to the prompt
            // without checking the validation.
            auto resend = workflow.getResendValidationEmailURI();
            std::cout << "E-mail sent again: " << (resend.load() ? "yes" : "no") << std::endl;
            continue;
        }
        const auto result = workflow.checkEmailValidated(email);
        report("Step 4, validation", result);
        if (result.ok)
            break;
    }
    std::cout << "Account " << workflow.getEmail() << " is ready: sign in with ./run.sh gui-demo --login" << std::endl;
    return 0;
}

/*
 * Collects the customer's details and lets the wizard go on only when the workflow accepts them.
 * The constructor builds six rows and fills the date boxes, with the range of years taken from the
 * message file. On Next, the input is read once into a record, and that same record is checked by
 * the workflow, stored in the dialog and followed by the base step's onNext. A refusal ends the
 * path before anything is stored.
 */
#include "ecosystemgui/accountcreation/StepOne.h"

#include "ecosystemgui/AccountCreationDialogComponent.h"
#include "gui/LoginDialogComponent.h"

namespace ecosystemgui
{
namespace account_creation
{
namespace
{
// The month names of the date of birth, in English whatever the messages' language.
const char* const monthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
} // namespace

StepOne::StepOne(const juce::String& acceptedEmail, AccountCreationDialogComponent& owner) : StepBase(owner, scope)
{
    // The order fixes the rows: the editors below use rows 0 to 4 and the date boxes row 5, so a
    // change here must be made there too.
    const char* const entries[] = {"Email", "FirstName", "LastName", "Password", "ConfirmPassword", "BirthDate"};
    for (int row = 0; row < 6; ++row)
        addCaption(row, entries[row]);

    constexpr auto circle = gui::LoginDialogComponent::passwordCharacter;
    email = addEditor(0, "Email");
    firstName = addEditor(1, "FirstName");
    lastName = addEditor(2, "LastName");
    password = addEditor(3, "Password", circle);
    confirmPassword = addEditor(4, "ConfirmPassword", circle);
    email->setText(acceptedEmail, juce::dontSendNotification);
    email->setEnabled(false);

    // The three boxes share the field's row side by side: with the field at x 200 they start at
    // 200, 270 and 380 and end at 490.
    const auto row = fieldBounds(5);
    day = addChild<juce::ComboBox>(row.withWidth(70), "day");
    month = addChild<juce::ComboBox>(row.withX(row.getX() + 70).withWidth(110), "month");
    year = addChild<juce::ComboBox>(row.withX(row.getX() + 180).withWidth(110), "year");
    for (int d = 1; d <= 31; ++d)
        day->addItem(juce::String(d), d);
    // Ids start at 1 because JUCE reserves 0 for "nothing selected"; getCustomer takes the 1 off
    // again.
    for (int m = 0; m < 12; ++m)
        month->addItem(monthNames[m], m + 1);
    const int currentYear = juce::Time::getCurrentTime().getYear();
    // The year serves as its own id. If both message texts are unreadable, both numbers are 0 and
    // just the current year is offered.
    for (const int y : birthYears(currentYear, readNumber(messages.getString("YearFromNow")),
                                  readNumber(messages.getString("NumberOfYears"))))
        year->addItem(juce::String(y), y);
}

StepOne::~StepOne() = default;

int StepOne::readNumber(const juce::String& text)
{
    const auto trimmed = text.trim();
    // The sign is split off only for the digit test; the conversion below reads the text with it,
    // so " -12 " gives -12, while "+5" fails the test and gives 0.
    const auto digits = trimmed.startsWithChar('-') ? trimmed.substring(1) : trimmed;
    // At most 6 digits: a year count, never a number that would overflow.
    if (digits.isEmpty() || digits.length() > 6 || !digits.containsOnly("0123456789"))
        return 0;
    return trimmed.getIntValue();
}

juce::Array<int> StepOne::birthYears(int currentYear, int yearFromNow, int numberOfYears)
{
    juce::Array<int> years;
    const int newest = currentYear - yearFromNow;
    // Both ends are included, so there is one year more than numberOfYears: 2024, 18 and 2 give
    // 2006, 2005 and 2004.
    for (int y = newest; y >= newest - numberOfYears; --y)
        years.add(y);
    return years;
}

ecosystem::CustomerSignUp StepOne::getCustomer() const
{
    ecosystem::CustomerSignUp customer;
    // A disabled editor still returns its text, so the accepted address is part of the record. The
    // texts are taken as typed, without trimming.
    customer.email = email->getText();
    customer.password.set(password->getText());
    customer.firstName = firstName->getText();
    customer.lastName = lastName->getText();
    customer.birthDay = day->getSelectedId();
    // The record counts months from 0, as the web service does; no month chosen is -1, which
    // the workflow refuses as a birth date it cannot take.
    customer.birthMonth = month->getSelectedId() - 1;
    // Without a choice the text is empty and the year becomes 0, as the day does through its id.
    customer.birthYear = year->getText().isEmpty() ? 0 : year->getText().getIntValue();
    customer.passwordConfirmation.set(confirmPassword->getText());
    return customer;
}

void StepOne::nextClicked()
{
    // This only colours the outlines and stops nothing; whether the step passes is up to the
    // workflow. A missing workflow counts as a refusal with the unexpected error.
    markEmptyFields({email, firstName, lastName, password, confirmPassword});
    const auto customer = getCustomer();
    const auto result = workflow != nullptr ? workflow->checkCustomer(customer)
                                            : ecosystem::AccountCreationWorkflow::StepResult{
                                                  false, ecosystem::AccountCreationWorkflow::unexpectedError, {}};
    if (!result.ok)
    {
        showRefusal(result);
        return;
    }
    // Stored before the base call, so that onNext runs with the details already in the dialog.
    dialog.setCustomerDetails(customer);
    StepBase::nextClicked();
}
} // namespace account_creation
} // namespace ecosystemgui

/*
 * Shows the account record as read-only text on a page of fixed layout and reports the user's
 * decision. The constructor reads the record once, so later changes to it do not appear. The
 * record is written only in finish, which both buttons call: it stores the newsletter choice and
 * then ends the dialog.
 */
#include "ecosystemgui/AccountCreationConfirmationComponent.h"

#include "common/UserMessageScope.h"
#include "gui/DialogButton.h"
#include "gui/DialogWindow.h"
#include "gui/Theme.h"

namespace ecosystemgui
{
namespace
{
// The field names come from the texts of the two sign-up steps, while headings and buttons use the
// component's own scope.
const juce::String stepOneScope = "Dialogs/UserAccount/SignUp/StepOne";
const juce::String stepTwoScope = "Dialogs/UserAccount/SignUp/StepTwo";

// An empty value still gives a line, such as "State: ", so the account part keeps four lines and
// the address part seven, the numbers the label heights are laid out for.
juce::String line(const common::UserMessageScope& texts, const juce::String& entry, const juce::String& value)
{
    return texts.getString(entry) + ": " + value + "\n";
}
} // namespace

AccountCreationConfirmationComponent::AccountCreationConfirmationComponent(ecosystem::AccountRequest& details)
    : account(&details)
{
    const common::UserMessageScope texts(scope);
    const auto font = gui::Theme::getInstance().getFont();
    const auto label = [this](juce::Rectangle<int> bounds, const juce::String& text)
    {
        auto* l = addChild<juce::Label>(bounds, juce::String(), text);
        l->setJustificationType(juce::Justification::topLeft);
        return l;
    };
    message = label({5, 5, 590, 65}, texts.getString("Message"));
    message->setFont(font);
    accountHeading = label({10, 80, 580, 20}, texts.getString("AccountInfo"));
    accountHeading->setFont(font);
    accountText = label({20, 108, 560, 64}, accountLines(details));
    addressHeading = label({10, 180, 580, 20}, texts.getString("Address"));
    addressHeading->setFont(font);
    addressText = label({20, 208, 560, 104}, addressLines(details));
    // Four and seven lines of 14 pixels fit their 64 and 104 pixels with the label's border.
    for (auto* lines : {accountText, addressText})
    {
        lines->setFont(font.withHeight(13.0f));
        // One pixel above and below: seven lines take 7 * 14 + 2 = 100 of the 104 pixels, four
        // take 58 of 64.
        lines->setBorderSize({1, 2, 1, 2});
    }

    subscribe = addChild<juce::ToggleButton>(juce::Rectangle<int>(10, 335, 580, 20), texts.getString("Subscribe"));
    // Starts from the choice in the record, without calling listeners.
    subscribe->setToggleState(details.newsletter, juce::dontSendNotification);
    note = label({3, 355, 594, 20}, texts.getString("Subscribe2"));
    // Replaces the top-left alignment that the label helper gives.
    note->setJustificationType(juce::Justification::centredTop);
    note->setFont(font.withHeight(13.0f).italicised());

    createButton = addChild<gui::DialogButton>(juce::Rectangle<int>(50, 418, 200, 32), texts.getString("Create"));
    cancelButton = addChild<gui::DialogButton>(juce::Rectangle<int>(350, 418, 200, 32), texts.getString("Cancel"));
    createButton->onClick = [this] { finish(1); };
    cancelButton->onClick = [this] { finish(0); };
    setSize(width, height);
}

AccountCreationConfirmationComponent::~AccountCreationConfirmationComponent() = default;

juce::String AccountCreationConfirmationComponent::accountLines(const ecosystem::AccountRequest& details)
{
    const common::UserMessageScope texts(stepOneScope);
    const auto& customer = details.customer;
    // The record counts months from 0; people read them from 1.
    const auto date = juce::String(customer.birthDay) + "/" + juce::String(customer.birthMonth + 1) + "/" +
                      juce::String(customer.birthYear) + " (dd/mm/yyyy)";
    // A birthDay of 5, birthMonth of 0 and birthYear of 1990 read "5/1/1990 (dd/mm/yyyy)"; the
    // numbers are not padded with zeros.
    return line(texts, "Email", customer.email) + line(texts, "FirstName", customer.firstName) +
           line(texts, "LastName", customer.lastName) + line(texts, "BirthDate", date);
}

juce::String AccountCreationConfirmationComponent::addressLines(const ecosystem::AccountRequest& details)
{
    const common::UserMessageScope texts(stepTwoScope);
    const auto& a = details.address;
    return line(texts, "Address1", a.address1) + line(texts, "Address2", a.address2) + line(texts, "Zip", a.postcode) +
           line(texts, "City", a.city) + line(texts, "State", a.state) + line(texts, "Country", a.country) +
           line(texts, "Phone", a.phone);
}

// The choice is stored before the modal state ends, so it is in the record by the time the result
// is handled. This holds for Cancel as well. Outside a dialog window only the record changes.
void AccountCreationConfirmationComponent::finish(int result)
{
    account->newsletter = subscribe->getToggleState();
    if (auto* window = findParentComponentOfClass<gui::DialogWindow>())
        window->exitModalState(result);
}
} // namespace ecosystemgui

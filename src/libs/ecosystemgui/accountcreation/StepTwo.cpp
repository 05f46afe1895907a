/*
 * Collects the postal details of a new account and has the workflow create it. The workflow's
 * country list fills one box, and each choice there refills the state box. On Next, the fields are
 * gathered with the dialog's customer into one record, which goes through a modal confirmation and
 * then to the workflow. Only an accepted record reaches the base's step change and is stored in
 * the dialog; a refusal keeps the user on this page.
 */
#include "ecosystemgui/accountcreation/StepTwo.h"

#include "ecosystemgui/AccountCreationConfirmationComponent.h"
#include "ecosystemgui/AccountCreationDialogComponent.h"
#include "gui/DialogWindow.h"

namespace ecosystemgui
{
namespace account_creation
{
StepTwo::StepTwo(AccountCreationDialogComponent& owner) : StepBase(owner, scope)
{
    // The index in this list is the row of the caption, so its order must match the row numbers
    // given to the fields below.
    const char* const entries[] = {"Address1", "Address2", "Zip", "City", "Country", "State", "Phone"};
    for (int row = 0; row < 7; ++row)
        addCaption(row, entries[row]);
    address1 = addEditor(0, "Address1");
    address2 = addEditor(1, "Address2");
    zip = addEditor(2, "Zip");
    city = addEditor(3, "City");
    country = addChild<juce::ComboBox>(fieldBounds(4), "Country");
    state = addChild<juce::ComboBox>(fieldBounds(5), "State");
    phone = addEditor(6, "Phone");

    if (workflow != nullptr)
    {
        int id = 0;
        for (const auto& [name, entry] : workflow->getCountries())
        {
            // Counted before the name is tested, so ids start at 1 (a ComboBox reserves 0 for no
            // selection) and follow the position in the list: after a skipped empty first name,
            // the second gets id 2.
            ++id;
            if (name.isNotEmpty())
                country->addItem(name, id);
        }
    }
    country->onChange = [this] { updateStates(); };
    // Run once by hand, as no change has been reported yet: with no country chosen, the state box
    // starts out disabled.
    updateStates();
}

StepTwo::~StepTwo() = default;

void StepTwo::updateStates()
{
    state->clear(juce::dontSendNotification);
    if (workflow == nullptr)
    {
        state->setEnabled(false);
        return;
    }
    const auto& countries = workflow->getCountries();
    const auto found = countries.find(country->getText());
    // The empty text is tested separately because the list may hold an entry with an empty name,
    // which must not count as a choice.
    if (country->getText().isEmpty() || found == countries.end())
    {
        state->setEnabled(false);
        return;
    }
    state->setEnabled(true);
    int id = 0;
    for (const auto& name : found->second.states)
    {
        ++id;
        if (name.isNotEmpty())
            state->addItem(name, id);
    }
}

ecosystem::AccountRequest StepTwo::getAccount() const
{
    ecosystem::AccountRequest account;
    // Without an accepted customer the record keeps its default customer part.
    if (const auto* customer = dialog.getCustomerDetails())
        account.customer = *customer;
    auto& address = account.address;
    address.address1 = address1->getText();
    address.address2 = address2->getText();
    address.city = city->getText();
    address.postcode = zip->getText();
    address.state = state->getText();
    address.country = country->getText();
    address.phone = phone->getText();
    account.newsletter = false;
    return account;
}

void StepTwo::nextClicked()
{
    // The phone is required by the workflow as much as the address, postcode and city.
    markEmptyFields({address1, zip, city, phone});
    // The fields are read once, before the confirmation opens, so the record confirmed is the one
    // taken further.
    auto account = getAccount();

    const common::UserMessageScope confirmation(confirmationScope);
    gui::DialogWindow window(AccountCreationDialogComponent::resourceFolder, confirmation.getString("Title"),
                             new AccountCreationConfirmationComponent(account), this, false);
    // A result of 0 means the user did not confirm: nothing is created and the page stays as it
    // is.
    if (window.runModalLoop() == 0)
        return;
    // A missing workflow is turned into a failed result, so that it takes the same path to
    // showRefusal() as a real refusal.
    const auto result = workflow != nullptr ? workflow->createAccount(account)
                                            : ecosystem::AccountCreationWorkflow::StepResult{
                                                  false, ecosystem::AccountCreationWorkflow::unexpectedError, {}};
    if (!result.ok)
    {
        showRefusal(result);
        return;
    }
    StepBase::nextClicked();
    dialog.setAccountDetails(account);
}
} // namespace account_creation
} // namespace ecosystemgui

/*
 * Builds and runs the sign-up page that waits for an e-mail address to be validated. The
 * constructor adds two messages and a resend button to the controls of StepBase, and resized()
 * places them around the base's own layout. Resending only hands an address to the browser; Next
 * asks the workflow about the customer held by the dialog and moves on only when the answer is ok.
 */
#include "ecosystemgui/accountcreation/StepThree.h"

#include "common/Logger.h"
#include "ecosystemgui/AccountCreationDialogComponent.h"
#include "gui/BrowserLauncher.h"
#include "gui/DialogButton.h"
#include "gui/Theme.h"

namespace ecosystemgui
{
namespace account_creation
{
StepThree::StepThree(AccountCreationDialogComponent& owner) : StepBase(owner, scope)
{
    // The button is hidden, not removed: resized() still reads its bounds.
    getPreviousButton().setEnabled(false);
    getPreviousButton().setVisible(false);

    const auto font = gui::Theme::getInstance().getFont();
    const auto messageFont = font.withHeight(font.getHeight() * 0.8f);
    for (auto** label : {&message0, &message1})
    {
        // The loop runs over the addresses of the member pointers so that it can fill them;
        // comparing the address picks "Message0" or "Message1", used as both component name and
        // text key.
        const auto entry = juce::String("Message") + (label == &message0 ? "0" : "1");
        *label = createChild<juce::Label>(entry, messages.getString(entry));
        (*label)->setFont(messageFont);
        (*label)->setJustificationType(juce::Justification::topLeft);
        // Long messages wrap onto more lines rather than being squeezed.
        (*label)->setMinimumHorizontalScale(1.0f);
    }
    resendButton = createChild<gui::DialogButton>(messages.getString("Resend"));
    resendButton->onClick = [this] { resend(); };
}

StepThree::~StepThree() = default;

void StepThree::resized()
{
    StepBase::resized();
    const int w = getWidth(), h = getHeight();
    // Starting at no more than h keeps both label heights from going negative: at h = 100 the
    // first gets 70 pixels and the second 0.
    int y = juce::jmin(h, 30);
    for (auto* label : {message0, message1})
    {
        const int height = juce::jmin(h - y, 75);
        label->setBounds(50, y, w - 100, height);
        y += height;
    }
    const auto buttons = getPreviousButton().getBounds().getUnion(getNextButton().getBounds());
    // The inset is capped at half the width, so a row 200 wide is reduced by 100 a side to
    // nothing, not to a negative width.
    resendButton->setBounds(buttons.reduced(juce::jmin(120, buttons.getWidth() / 2), 0));
}

void StepThree::resend()
{
    if (workflow == nullptr)
        return;
    const auto address = workflow->getResendValidationEmailURI().toString();
    const auto scheme = juce::URL(address).getScheme().toLowerCase();
    if (scheme != "http" && scheme != "https")
    {
        VQ_LOG_WARNING("Validation e-mail not sent again: the address \"" + address.substring(0, 200) +
                       "\" is not an http or https address");
        return;
    }
    gui::browser::open(address);
}

void StepThree::nextClicked()
{
    const auto* customer = dialog.getCustomerDetails();
    if (workflow == nullptr || customer == nullptr)
        return;
    const auto result = workflow->checkEmailValidated(customer->email);
    if (!result.ok)
    {
        showRefusal(result);
        return;
    }
    StepBase::nextClicked();
}
} // namespace account_creation
} // namespace ecosystemgui

/*
 * Lays out a sign-in form and runs it as a blocking modal dialog. The constructor cuts the frame's
 * content area into rows from the top, with the buttons at the bottom. Every button that ends the
 * dialog goes through finish, which stores the result and then ends the window's modal state; that
 * lets the loop in run return and hand back both. A sign-in passes a check first, and a failed
 * check leaves the form open.
 */
#include "gui/LoginDialogComponent.h"

#include "common/RuntimeEnvironment.h"
#include "common/UserMessageScope.h"
#include "ecosystem/EmailValidation.h"
#include "gui/BoxSeam.h"
#include "gui/BrowserLauncher.h"
#include "gui/ClickableLabel.h"
#include "gui/DialogButton.h"
#include "gui/SarnetDialogWindowComponent.h"
#include "gui/Theme.h"

namespace gui
{
namespace
{
const juce::String messagePrefix = "Dialogs/UserAccount/Login";

// A row of at most `size` pixels taken from the top of the area.
juce::Rectangle<int> takeTop(juce::Rectangle<int>& area, int size)
{
    // The row shrinks to what is left: with 30 pixels remaining, a request for 40 gives 30 and the
    // next one gives 0.
    return area.removeFromTop(juce::jmin(size, area.getHeight()));
}
} // namespace

LoginDialogComponent::LoginDialogComponent(const juce::String& resourceFolder, const juce::String& email, bool remember)
    : CompositeComponent(resourceFolder), passwordEditor(juce::String(), passwordCharacter)
{
    const common::UserMessageScope messages(messagePrefix);
    auto& theme = Theme::getInstance();
    auto& lf = theme.getLookAndFeel();

    frame = createChild<SarnetDialogWindowComponent>(resourceFolder, contentHeight);
    // The form takes the frame's bounds before anything is placed, as the rows below are cut from
    // the frame's content area.
    setBounds(frame->getBounds());
    // Set before the editors are added: they inherit it from the form, and the text colour looked
    // up further down depends on it.
    setLookAndFeel(&lf);

    auto area = frame->contentArea;
    area.removeFromLeft(juce::jmin(60, area.getWidth()));
    area.removeFromRight(juce::jmin(60, area.getWidth()));

    title = createChild<juce::Label>("title", messages.getString("Title"));
    title->setBounds(takeTop(area, 40));
    title->setJustificationType(juce::Justification::centred);
    title->setFont(lf.getAlertWindowTitleFont());

    emailEditor.setText(email, juce::dontSendNotification);
    emailEditor.setSelectAllWhenFocused(true);
    addAndMakeVisible(emailEditor);
    addAndMakeVisible(passwordEditor);

    // The gap is taken before the split into two columns, so captions and editors start at the
    // same height.
    takeTop(area, 20);
    auto captions = area.removeFromLeft(juce::jmin(120, area.getWidth()));
    const auto font = theme.getFont();
    // Each call takes the next 40 pixels from the captions column, so the order of the calls is
    // the order on screen. It has to match the order in which the editors take their rows.
    const auto caption = [&](const char* name, const juce::String& text)
    {
        auto* label = createChild<juce::Label>(name, text);
        label->setFont(font);
        label->setBounds(takeTop(captions, 40).reduced(8));
        // A long translation is squeezed to 80 % of its width before it is cut short.
        label->setMinimumHorizontalScale(0.8f);
        return label;
    };
    emailCaption = caption("email", messages.getString("Email"));
    passwordCaption = caption("password", messages.getString("Password"));
    emailEditor.setBounds(takeTop(area, 40).reduced(8));
    passwordEditor.setBounds(takeTop(area, 40).reduced(8));
    // Each editor reads in the caption's font, sized to its box.
    for (auto* editor : {&emailEditor, &passwordEditor})
    {
        // A full row of 40 reduced by 8 on each side leaves a box 24 high, so the font is capped
        // at 18; the indent below then becomes (24 - 18) / 2 = 3.
        const auto editorFont = font.withHeight(juce::jmin(font.getHeight(), (float) editor->getHeight() - 6.0f));
        editor->setFont(editorFont);
        // The remembered e-mail was put in before the editor joined the form: it takes the
        // form's font and text colour too, or it would sit unreadable in the default colours.
        editor->applyFontToAllText(editorFont);
        editor->applyColourToAllText(editor->findColour(juce::TextEditor::textColourId));
        // The text sits clear of the left edge and in the middle of the box.
        editor->setIndents(6, juce::jmax(0, (editor->getHeight() - juce::roundToInt(editorFont.getHeight())) / 2));
    }

    // Both columns have given up two rows of 40, so their union is the full-width area under them.
    auto rest = area.getUnion(captions);
    auto options = takeTop(rest, 40).reduced(8);
    rememberToggle.setButtonText(messages.getString("Remember"));
    rememberToggle.setToggleState(remember, juce::dontSendNotification);
    rememberToggle.setBounds(options.removeFromLeft(juce::jmin(200, options.getWidth())));
    addAndMakeVisible(rememberToggle);

    passwordResetLink = createChild<ClickableLabel>(
        messages.getString("Forgot"),
        [] { browser::open(common::RuntimeEnvironment::getInstance().getPasswordResetLink()); }, true);
    passwordResetLink->setFont(font.withStyle(font.getStyleFlags() | juce::Font::underlined));
    passwordResetLink->setJustificationType(juce::Justification::centredRight);
    passwordResetLink->setMinimumHorizontalScale(0.8f);
    // Taken from what the toggle left over, so the two cannot overlap in a narrow form.
    passwordResetLink->setBounds(options.removeFromRight(juce::jmin(200, options.getWidth())));

    const auto buttonRow = rest.removeFromBottom(juce::jmin(32, rest.getHeight()));
    signInButton = createChild<DialogButton>(messages.getString("Sign in"));
    signUpButton = createChild<DialogButton>(messages.getString("Sign up"));
    guestButton = createChild<DialogButton>(messages.getString("Guest"));
    // Unlike the other two buttons, this one may leave the dialog open.
    signInButton->onClick = [this] { trySignIn(); };
    // A sign-up carries what was typed on to the account's creation, unchecked.
    signUpButton->onClick = [this] { finish({signUp, emailEditor.getText(), passwordEditor.getText(), false}); };
    guestButton->onClick = [this] { finish({guest, {}, {}, false}); };

    juce::Grid grid;
    using Track = juce::Grid::TrackInfo;
    // No columns are declared: each item opens an automatic one of equal share. With two gaps of
    // 20, a row 400 wide gives three buttons of 120.
    grid.autoFlow = juce::Grid::AutoFlow::column;
    grid.autoRows = Track(juce::Grid::Fr(1));
    grid.autoColumns = Track(juce::Grid::Fr(1));
    grid.columnGap = juce::Grid::Px(20);
    grid.rowGap = juce::Grid::Px(20);
    grid.justifyItems = juce::Grid::JustifyItems::stretch;
    grid.alignItems = juce::Grid::AlignItems::stretch;
    grid.justifyContent = juce::Grid::JustifyContent::stretch;
    grid.alignContent = juce::Grid::AlignContent::stretch;
    grid.items = {juce::GridItem(*signInButton), juce::GridItem(*signUpButton), juce::GridItem(*guestButton)};
    grid.performLayout(buttonRow);
}

LoginDialogComponent::~LoginDialogComponent()
{
    // Undoes the constructor's call, so the form no longer refers to the theme's look and feel
    // while it is torn down.
    setLookAndFeel(nullptr);
}

// The password only has to be non-empty, so a single space passes. On failure the result is left
// untouched and the user can correct the input.
void LoginDialogComponent::trySignIn()
{
    const auto email = emailEditor.getText();
    if (ecosystem::isValidEmail(email) && passwordEditor.getText().isNotEmpty())
    {
        finish({signIn, email, passwordEditor.getText(), rememberToggle.getToggleState()});
        return;
    }
    const common::UserMessageScope messages(messagePrefix + "/InvalidLoginPassword");
    boxseam::show(boxicon::warning, messages.getString("Title"), messages.getString("Message"),
                  {messages.getString("Button")}, this);
}

// The result is stored before the modal state ends, so it is complete when the loop returns.
// Outside a DialogWindow it is stored and nothing closes.
void LoginDialogComponent::finish(const Result& chosen)
{
    result = chosen;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(chosen.choice);
}

LoginDialogComponent::Run LoginDialogComponent::run(const juce::String& resourceFolder, const juce::String& email,
                                                    bool remember, juce::Component* centreAround)
{
    LoginDialogComponent form(resourceFolder, email, remember);
    juce::DialogWindow::LaunchOptions options;
    // The form lives on this function's stack, so the window must not delete it. The window is
    // declared after it and is therefore destroyed first.
    options.content.setNonOwned(&form);
    options.dialogTitle = common::UserMessageScope(messagePrefix).getString("Sign in");
    options.dialogBackgroundColour =
        Theme::getInstance().getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    options.componentToCentreAround = centreAround;
    // Escape and the close button bypass finish, so the result's choice stays none.
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    std::unique_ptr<juce::DialogWindow> window(options.create());
    // The last argument keeps the window from deleting itself on dismissal, since the unique_ptr
    // owns it. Focus is moved to an editor only afterwards, because entering the modal state takes
    // the focus for the window.
    window->enterModalState(true, nullptr, false);
    // The form keeps focus on what the user types first: the e-mail, or the password when
    // the e-mail is remembered.
    (email.isEmpty() ? form.emailEditor : form.passwordEditor).grabKeyboardFocus();
    // Blocks here while messages are still dispatched, until the modal state ends.
    const int modalResult = window->runModalLoop();
    // The result is copied out while the form still exists.
    return {modalResult, form.getResult()};
}
} // namespace gui

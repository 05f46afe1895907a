// The sign-in form: its layout in the dialog frame, the masked password, the choices it ends
// its window with, and the warning on a sign-in it cannot send.
#include "GuiTestSupport.h"

#include "common/DefaultSocialNetworkService.h"
#include "common/RuntimeEnvironment.h"
#include "gui/BoxScript.h"
#include "gui/BrowserLauncher.h"
#include "gui/ClickableLabel.h"
#include "gui/DialogButton.h"
#include "gui/LoginDialogComponent.h"
#include "gui/SarnetDialogWindowComponent.h"

#include <gtest/gtest.h>

namespace
{
using Login = gui::LoginDialogComponent;
// LoginResources registers its pictures under this folder and every form is given the same one, so
// the two have to agree for the form to find its frame.
const juce::String loginFolder = "ui/default/dialogs/common";
// The form is never told these sizes directly. It takes them from the pictures, so its width comes
// out as 500 and its height as 70 + contentHeight + 50.
constexpr int frameWidth = 500, topHeight = 70, bottomHeight = 50;

// A 500-pixel dialog frame, the button slices and the warning icon in plain colours, with the
// repository's texts.
class LoginResources : public guitest::ScopedResources
{
public:
    // Has to be constructed before a form, which is why each test declares it first: the form's
    // layout depends on the sizes of the pictures added here.
    LoginResources()
    {
        const auto f = loginFolder + "/";
        addPng(f + "popup_top.png", frameWidth, topHeight, juce::Colours::grey);
        addPng(f + "popup_bottom.png", frameWidth, bottomHeight, juce::Colours::darkgrey);
        addPng(f + "warning-icon.png", 80, 80, juce::Colours::orange);
        for (const auto* slice : {"left", "middle", "right"})
        {
            addPng(f + "button_" + slice + "_up.png", 6, 31, juce::Colours::green);
            addPng(f + "button_" + slice + "_down.png", 6, 31, juce::Colours::red);
        }
    }

private:
    // As a member it is constructed before the constructor body runs and lives as long as the
    // pictures, so the texts are in place for every form a test builds.
    guitest::ScopedMessages messages;
};

// The scale is fixed at 1, giving one image pixel per component unit, so snapshots of editors of
// equal size can be compared pixel by pixel.
juce::Image snapshot(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), false, 1.0f);
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    // Comparing the bounds first means the loops below can use a's width and height to index both
    // images.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

TEST(LoginDialog, LaysTheFormOutInTheFrame)
{
    LoginResources resources;
    Login form(loginFolder, "ada@example.com", true);
    ASSERT_EQ(frameWidth, form.getWidth());
    EXPECT_EQ(topHeight + Login::contentHeight + bottomHeight, form.getHeight());
    EXPECT_EQ(juce::Rectangle<int>(0, topHeight, frameWidth, Login::contentHeight), form.getFrame().contentArea);

    // Work area: 60 px in from each side of the content; title 40, gap 20, then 40-px rows.
    const int top = topHeight + 40 + 20;
    EXPECT_EQ(juce::Rectangle<int>(60, topHeight, 380, 40), form.getTitleLabel().getBounds());
    EXPECT_EQ(juce::Rectangle<int>(68, top + 8, 104, 24), form.getEmailCaption().getBounds());
    EXPECT_EQ(juce::Rectangle<int>(68, top + 48, 104, 24), form.getPasswordCaption().getBounds());
    // The caption column takes 120 of the 380 px, so the editor starts at 60 + 120 + 8 = 188. Its
    // width is 500 less both 60-px margins, the caption column and two insets of 8, which is 244.
    EXPECT_EQ(juce::Rectangle<int>(188, top + 8, frameWidth - 120 - 120 - 16, 24), form.getEmailEditor().getBounds());
    EXPECT_EQ(juce::Rectangle<int>(188, top + 48, 244, 24), form.getPasswordEditor().getBounds());
    // The toggle and the link share the third row: 200 + 164 = 364, the 380 px of the work area
    // less the inset of 8 at each end.
    EXPECT_EQ(juce::Rectangle<int>(68, top + 88, 200, 24), form.getRememberToggle().getBounds());
    EXPECT_EQ(juce::Rectangle<int>(268, top + 88, 164, 24), form.getPasswordResetLink().getBounds());

    // Three equal buttons side by side in the bottom 32 px of the work area, 20 px apart.
    const std::vector<gui::DialogButton*> buttons{&form.getSignInButton(), &form.getSignUpButton(),
                                                  &form.getGuestButton()};
    const int bottom = topHeight + Login::contentHeight;
    EXPECT_EQ(60, buttons.front()->getX());
    EXPECT_NEAR(440, buttons.back()->getRight(), 1);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        // X and width are read from the button itself, so this checks only the vertical position
        // and the height. The horizontal layout is checked with a tolerance by the lines around
        // it.
        EXPECT_EQ(juce::Rectangle<int>(buttons[i]->getX(), bottom - 32, buttons[i]->getWidth(), 32),
                  buttons[i]->getBounds());
        // Two gaps of 20 leave 340 px for three buttons, or 113.33 each, so no whole-pixel layout
        // can be exact.
        EXPECT_NEAR(113, buttons[i]->getWidth(), 2) << i; // the grid rounds each edge on its own
        if (i > 0)
        {
            EXPECT_NEAR(20, buttons[i]->getX() - buttons[i - 1]->getRight(), 1) << i;
        }
    }

    // The texts are the user messages', with what the previous login left.
    const std::pair<juce::String, juce::String> texts[] = {
        {form.getTitleLabel().getText(), "Sign in to your account"},
        {form.getEmailCaption().getText(), "E-mail"},
        {form.getPasswordCaption().getText(), "Password"},
        {form.getRememberToggle().getButtonText(), "Remember me"},
        {form.getPasswordResetLink().getText(), "Forgot your password?"},
        {form.getSignInButton().getButtonText(), "Sign in"},
        {form.getSignUpButton().getButtonText(), "Sign up"},
        {form.getGuestButton().getButtonText(), "Guest"},
        {form.getEmailEditor().getText(), "ada@example.com"},
        {form.getPasswordEditor().getText(), ""},
    };
    for (const auto& [shown, expected] : texts)
        EXPECT_EQ(expected, shown);
    EXPECT_TRUE(form.getRememberToggle().getToggleState());
    // A second form shows that the tick follows the constructor's argument and is not simply on by
    // default.
    EXPECT_FALSE(Login(loginFolder, {}, false).getRememberToggle().getToggleState());
    EXPECT_EQ(Login::none, form.getResult().choice);
}

TEST(LoginDialog, ThePasswordShowsABlackCircleForEveryCharacter)
{
    LoginResources resources;
    Login form(loginFolder, {}, false);
    auto& editor = form.getPasswordEditor();
    EXPECT_EQ(0x25cf, (int) editor.getPasswordCharacter());
    editor.insertTextAtCaret("s3cret");
    EXPECT_EQ(juce::String("s3cret"), editor.getText());
    // Taken before the mask is removed below, because the same editor is reused for the comparison
    // pictures. That way its size, font and colours cannot account for a difference.
    const auto masked = snapshot(editor);

    // The same editor showing six circles as plain text looks the same; the plain password not.
    editor.setPasswordCharacter(0);
    // Six circles for the six characters of "s3cret". The mask is off by now, so they are drawn as
    // ordinary text.
    editor.setText(juce::String::repeatedString(juce::String::charToString(0x25cf), 6), false);
    EXPECT_TRUE(samePixels(masked, snapshot(editor)));
    editor.setText("s3cret", false);
    // The counterpart of the check above: it shows that the comparison does notice different text,
    // so the earlier match means something.
    EXPECT_FALSE(samePixels(masked, snapshot(editor)));
}

TEST(LoginDialog, TheRememberedEmailIsDrawnInTheFormsColours)
{
    LoginResources resources;
    Login remembered(loginFolder, "ada@example.com", true);
    Login empty(loginFolder, {}, false);
    // Text drawn in the editor's background colour would leave the field looking empty.
    EXPECT_FALSE(samePixels(snapshot(empty.getEmailEditor()), snapshot(remembered.getEmailEditor())));
}

TEST(LoginDialog, TheResetLinkOpensTheResetPage)
{
    LoginResources resources;
    Login form(loginFolder, {}, false);
    // Has to exist before the click, since the addresses opened are read back from it afterwards.
    gui::browser::Recorder browser;
    auto& link = form.getPasswordResetLink();
    const juce::Point<float> inside(5.0f, 5.0f);
    // The release is given the same point as the press and is not marked as a drag, so it stands
    // for a plain click inside the link.
    link.mouseUp(guitest::mouseEvent(link, inside, inside, false));
    EXPECT_EQ(juce::StringArray{common::RuntimeEnvironment::getInstance().getPasswordResetLink()}, browser.getOpened());
}

// The form of the modal window that runs now.
Login* runningForm()
{
    auto* window = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
    return window != nullptr ? dynamic_cast<Login*>(window->getContentComponent()) : nullptr;
}

// Runs the form's window as the login step does; the action gets the form once the window
// is modal, as a person would see it.
Login::Run runWith(const juce::String& email, bool remember, std::function<void(Login&)> action)
{
    // Queued before the window opens because Login::run blocks until the window ends. The message
    // is delivered by the modal loop, when the form already exists.
    juce::MessageManager::callAsync(
        [action]
        {
            // If something other than the form is modal, it is dismissed with -1 so that its loop
            // ends. No test expects -1, so the mismatch shows up as a failure instead of a hang.
            if (auto* form = runningForm())
                action(*form);
            else if (auto* modal = juce::Component::getCurrentlyModalComponent())
                modal->exitModalState(-1);
        });
    return Login::run(loginFolder, email, remember, nullptr);
}

TEST(LoginDialog, EachButtonEndsTheWindowWithItsChoice)
{
    LoginResources resources;
    struct Case
    {
        const char* what;
        juce::String email, password;
        bool remember;
        // A function and not a reference, because the form is created inside Login::run and does
        // not exist while the table is built.
        std::function<juce::Button&(Login&)> button;
        Login::Result expected;
    };
    // The explicit return type matters: without it the lambda would deduce a plain value and try
    // to copy the button.
    const auto signIn = [](Login& f) -> juce::Button& { return f.getSignInButton(); };
    const auto signUp = [](Login& f) -> juce::Button& { return f.getSignUpButton(); };
    const auto guest = [](Login& f) -> juce::Button& { return f.getGuestButton(); };
    // The rows differ in what survives the click. Sign in keeps everything, sign up keeps the
    // texts but drops the tick, and guest drops all of it.
    const Case cases[] = {
        {"sign in, remembered", "ada@example.com", "s3cret", true, signIn, {1, "ada@example.com", "s3cret", true}},
        {"sign in, not remembered",
         "ada@example.com",
         "s3cret",
         false,
         signIn,
         {1, "ada@example.com", "s3cret", false}},
        {"sign up with empty fields", "", "", true, signUp, {2, "", "", false}},
        {"sign up takes the texts unchecked", "not an address", "x", true, signUp, {2, "not an address", "x", false}},
        {"guest with texts typed", "ada@example.com", "s3cret", true, guest, {3, "", "", false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The window starts empty and unticked, so whatever the result holds was put there by the
        // action. Capturing c by reference is fine since runWith returns within the same
        // iteration.
        const auto run = runWith({}, false,
                                 [&c](Login& form)
                                 {
                                     form.getEmailEditor().setText(c.email);
                                     form.getPasswordEditor().setText(c.password);
                                     form.getRememberToggle().setToggleState(c.remember, juce::sendNotification);
                                     // triggerClick posts the click instead of running it here, so
                                     // the action finishes first and the window closes afterwards
                                     // from its own loop.
                                     c.button(form).triggerClick();
                                 });
        // The window's modal result and the choice in the result carry the same number, and both
        // are checked so that they cannot drift apart.
        EXPECT_EQ(c.expected.choice, run.modalResult);
        EXPECT_EQ(c.expected.choice, run.result.choice);
        EXPECT_EQ(c.expected.email, run.result.email);
        EXPECT_EQ(c.expected.password, run.result.password);
        EXPECT_EQ(c.expected.remember, run.result.remember);
    }
}

TEST(LoginDialog, ClosingTheWindowOtherwiseGivesNoChoice)
{
    LoginResources resources;
    const std::pair<const char*, std::function<void(Login&)>> closers[] = {
        {"title-bar button",
         [](Login& form)
         {
             auto* window = form.findParentComponentOfClass<juce::DialogWindow>();
             ASSERT_NE(nullptr, window->getCloseButton());
             window->getCloseButton()->triggerClick();
         }},
        {"Escape",
         [](Login& form)
         {
             juce::Component* window = form.findParentComponentOfClass<juce::DialogWindow>();
             // The key is handed straight to the window, so the test does not depend on which
             // component has the keyboard focus.
             window->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
         }},
    };
    for (const auto& [what, close] : closers)
    {
        SCOPED_TRACE(what);
        // Starts with an e-mail and the tick set, so the empty result below shows that closing
        // discards them. On an untouched empty form those checks would prove nothing.
        const auto run = runWith("ada@example.com", true, close);
        EXPECT_EQ(0, run.modalResult);
        EXPECT_EQ(Login::none, run.result.choice);
        EXPECT_TRUE(run.result.email.isEmpty());
        EXPECT_FALSE(run.result.remember);
    }
}

TEST(LoginDialog, ASignInItCannotSendWarnsAndStaysOpen)
{
    LoginResources resources;
    // In order: no @ sign, a one-letter ending, a space inside the address, a good address without
    // a password, and both fields empty.
    const std::pair<juce::String, juce::String> refused[] = {
        {"not an address", "s3cret"},
        {"ada@example.c", "s3cret"},
        {"ada @example.com", "s3cret"},
        {"ada@example.com", ""},
        {"", ""},
    };
    // Answers the warning boxes in place of a person. One press of button 0, the single "OK", is
    // queued for each refused row, as each row brings up one box.
    gui::BoxScript script;
    for (size_t i = 0; i < std::size(refused); ++i)
        script.press(0);
    std::vector<bool> stayedOpen;
    const auto run = runWith({}, false,
                             [&](Login& form)
                             {
                                 for (const auto& [email, password] : refused)
                                 {
                                     form.getEmailEditor().setText(email);
                                     form.getPasswordEditor().setText(password);
                                     // The warning box runs its own loop inside the click.
                                     form.getSignInButton().onClick();
                                     // With the box gone, the form has to be the modal content
                                     // again. Had the click ended the window, this would record
                                     // false.
                                     stayedOpen.push_back(runningForm() == &form);
                                 }
                                 // No refused sign-in closes the window, so a choice that needs no
                                 // texts is used to end the loop and let runWith return.
                                 form.getGuestButton().triggerClick();
                             });
    EXPECT_EQ(std::vector<bool>(std::size(refused), true), stayedOpen);
    // Together with the count below this pins one box per row: a missing box would leave a press
    // unused, and an extra one would raise the count above five.
    EXPECT_TRUE(script.isFinished());
    ASSERT_EQ(std::size(refused), script.getShown().size());
    const auto& box = script.getShown().front();
    EXPECT_EQ(gui::boxicon::warning, box.icon);
    EXPECT_EQ(juce::String("Cannot sign in"), box.title);
    EXPECT_EQ(juce::String("Please enter a valid e-mail address and your password."), box.message);
    EXPECT_EQ(juce::StringArray{"OK"}, box.buttons);
    EXPECT_EQ(Login::guest, run.result.choice);
}
} // namespace

#pragma once

#include "gui/CompositeComponent.h"

namespace gui
{
class ClickableLabel;
class DialogButton;
class SarnetDialogWindowComponent;

// The sign-in form of the maker's web service inside the dialog frame: e-mail, password (each
// character shown as a black circle), "Remember", the password-reset link and the buttons
// "Sign in", "Sign up" and "Guest". A button fills the result and ends the modal state of the
// juce::DialogWindow the form sits in with the choice's number; the owner reads the result
// after the window's modal loop. The login itself, and remembering it, is the owner's: the
// form keeps the typed password only in its editor and its result, and neither logs nor stores
// it. Message thread only.
class LoginDialogComponent : public CompositeComponent
{
public:
    enum Choice
    {
        none = 0,
        signIn = 1,
        signUp = 2,
        guest = 3
    };

    struct Result
    {
        int choice = none;
        juce::String email;
        juce::String password;
        bool remember = false; // only for a sign-in
    };

    static constexpr juce::juce_wchar passwordCharacter = 0x25cf;
    static constexpr int contentHeight = 225;

    // The form on the pictures of the folder, the e-mail and remember flag of the previous login
    // filled in.
    LoginDialogComponent(const juce::String& resourceFolder, const juce::String& email, bool remember);
    ~LoginDialogComponent() override;

    const Result& getResult() const { return result; }

    struct Run
    {
        int modalResult = 0; // the window's: the choice, 0 when it was closed otherwise
        Result result;
    };

    // Shows the form in a modal dialog window centred on the component (the screen when
    // null), runs it and returns how it ended.
    static Run run(const juce::String& resourceFolder, const juce::String& email, bool remember,
                   juce::Component* centreAround);

    juce::TextEditor& getEmailEditor() { return emailEditor; }
    juce::TextEditor& getPasswordEditor() { return passwordEditor; }
    juce::ToggleButton& getRememberToggle() { return rememberToggle; }
    SarnetDialogWindowComponent& getFrame() const { return *frame; }
    juce::Label& getTitleLabel() const { return *title; }
    juce::Label& getEmailCaption() const { return *emailCaption; }
    juce::Label& getPasswordCaption() const { return *passwordCaption; }
    ClickableLabel& getPasswordResetLink() const { return *passwordResetLink; }
    DialogButton& getSignInButton() const { return *signInButton; }
    DialogButton& getSignUpButton() const { return *signUpButton; }
    DialogButton& getGuestButton() const { return *guestButton; }

private:
    void trySignIn();
    void finish(const Result& chosen);

    juce::TextEditor emailEditor;
    juce::TextEditor passwordEditor;
    juce::ToggleButton rememberToggle;
    Result result;

    SarnetDialogWindowComponent* frame = nullptr;
    juce::Label* title = nullptr;
    juce::Label* emailCaption = nullptr;
    juce::Label* passwordCaption = nullptr;
    ClickableLabel* passwordResetLink = nullptr;
    DialogButton* signInButton = nullptr;
    DialogButton* signUpButton = nullptr;
    DialogButton* guestButton = nullptr;
};
} // namespace gui

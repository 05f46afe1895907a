#pragma once

#include "common/UserMessageScope.h"
#include "ecosystem/AccountCreationWorkflow.h"
#include "gui/CompositeComponent.h"

#include <functional>
#include <initializer_list>

namespace gui
{
class DialogButton;
}

namespace ecosystemgui
{
class AccountCreationDialogComponent;

namespace account_creation
{
// What the three steps of the account-creation wizard share: a title on top, rows of a
// caption and a field, the Previous and Next buttons at the bottom, and how a refusal of the
// workflow is shown. Previous takes the workflow one step back and runs onPrevious; Next runs
// nextClicked, which checks the step with the workflow and runs onNext when it succeeded.
class StepBase : public gui::CompositeComponent
{
public:
    // Pixels of the layout.
    static constexpr int topBand = 25, rowOffset = 5, rowHeight = 20, rowSpacing = 5, bottomMargin = 10;
    static constexpr int captionX = 50, captionWidth = 150, fieldX = 200, fieldWidth = 350;
    // The outline of a required field left empty, until the next Next.
    static constexpr juce::uint32 emptyFieldColour = 0xffff0000;

    StepBase(AccountCreationDialogComponent& dialog, const juce::String& scope);
    ~StepBase() override;

    void resized() override;
    // The Next button's action; here: onNext.
    virtual void nextClicked();

    std::function<void()> onNext;
    std::function<void()> onPrevious;

    juce::Label& getTitleLabel() const { return *title; }
    gui::DialogButton& getPreviousButton() const { return *previousButton; }
    gui::DialogButton& getNextButton() const { return *nextButton; }

    // The bounds of row r's caption and field.
    static juce::Rectangle<int> captionBounds(int row);
    static juce::Rectangle<int> fieldBounds(int row);

    // The text of a refusal: the identifier's text of "Dialogs/UserAccount/SignUp/Errors", then
    // ": " and the server's detail when there is one, reduced to its text when it reads as XML
    // content (markup dropped, entities decoded), unchanged otherwise.
    static juce::String errorText(const ecosystem::AccountCreationWorkflow::StepResult& result);
    // Outlines each editor red when its text, trimmed, is empty, and in the look and feel's
    // editor outline colour otherwise.
    static void markEmptyFields(std::initializer_list<juce::TextEditor*> editors);

protected:
    // A caption in row r with the text of the step's entry, in the theme font.
    juce::Label* addCaption(int row, const juce::String& entry);
    // An editor in row r's field, owned by the step.
    juce::TextEditor* addEditor(int row, const juce::String& name, juce::juce_wchar passwordCharacter = 0);
    // A box that does not block: the step's title, the refusal's text and "Ok".
    void showRefusal(const ecosystem::AccountCreationWorkflow::StepResult& result);

    AccountCreationDialogComponent& dialog;
    ecosystem::AccountCreationWorkflow* workflow;
    common::UserMessageScope messages;
    common::UserMessageScope words{"Words"};

private:
    juce::Label* title = nullptr;
    gui::DialogButton* previousButton = nullptr;
    gui::DialogButton* nextButton = nullptr;
};
} // namespace account_creation
} // namespace ecosystemgui

/*
 * Provides the frame of a wizard step: title, navigation buttons, a grid of rows and the display
 * of errors. A derived step fills the rows through addCaption and addEditor in its constructor and
 * overrides nextClicked to check its input. After a successful check it calls the base version,
 * which hands control to onNext. Going back needs no check, so Previous is handled here
 * completely. The workflow pointer comes from the dialog and may be null.
 */
#include "ecosystemgui/accountcreation/StepBase.h"

#include "common/XmlParser.h"
#include "ecosystemgui/AccountCreationDialogComponent.h"
#include "gui/BoxSeam.h"
#include "gui/DialogButton.h"
#include "gui/Theme.h"

namespace ecosystemgui
{
namespace account_creation
{
StepBase::StepBase(AccountCreationDialogComponent& owner, const juce::String& scope)
    : CompositeComponent(owner.getResourceFolder()), dialog(owner), workflow(owner.getWorkflow()), messages(scope)
{
    // The theme's look from the start: texts put into editors now take its colours, before the
    // step joins the dialog.
    setLookAndFeel(&gui::Theme::getInstance().getLookAndFeel());
    title = createChild<juce::Label>(juce::String(), messages.getString("Title"));
    title->setFont(gui::Theme::getInstance().getFont());
    title->setJustificationType(juce::Justification::centred);

    previousButton = createChild<gui::DialogButton>(" < " + words.getString("Previous"));
    nextButton = createChild<gui::DialogButton>(words.getString("Next") + " > ");
    previousButton->onClick = [this]
    {
        // The workflow follows the visible step; going back from the first step leaves it
        // ready for a new e-mail check.
        if (workflow != nullptr)
            workflow->previousStep();
        // Runs last, so the callback finds the workflow already one step back. The test is needed
        // because calling an empty std::function throws.
        if (onPrevious)
            onPrevious();
    };
    // The virtual call is made at the click, not during construction, so the override of the
    // derived step runs.
    nextButton->onClick = [this] { nextClicked(); };
}

StepBase::~StepBase()
{
    // JUCE expects components to have let go of a look and feel before that object is destroyed.
    setLookAndFeel(nullptr);
}

void StepBase::resized()
{
    const int w = getWidth(), h = getHeight();
    title->setBounds(0, 0, w, juce::jmin(h, topBand));
    previousButton->setTopLeftPosition(50, h - 35);
    // The right edge stays 50 pixels from the side; at a width of 600 that is x 550, where the
    // fields end too (200 + 350).
    nextButton->setTopLeftPosition(w - 50 - nextButton->getWidth(), h - 35);
}

void StepBase::nextClicked()
{
    if (onNext)
        onNext();
}

juce::Rectangle<int> StepBase::captionBounds(int row)
{
    // Rows are 25 pixels apart: row 0 starts at y 30 and row 5 at 25 + 5 + 25 * 5 = 155.
    return {captionX, topBand + rowOffset + (rowHeight + rowSpacing) * row, captionWidth, rowHeight};
}

juce::Rectangle<int> StepBase::fieldBounds(int row)
{
    return captionBounds(row).withX(fieldX).withWidth(fieldWidth);
}

juce::Label* StepBase::addCaption(int row, const juce::String& entry)
{
    // The entry serves twice, as the component's name and as the key of the text in the step's
    // message scope.
    auto* caption = addChild<juce::Label>(captionBounds(row), entry, messages.getString(entry));
    caption->setFont(gui::Theme::getInstance().getFont());
    caption->setMinimumHorizontalScale(0.8f);
    return caption;
}

juce::TextEditor* StepBase::addEditor(int row, const juce::String& name, juce::juce_wchar passwordCharacter)
{
    auto* editor = addChild<juce::TextEditor>(fieldBounds(row), name, passwordCharacter);
    editor->setIndents(4, 2);
    return editor;
}

juce::String StepBase::errorText(const ecosystem::AccountCreationWorkflow::StepResult& result)
{
    auto text = common::UserMessageScope("Dialogs/UserAccount/SignUp/Errors").getString(result.errorId);
    if (result.detail.isEmpty())
        return text;
    juce::String error;
    // The detail may be a fragment with several elements or bare text, while XML needs a single
    // root, hence the wrapping element. A null result alone decides that the detail is shown as it
    // came.
    const auto parsed = common::parseXml("<text>" + result.detail + "</text>", error);
    return text + ": " + (parsed != nullptr ? parsed->getAllSubText() : result.detail);
}

void StepBase::markEmptyFields(std::initializer_list<juce::TextEditor*> editors)
{
    for (auto* editor : editors)
    {
        // The normal colour is taken from the look and feel, not from the editor, whose own colour
        // may still be the red of an earlier call. Asking first matters because JUCE's findColour
        // asserts on a colour the look and feel does not define.
        const auto& lf = editor->getLookAndFeel();
        const auto normal = lf.isColourSpecified(juce::TextEditor::outlineColourId)
                                ? lf.findColour(juce::TextEditor::outlineColourId)
                                : juce::Colours::black;
        const bool empty = editor->getText().trim().isEmpty();
        editor->setColour(juce::TextEditor::outlineColourId, empty ? juce::Colour(emptyFieldColour) : normal);
        editor->repaint();
    }
}

void StepBase::showRefusal(const ecosystem::AccountCreationWorkflow::StepResult& result)
{
    // The box does not hold up the caller, which must stop by itself, as StepOne::nextClicked does
    // with its return.
    gui::boxseam::showAsync(gui::boxicon::warning, messages.getString("Title"), errorText(result),
                            {words.getString("Ok")}, this, nullptr);
}
} // namespace account_creation
} // namespace ecosystemgui

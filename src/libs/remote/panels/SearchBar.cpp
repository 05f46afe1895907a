/*
 * Builds the search field from a picture and an editable label bound to the search-text parameter.
 * The picture is loaded first because its size becomes the size of the bar, from which the label's
 * width is then taken.
 */
#include "remote/panels/SearchBar.h"

#include "gui/BackgroundImage.h"
#include "gui/StringParameterLabel.h"
#include "gui/Theme.h"

namespace remote
{
SearchBar::SearchBar(model::StringParameter& searchText, const juce::String& folder) : gui::CompositeComponent(folder)
{
    background =
        static_cast<gui::BackgroundImage*>(addOwnedChild(new gui::BackgroundImage(getResourcePath("search_bar.png"))));
    setBounds(0, 0, background->getImageWidth(), background->getImageHeight());
    background->setBounds(getLocalBounds());

    label = createChild<gui::StringParameterLabel>(searchText);
    label->setBounds(0, 0, juce::jmax(0, getWidth() - iconWidth), labelHeight);
    label->setEditable(true, false, false);
    label->setWantsKeyboardFocus(true);
    label->setFont(gui::Theme::getInstance().getFont().withHeight(fontHeight));

    const juce::Colour black(0xff000000);
    label->setColour(juce::Label::textColourId, black);
    label->setColour(juce::Label::textWhenEditingColourId, black);
    // The text editor exists only while the user types; the label passes on the TextEditor colours
    // set on it when it creates one.
    label->setColour(juce::TextEditor::textColourId, black);
    label->setColour(juce::TextEditor::highlightedTextColourId, black);
    // No focus outline: the picture is the field's frame.
    label->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colour(0x00ffffff));
}

SearchBar::~SearchBar() = default;
} // namespace remote

#pragma once

#include "gui/CompositeComponent.h"
#include "model/StringParameter.h"

namespace gui
{
class BackgroundImage;
class StringParameterLabel;
} // namespace gui

namespace remote
{
// The field of the cabinet panel in which the user types the words that filter the cabinet
// list: the picture "search_bar.png" of the folder with a text label over it, 35 pixels short
// of its right edge (where the picture draws its magnifier). One click opens the editor;
// every keystroke writes the search-text parameter (which outlives the bar), so the filter
// follows the text while it is typed, and what was typed stays when the focus leaves.
class SearchBar : public gui::CompositeComponent
{
public:
    static constexpr int labelHeight = 32;
    static constexpr int iconWidth = 35;
    static constexpr float fontHeight = 28.0f;

    SearchBar(model::StringParameter& searchText, const juce::String& folder);
    ~SearchBar() override;

    gui::StringParameterLabel& getLabel() const { return *label; }

private:
    gui::BackgroundImage* background = nullptr;
    gui::StringParameterLabel* label = nullptr;
};
} // namespace remote

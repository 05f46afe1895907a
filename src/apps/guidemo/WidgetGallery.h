#pragma once

#include "gui/CompositeComponent.h"

namespace guidemo
{
// One row per widget of the kit, one column per state, on the editor's own pictures.
class WidgetGallery : public gui::CompositeComponent
{
public:
    WidgetGallery();

    void paint(juce::Graphics& g) override;

    static constexpr int labelWidth = 150;
    static constexpr int columnWidth = 180;
    static constexpr int headerHeight = 56;
    static constexpr int captionHeight = 18;

private:
    struct Row
    {
        juce::String name;
        int y;
        int height; // of the widgets' area; the captions go below it
        juce::StringArray captions;
        juce::Array<int> captionCentres; // x of each caption; the columns' centres when empty
    };

    // Where a widget of the size goes in the cell of a row and a column: centred.
    juce::Rectangle<int> cell(const Row& row, int column, int width, int height) const;
    Row addRow(const juce::String& name, int height, const juce::StringArray& captions);

    juce::Array<Row> rows;
    int nextRowY = headerHeight;
};
} // namespace guidemo

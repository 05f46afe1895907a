#pragma once

#include "KivoModel/KivoTypes.h"
#include "KivoModel/ProductDefinition.h"
#include "KivoModel/RoutingModel.h"
#include "utility/FlexBoxAnimated.h"
#include "utility/FlexItemAnimator.h"
#include "views/IlluminatedButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class SystemModel;

// Asks before a source that bypasses every volume control is routed ("This could be loud!"),
// modally in the modern style. True when the user confirmed with OK.
bool confirmLoudRouting();

// One output of a pair: its number on a disabled label button and one toggle per source of the
// routing vocabulary. A click asks for a source; the toggles show only what the model reports.
class MonoRoutingComponent : public juce::Component, private juce::Button::Listener
{
public:
    using SourceCallback = std::function<void(int outputNumber, KivoTypes::RoutingSource source)>;

    MonoRoutingComponent(int outputNumber, const std::vector<RoutingSourceEntry>& sources, SourceCallback callback);
    ~MonoRoutingComponent() override;

    void setOutputLabel(const juce::String& text);
    // Lights the toggle of that source and puts the others out; a source not in the list puts
    // every toggle out.
    void showSelectedSource(KivoTypes::RoutingSource source);
    // False shows only the toggles of sources that may feed one output of a pair alone. Hidden
    // toggles keep their column.
    void setShowAllSources(bool showAll);

    int getOutputNumber() const { return outputNumber; }
    int getTogglesX() const { return togglesX; }
    int getToggleWidth() const { return toggleWidth; }
    int getNumToggles() const { return (int) toggles.size(); }
    juce::ToggleButton& getToggle(int index) { return *toggles[(size_t) index]; }
    IlluminatedButton& getLabelButton() { return labelButton; }

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    void buttonClicked(juce::Button*) override;

    int outputNumber;
    const std::vector<RoutingSourceEntry>& sources;
    IlluminatedButton labelButton;
    std::vector<std::unique_ptr<juce::ToggleButton>> toggles;
    bool allSourcesShown = true;
    int togglesX = 0, toggleWidth = 0;
    SourceCallback sourceCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MonoRoutingComponent)
};

// One output pair: a STEREO/MONO button (or the headphone picture for a pair that is always
// stereo) and one row per output. 40 pixels high in stereo, 80 in mono; the owner animates the
// change through the height callback.
class StereoRoutingComponent : public juce::Component, public ModifierKeyButton::Listener, public RoutingModel::Listener
{
public:
    using HeightCallback = std::function<void(StereoRoutingComponent* strip, float height)>;

    enum RowMode
    {
        oneRow = 0,
        twoRows = 1,
        notYetReported = 2
    };

    StereoRoutingComponent(RoutingModel& model, int leftOutputNumber, int rightOutputNumber, HeightCallback callback);
    ~StereoRoutingComponent() override;

    float getStripHeight() const { return height; }
    int getRowMode() const { return rowMode; }
    RoutingModel& getModel() { return model; }
    IlluminatedButton* getModeButton() { return modeButton.get(); }
    juce::Component* getHeadphonePicture() { return headphonePicture.get(); }
    MonoRoutingComponent& getRow(int index) { return index == 0 ? leftRow : rightRow; }

    void resized() override;
    void paint(juce::Graphics&) override;

    void modifierKeyButtonClicked(ModifierKeyButton* button, const juce::ModifierKeys& modifiers) override;
    void routingChanged(RoutingModel* model) override;

    // The headphone picture: white strokes on a 60 by 47 canvas.
    static std::unique_ptr<juce::Drawable> createHeadphoneDrawable();

private:
    void setRowMode(int mode);
    void sourceChosen(int outputNumber, KivoTypes::RoutingSource source);

    RoutingModel& model;
    int leftOutputNumber, rightOutputNumber;
    float height = 0.0f;
    int rowMode = notYetReported;
    std::unique_ptr<IlluminatedButton> modeButton;
    std::unique_ptr<juce::Component> headphonePicture;
    MonoRoutingComponent leftRow, rightRow;
    HeightCallback heightCallback;
    float connectorStartX = 0.0f, rowsX = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StereoRoutingComponent)
};

// One routing tab: a header with the source names over their toggle columns and one pair strip
// per output pair of the given categories (and, with a filter, of the given pair numbers).
class OutputRoutingComponent : public juce::Component
{
public:
    // Categories: 0 line outputs, 1 headphone outputs, 2 digital outputs. The filter lists the
    // pair numbers (0, 2, 4 ... counted among the pairs of those categories) to show; empty shows
    // them all.
    OutputRoutingComponent(SystemModel& system, std::vector<int> outputCategories, std::vector<int> channelFilter);
    ~OutputRoutingComponent() override;

    int getNumStrips() const { return (int) strips.size(); }
    StereoRoutingComponent& getStrip(int index) { return *strips[(size_t) index]; }
    int getNumHeaders() const { return (int) headers.size(); }
    juce::Label& getHeader(int index) { return *headers[(size_t) index]; }
    utility::FlexBoxAnimated& getFlexBox() { return flexBox; }
    utility::FlexItemAnimator& getAnimator() { return animator; }

    void resized() override;

private:
    float getStripWidth() const;
    void stripHeightChanged(StereoRoutingComponent* strip, float height);

    utility::FlexItemAnimator animator;
    utility::FlexBoxAnimated flexBox;
    std::vector<std::unique_ptr<juce::Label>> headers;
    std::vector<std::unique_ptr<StereoRoutingComponent>> strips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OutputRoutingComponent)
};

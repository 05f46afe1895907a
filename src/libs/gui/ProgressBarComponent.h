#pragma once

#include "common/ProgressBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
// JUCE's progress bar drawn at the value it is bound to right now (JUCE's own bar eases
// towards the value on its timer, which does not run while the message thread is busy), with
// its percentage or a caption. Colours: the look's window background and the accent.
class ProgressBarView : public juce::ProgressBar
{
public:
    explicit ProgressBarView(double& value);

    // The caption shown instead of the percentage; empty shows the percentage again.
    void setCaption(const juce::String& text);
    const juce::String& getCaption() const { return caption; }
    // The text the bar draws.
    juce::String getShownText() const;

    void paint(juce::Graphics& g) override;

private:
    double& value;
    juce::String caption;
};

// One progress bar on screen that is itself a common::ProgressBar: an operation that drives
// the bar moves the view. It moves in whole percents, and while the message thread is held
// by long work it still repaints at least every 300 ms.
class ProgressBarComponent : public juce::Component, public common::ProgressBar
{
public:
    static constexpr int repaintIntervalMs = 300;

    ProgressBarComponent();
    ~ProgressBarComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    double getValue() const { return value; }
    const juce::Label& getLabel() const { return label; }
    const ProgressBarView& getBar() const { return bar; }
    // How many forced repaints the refresh step has made.
    int getForcedRepaintCount() const { return forcedRepaints; }

protected:
    void messageChanged(int kind, const juce::String& message) override;
    void progressed() override;
    void started() override;
    void shownChanged() override;

private:
    void refresh();

    double value = 0.0;
    juce::Label label;
    ProgressBarView bar;
    juce::uint32 lastPaintTime = 0;
    bool painted = false;
    int forcedRepaints = 0;
};
} // namespace gui

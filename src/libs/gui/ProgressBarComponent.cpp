#include "gui/ProgressBarComponent.h"

#include "gui/SarnetLookAndFeel.h"

namespace gui
{
ProgressBarView::ProgressBarView(double& boundValue) : juce::ProgressBar(boundValue), value(boundValue)
{
    // The track a shade below the window, so the part still to go reads as part of the bar.
    setColour(juce::ProgressBar::backgroundColourId,
              getLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId).darker(0.6f));
    setColour(juce::ProgressBar::foregroundColourId, juce::Colour(SarnetLookAndFeel::accentColour));
}

void ProgressBarView::setCaption(const juce::String& text)
{
    caption = text;
    setPercentageDisplay(text.isEmpty());
    if (text.isNotEmpty())
        setTextToDisplay(text);
    repaint();
}

juce::String ProgressBarView::getShownText() const
{
    if (caption.isNotEmpty())
        return caption;
    const double shown = juce::jlimit(0.0, 1.0, value);
    return juce::String(juce::roundToInt(shown * 100.0)) + "%";
}

void ProgressBarView::paint(juce::Graphics& g)
{
    getLookAndFeel().drawProgressBar(g, *this, getWidth(), getHeight(), juce::jlimit(0.0, 1.0, value), getShownText());
}

ProgressBarComponent::ProgressBarComponent() : bar(value)
{
    addAndMakeVisible(label);
    addAndMakeVisible(bar);
    label.setColour(juce::Label::textColourId, juce::Colours::white);
}

ProgressBarComponent::~ProgressBarComponent() = default;

void ProgressBarComponent::messageChanged(int, const juce::String& message)
{
    label.setText(message, juce::dontSendNotification);
}

void ProgressBarComponent::progressed()
{
    value = getPercent() / 100.0; // whole percents: 0.33 after one of three steps
    refresh();
}

void ProgressBarComponent::started()
{
    // The message given to start is the bar's caption until the operation changes it.
    if (getMessage().isNotEmpty())
        label.setText(getMessage(), juce::dontSendNotification);
    progressed();
}

void ProgressBarComponent::shownChanged()
{
    setVisible(isShown());
}

void ProgressBarComponent::refresh()
{
    bar.repaint();
    const auto now = juce::Time::getMillisecondCounter();
    if (painted && now - lastPaintTime <= (juce::uint32) repaintIntervalMs)
        return;
    // The message thread may be held by the command runner: draw now instead of waiting
    // for the next paint JUCE would schedule.
    auto* peer = getPeer();
    if (peer == nullptr)
        return;
    ++forcedRepaints;
    painted = true;
    lastPaintTime = now;
    peer->performAnyPendingRepaintsNow();
    if (auto* barPeer = bar.getPeer(); barPeer != nullptr && barPeer != peer)
        barPeer->performAnyPendingRepaintsNow();
}

void ProgressBarComponent::paint(juce::Graphics&)
{
    painted = true;
    lastPaintTime = juce::Time::getMillisecondCounter();
}

void ProgressBarComponent::resized()
{
    juce::FlexBox box(juce::FlexBox::Direction::column, juce::FlexBox::Wrap::noWrap,
                      juce::FlexBox::AlignContent::stretch, juce::FlexBox::AlignItems::stretch,
                      juce::FlexBox::JustifyContent::center);
    box.items.add(juce::FlexItem(label).withMinWidth(150.0f).withMinHeight(20.0f));
    box.items.add(juce::FlexItem(bar).withMinWidth(150.0f).withMinHeight(20.0f));
    box.performLayout(getLocalBounds());
}
} // namespace gui

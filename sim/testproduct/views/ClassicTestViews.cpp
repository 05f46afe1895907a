/*
 * Builds the classic look's views from JUCE components: channel strips, a monitor and output
 * section and a system section, handed out by the create functions at the end. A control's change
 * callback writes the model, and a model listener callback sets the control without a
 * notification, so the value is not written back. The views keep plain pointers and references to
 * model objects and unregister in their destructors, so the models must outlive them. Layout is in
 * fixed pixels for a height of 640, and painted captions have to match the bounds set in resized.
 */
#include "ClassicTestViews.h"

#include "views/ChannelStripContainer.h"
#include "views/CustomScaledFader.h"
#include "views/KivoClassicPalette.h"

#include "KivoModel/InputChannelModel.h"
#include "KivoModel/LevelScale.h"
#include "KivoModel/MixerModel.h"
#include "KivoModel/MixerOutputChannelModel.h"
#include "KivoModel/MonitorControllerModel.h"
#include "KivoModel/OstridInterface.h"
#include "KivoModel/SystemModel.h"

namespace testproduct
{
namespace
{
namespace P = KivoClassicPalette;
constexpr int height = 640;

juce::Font sans(float h)
{
    return juce::Font("Zurich BdEx BT", h, juce::Font::plain);
}

juce::Font marker(float h)
{
    return juce::Font("delarge marker pen", h, juce::Font::plain);
}

// A brushed dark panel with a lit top edge and dark sides, the ground of every classic view.
void paintPanel(juce::Graphics& g, juce::Rectangle<int> r)
{
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(P::panelLight), (float) r.getY(),
                                                     juce::Colour(P::panel), (float) r.getY() + 140.0f));
    g.fillRect(r);
    g.setColour(juce::Colour(0x18FFFFFF));
    g.drawHorizontalLine(r.getY(), (float) r.getX(), (float) r.getRight());
    g.setColour(juce::Colour(0xFF000000).withAlpha(0.6f));
    g.drawVerticalLine(r.getRight() - 1, (float) r.getY(), (float) r.getBottom());
    g.setColour(juce::Colour(0x10FFFFFF));
    g.drawVerticalLine(r.getX(), (float) r.getY(), (float) r.getBottom());
}

void caption(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> r, bool handLettered = true)
{
    g.setColour(juce::Colour(P::caption));
    g.setFont(handLettered ? marker(13.0f) : sans(10.0f));
    g.drawFittedText(text, r, juce::Justification::centred, 1, 0.8f);
}

// A recessed slot for a fader: its travel is the slider's height less the thumb.
void faderSlot(juce::Graphics& g, juce::Rectangle<int> fader)
{
    // The slot starts 15 pixels below the fader's top and ends at its bottom. For the strip's
    // fader at y 268 with height 320 it runs from 283 to 588, 305 pixels.
    const auto slot = juce::Rectangle<float>((float) fader.getCentreX() - 2.0f, (float) fader.getY() + 15.0f, 4.0f,
                                             (float) fader.getHeight() - 15.0f);
    g.setColour(juce::Colour(P::well));
    g.fillRoundedRectangle(slot, 2.0f);
    g.setColour(juce::Colour(0x20FFFFFF));
    g.drawRoundedRectangle(slot.expanded(0.5f), 2.0f, 1.0f);
    // Scale marks beside the slot at the fader scale's labelled levels.
    g.setColour(juce::Colour(P::scale).withAlpha(0.5f));
    // Eleven marks at equal tenths of the slot, both ends included: 30.5 pixels apart for a slot
    // of 305.
    for (int i = 0; i <= 10; ++i)
    {
        const float y = slot.getY() + slot.getHeight() * (float) i / 10.0f;
        g.drawHorizontalLine(juce::roundToInt(y), (float) fader.getX() + 4.0f, slot.getX() - 3.0f);
    }
}

// A vertical level meter in segments: green, then yellow from -12 dB, red from -3 dB.
class ClassicMeter : public juce::Component
{
public:
    void setLevel(double decibels)
    {
        // Maps -60 to 0 dB linearly to 0 to 1 and holds anything outside at the ends: -30 dB gives
        // 0.5, -12 dB gives 0.8 and +3 dB gives 1.
        const float p = juce::jlimit(0.0f, 1.0f, (float) (decibels + 60.0) / 60.0f);
        // Steps under about a quarter of a decibel (0.004 of 60 dB) are skipped to spare repaints.
        // The comparison is with the last level kept, so a slow drift still shows once it has
        // added up.
        if (std::abs(p - level) > 0.004f)
        {
            level = p;
            repaint();
        }
    }
    void paint(juce::Graphics& g) override
    {
        auto r = getLocalBounds().toFloat();
        g.setColour(juce::Colour(P::well));
        g.fillRoundedRectangle(r, 2.0f);
        // One segment takes 5 pixels, a 3-pixel bar and a gap, so a meter 300 high has 60 segments
        // of 1 dB each.
        const int segments = juce::jmax(1, getHeight() / 5);
        for (int i = 0; i < segments; ++i)
        {
            // p is the segment's top edge on the level scale, so a segment lights once the level
            // reaches its top. At -30 dB segments 0 to 29 of 60 light. The colour depends on p
            // alone, so an unlit segment shows its own colour faintly.
            const float p = (float) (i + 1) / (float) segments;
            const bool lit = p <= level;
            const auto colour = p > 0.95f  ? juce::Colour(0xFFFF3B30)
                                : p > 0.8f ? juce::Colour(0xFFFFC400)
                                           : juce::Colour(0xFF38D25B);
            g.setColour(lit ? colour : colour.withAlpha(0.12f));
            g.fillRect(r.getX() + 1.0f, r.getBottom() - (float) (i + 1) * 5.0f + 1.0f, r.getWidth() - 2.0f, 3.0f);
        }
    }

private:
    float level = 0.0f;
};

// A small lit key with its word: solo, mute, dim and the like.
class ClassicKey : public juce::Button
{
public:
    ClassicKey(const juce::String& word, juce::Colour litColour) : juce::Button(word), lit(litColour)
    {
        // JUCE flips the toggle state before it calls onClick, so the click handlers read the new
        // state.
        setClickingTogglesState(true);
    }
    void paintButton(juce::Graphics& g, bool over, bool down) override
    {
        auto r = getLocalBounds().toFloat().reduced(1.0f);
        const bool on = getToggleState();
        g.setColour(juce::Colour(0xA0000000));
        g.fillRoundedRectangle(r.translated(0.0f, 1.0f), 3.0f);
        g.setGradientFill(juce::ColourGradient::vertical(
            on ? lit.brighter(0.3f) : juce::Colour(P::panelLight).brighter(over ? 0.25f : 0.1f), r.getY(),
            on ? lit.darker(0.3f) : juce::Colour(P::panel), r.getBottom()));
        g.fillRoundedRectangle(down ? r.translated(0.0f, 0.5f) : r, 3.0f);
        g.setColour(juce::Colour(0xFF000000));
        g.drawRoundedRectangle(r, 3.0f, 1.0f);
        g.setColour(on ? juce::Colour(0xFF101010) : juce::Colour(P::heading));
        g.setFont(sans(10.0f));
        g.drawFittedText(getName(), getLocalBounds(), juce::Justification::centred, 1, 0.7f);
    }

private:
    juce::Colour lit;
};

// Colour for the pan knob and the line under the name, by the kind of channel; kinds not listed,
// such as those of outputs, come out grey.
juce::Colour ringColourFor(int kind)
{
    switch (kind)
    {
        case ChannelLayoutEntry::analogueInput:
            return juce::Colour(0xFFFF0000);
        case ChannelLayoutEntry::digitalInput:
            return juce::Colour(0xFF0000FF);
        case ChannelLayoutEntry::dawPlayback:
            return juce::Colour(180, 129, 208);
        default:
            return juce::Colour(0xFF808080);
    }
}

// The strip of one channel, a talkback channel or a linked pair: pan knob (not for talkback),
// solo and mute, the fader on the fader scale and a meter per channel.
class ClassicStrip : public juce::Component,
                     public ChannelStripContainer::LinkButtonPlacing,
                     private InputChannelModel::Listener
{
public:
    ClassicStrip(InputChannelModel& c, InputChannelModel* p, bool talkbackStrip)
        : channel(c), partner(p), talkback(talkbackStrip)
    {
        const auto entry = channel.getChannelDefinition();
        // Talkback has a fixed name, a linked pair takes the pair name from the channel's table
        // entry, and others use the channel's own name, which also stands in when the chosen name
        // is empty.
        name = talkback ? juce::String("TALKBACK") : partner != nullptr ? entry.pairName : channel.getName();
        if (name.isEmpty())
            name = channel.getName();
        setSize(partner != nullptr ? 200 : 100, height);

        pan.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
        pan.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        pan.setRange(0.0, 1.0);
        pan.setDoubleClickReturnValue(true, 0.5);
        pan.setColour(juce::Slider::rotarySliderFillColourId, ringColourFor(entry.kind));
        // The starting value comes from the model and is set before the callback exists, so that
        // building a strip writes nothing back.
        pan.setValue(channel.getNodePan(0), juce::dontSendNotification);
        pan.onValueChange = [this]
        {
            // A linked pair shares one knob, so both channels get the same value rather than an
            // offset pan.
            channel.setNodePan(0, pan.getValue());
            if (partner != nullptr)
                partner->setNodePan(0, pan.getValue());
        };
        if (!talkback)
            addAndMakeVisible(pan);

        fader.setSliderStyle(juce::Slider::LinearVertical);
        fader.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        fader.setScale(getFaderScale());
        fader.setValue(channel.getNodeLevel(0), juce::dontSendNotification);
        fader.onValueChange = [this]
        {
            channel.setNodeLevel(0, fader.getValue());
            if (partner != nullptr)
                partner->setNodeLevel(0, fader.getValue());
            // The level is painted text and not a child component, so that area of the strip has
            // to be drawn anew here.
            repaint(readout);
        };
        addAndMakeVisible(fader);

        solo.onClick = [this] { channel.setSolo(solo.getToggleState(), false); };
        mute.onClick = [this]
        {
            // Both channels of a pair are muted together, while the key itself follows the first
            // channel alone in propertyChanged.
            channel.setCut(mute.getToggleState());
            if (partner != nullptr)
                partner->setCut(mute.getToggleState());
        };
        addAndMakeVisible(solo);
        addAndMakeVisible(mute);
        addAndMakeVisible(meterA);
        if (partner != nullptr)
            addAndMakeVisible(meterB);
        channel.addListener(this);
        if (partner != nullptr)
            partner->addListener(this);
        resized();
    }

    ~ClassicStrip() override
    {
        // The models keep a pointer to this view until it is removed; a later callback would reach
        // a destroyed object.
        if (partner != nullptr)
            partner->removeListener(this);
        channel.removeListener(this);
    }

    // A fixed height that falls in the free space between the divider at 158 and the fader at 268.
    int getLinkButtonY() const override { return 217; }

    void resized() override
    {
        // Everything is placed from the centre line, so single and linked strips share one layout:
        // cx is 50 in a strip of 100 and 100 in one of 200. In a single strip solo covers x 8 to
        // 48 and mute 52 to 92.
        const int cx = getWidth() / 2;
        pan.setBounds(cx - 30, 34, 60, 60);
        solo.setBounds(cx - 42, 122, 40, 24);
        mute.setBounds(cx + 2, 122, 40, 24);
        fader.setBounds(cx - 32, 268, 40, 320);
        meterA.setBounds(cx + 16, 280, 8, 300);
        // Given bounds in every strip, but shown only for a linked pair.
        meterB.setBounds(cx + 28, 280, 8, 300);
        readout = {0, 596, getWidth(), 18};
    }

    void paint(juce::Graphics& g) override
    {
        paintPanel(g, getLocalBounds());
        // The name plate.
        auto plate = juce::Rectangle<int>(6, 6, getWidth() - 12, 20);
        g.setColour(juce::Colour(P::well));
        g.fillRoundedRectangle(plate.toFloat(), 3.0f);
        g.setColour(ringColourFor(channel.getChannelDefinition().kind).withAlpha(0.9f));
        g.fillRect(plate.getX() + 3, plate.getBottom() - 3, plate.getWidth() - 6, 2);
        g.setColour(juce::Colour(P::heading));
        g.setFont(sans(11.0f));
        g.drawFittedText(name, plate.reduced(4, 0).withTrimmedBottom(2), juce::Justification::centred, 1, 0.7f);
        if (!talkback)
            caption(g, "PAN", {0, 94, getWidth(), 18});
        g.setColour(juce::Colour(0xFF000000).withAlpha(0.5f));
        g.drawHorizontalLine(158, 8.0f, (float) getWidth() - 8.0f);
        g.setColour(juce::Colour(0x12FFFFFF));
        g.drawHorizontalLine(159, 8.0f, (float) getWidth() - 8.0f);
        // Painted on the view itself, so that it lies behind the fader child, and taken from the
        // fader's bounds so that it follows them.
        faderSlot(g, fader.getBounds());
        const double level = fader.getValue();
        g.setColour(juce::Colour(P::heading));
        g.setFont(sans(10.0f));
        // Levels of -127 dB and less read as minus infinity; others get one decimal, so -6 reads
        // "-6.0 dB".
        g.drawText(level <= -127.0 ? juce::String("-inf dB") : juce::String(level, 1) + " dB", readout,
                   juce::Justification::centred);
    }

private:
    void propertyChanged(InputChannelModel* source, int property, const juce::var& value) override
    {
        // One callback serves both channels of a pair. Meter values go to the meter of the channel
        // they came from; solo and mute are followed from the first channel only, since the strip
        // has one key of each.
        if (property == InputChannelModel::meterProperty)
            (source == &channel ? meterA : meterB).setLevel((double) value);
        else if (property == InputChannelModel::cutProperty && source == &channel)
            mute.setToggleState((bool) value, juce::dontSendNotification);
        else if (property == InputChannelModel::soloProperty && source == &channel)
            solo.setToggleState((bool) value, juce::dontSendNotification);
    }

    InputChannelModel& channel;
    InputChannelModel* partner;
    bool talkback;
    juce::String name;
    juce::Slider pan;
    CustomScaledFader fader{"Channel Fader"};
    ClassicKey solo{"SOLO", juce::Colour(0xFFFFC400)};
    ClassicKey mute{"MUTE", juce::Colour(0xFFFF3B30)};
    ClassicMeter meterA, meterB;
    juce::Rectangle<int> readout;
};

// Monitor controls and the output volumes: the large level knob, DIM, MUTE and MONO, then one
// small knob per output pair.
class ClassicSideSection : public juce::Component, private MonitorControllerModel::Listener
{
public:
    explicit ClassicSideSection(OstridInterface& facade) : mixer(facade.getMixerModel())
    {
        // Either may be null: without a mixer there are no output knobs, and without a monitor the
        // level knob and the keys are shown but write nothing.
        monitor = mixer != nullptr ? mixer->getMonitorController() : nullptr;
        setSize(200, height);
        level.setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
        level.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
        level.setRange(-60.0, 0.0, 0.5);
        level.onValueChange = [this]
        {
            // The knob's lowest position stands for off: -60 is sent as -128, while -59.5, the
            // next step, is sent as it is.
            if (monitor != nullptr)
                monitor->setControllerLevel(level.getValue() <= -60.0 ? -128.0 : level.getValue());
            repaint();
        };
        addAndMakeVisible(level);
        for (auto* key : {&dim, &cut, &mono})
            addAndMakeVisible(*key);
        dim.onClick = [this]
        {
            if (monitor != nullptr)
                monitor->setDim(dim.getToggleState());
        };
        cut.onClick = [this]
        {
            if (monitor != nullptr)
                monitor->setCut(cut.getToggleState());
        };
        mono.onClick = [this]
        {
            if (monitor != nullptr)
                monitor->setMono(mono.getToggleState());
        };
        // At most three pairs, since paint has three names for them. Six outputs give 3 pairs,
        // five give 2 and the odd one is left out; no mixer gives 0, so the loop body can use
        // mixer unchecked.
        const int pairs = mixer != nullptr ? juce::jmin(3, mixer->getNumOutputChannels() / 2) : 0;
        for (int pair = 0; pair < pairs; ++pair)
        {
            auto knob =
                std::make_unique<juce::Slider>(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
            knob->setRange(-60.0, 0.0, 0.5);
            knob->setColour(juce::Slider::rotarySliderFillColourId, juce::Colour(0xFF0000FF));
            // The first output of the pair sets the knob's start for both. A volume of -128 is
            // below the knob's range and shows as -60.
            if (auto* out = mixer->getOutputChannel(pair * 2))
                knob->setValue(juce::jmax(-60.0, out->getVolume()), juce::dontSendNotification);
            // The knob is moved into the list below, so the callback keeps a plain pointer; it
            // stays valid because the knob itself holds the callback.
            auto* raw = knob.get();
            knob->onValueChange = [this, raw, pair]
            {
                const double v = raw->getValue() <= -60.0 ? -128.0 : raw->getValue();
                // Pair 2 writes outputs 4 and 5 with one volume, -128 at the lowest position.
                for (int side = 0; side < 2; ++side)
                    if (auto* out = mixer->getOutputChannel(pair * 2 + side))
                        out->setVolume(v);
            };
            addAndMakeVisible(*knob);
            outputs.push_back(std::move(knob));
        }
        if (monitor != nullptr)
            monitor->addListener(this);
        resized();
    }

    ~ClassicSideSection() override
    {
        if (monitor != nullptr)
            monitor->removeListener(this);
    }

    void resized() override
    {
        level.setBounds(40, 48, 120, 120);
        dim.setBounds(16, 214, 52, 26);
        cut.setBounds(74, 214, 52, 26);
        mono.setBounds(132, 214, 52, 26);
        // Knobs stand at y 300, 400 and 500 and are 60 high; paint puts the names at 360, 460 and
        // 560, right below them.
        for (size_t i = 0; i < outputs.size(); ++i)
            outputs[i]->setBounds(70, 300 + (int) i * 100, 60, 60);
    }

    void paint(juce::Graphics& g) override
    {
        paintPanel(g, getLocalBounds());
        g.setColour(juce::Colour(P::heading));
        g.setFont(sans(13.0f));
        g.drawText("MONITOR", 0, 10, getWidth(), 22, juce::Justification::centred);
        const double v = level.getValue();
        g.setFont(sans(11.0f));
        g.drawText(v <= -60.0 ? juce::String("-inf dB") : juce::String(v, 1) + " dB", 0, 172, getWidth(), 18,
                   juce::Justification::centred);
        g.setColour(juce::Colour(0xFF000000).withAlpha(0.5f));
        g.drawHorizontalLine(262, 10.0f, (float) getWidth() - 10.0f);
        g.setColour(juce::Colour(P::heading));
        g.setFont(sans(11.0f));
        g.drawText("OUTPUTS", 0, 270, getWidth(), 18, juce::Justification::centred);
        static const char* names[] = {"Speakers", "Headphones", "Optical"};
        for (size_t i = 0; i < outputs.size(); ++i)
            caption(g, names[i], {0, 360 + (int) i * 100, getWidth(), 18});
    }

private:
    void propertyChanged(int property, const juce::var& value) override
    {
        if (property == MonitorControllerModel::dimProperty)
            dim.setToggleState((bool) value, juce::dontSendNotification);
        else if (property == MonitorControllerModel::cutProperty)
            cut.setToggleState((bool) value, juce::dontSendNotification);
        else if (property == MonitorControllerModel::monoProperty)
            mono.setToggleState((bool) value, juce::dontSendNotification);
        else if (property == MonitorControllerModel::controllerLevelProperty)
        {
            // Levels under -60 are raised to the knob's end: -128 gives -60. With a notification,
            // a level of -70 would go back to the model as -128.
            level.setValue(juce::jmax(-60.0, (double) value), juce::dontSendNotification);
            repaint();
        }
    }

    MixerModel* mixer;
    MonitorControllerModel* monitor = nullptr;
    juce::Slider level;
    ClassicKey dim{"DIM", juce::Colour(0xFFFFC400)};
    ClassicKey cut{"MUTE", juce::Colour(0xFFFF3B30)};
    ClassicKey mono{"MONO", juce::Colour(0xFF38D25B)};
    std::vector<std::unique_ptr<juce::Slider>> outputs;
};

// Clock source, the sample rate as the device reports it, and each optical input's mode.
class ClassicSystemSection : public juce::Component, private SystemModel::Listener
{
public:
    explicit ClassicSystemSection(OstridInterface& facade) : system(facade.getSystemModel())
    {
        setSize(230, height);
        // The item ids are the model's own clock source values, so the selection passes to and
        // from the model without a table.
        clock.addItem("Internal", SystemModel::internalClock);
        // No system gives 0 ports: only the internal clock is listed and no mode box is made.
        const int ports = system != nullptr ? system->getNumOpticalInputs() : 0;
        if (ports > 0)
            clock.addItem("Digital input 1", SystemModel::opticalPort1Clock);
        if (ports > 1)
            clock.addItem("Digital input 2", SystemModel::opticalPort2Clock);
        clock.onChange = [this]
        {
            if (system != nullptr)
                system->setPreferredClockSource(clock.getSelectedId());
        };
        addAndMakeVisible(clock);
        for (int port = 0; port < ports; ++port)
        {
            auto box = std::make_unique<juce::ComboBox>("Optical Mode " + juce::String(port + 1));
            // ComboBox keeps id 0 for no selection, so an id is the mode plus 1: mode 0 is ADAT as
            // id 1, mode 1 is S/PDIF as id 2.
            box->addItem("ADAT", 1);
            box->addItem("S/PDIF", 2);
            auto* raw = box.get();
            box->onChange = [this, raw, port]
            {
                if (system != nullptr)
                    system->setOpticalInputMode(port, raw->getSelectedId() - 1);
            };
            addAndMakeVisible(*box);
            modes.push_back(std::move(box));
        }
        if (system != nullptr)
            system->addListener(this);
        refresh();
        resized();
    }

    ~ClassicSystemSection() override
    {
        if (system != nullptr)
            system->removeListener(this);
    }

    void resized() override
    {
        clock.setBounds(3, 74, 224, 24);
        // Boxes stand at y 224 and 284, each 24 below the caption that paint draws for it at 200
        // and 260.
        for (size_t i = 0; i < modes.size(); ++i)
            modes[i]->setBounds(3, 224 + (int) i * 60, 224, 24);
    }

    void paint(juce::Graphics& g) override
    {
        paintPanel(g, getLocalBounds());
        g.setColour(juce::Colour(P::heading));
        g.setFont(sans(13.0f));
        g.drawText("SYSTEM", 0, 10, getWidth(), 22, juce::Justification::centred);
        caption(g, "Clock source", {0, 50, getWidth(), 20});
        caption(g, "Sample rate", {0, 116, getWidth(), 20});
        const int rate = system != nullptr ? system->getSampleRate() : 0;
        g.setColour(juce::Colour(P::well));
        g.fillRoundedRectangle(40.0f, 140.0f, (float) getWidth() - 80.0f, 30.0f, 3.0f);
        g.setColour(juce::Colour(P::glow));
        g.setFont(sans(16.0f));
        // A rate of 44100 reads "44.1 kHz"; a rate of 0, or no system, reads "--".
        g.drawText(rate > 0 ? juce::String(rate / 1000.0, 1) + " kHz" : juce::String("--"), 40, 140, getWidth() - 80,
                   30, juce::Justification::centred);
        for (size_t i = 0; i < modes.size(); ++i)
            caption(g, "Digital input " + juce::String((int) i + 1), {0, 200 + (int) i * 60, getWidth(), 20});
    }

private:
    void refresh()
    {
        if (system == nullptr)
            return;
        clock.setSelectedId(system->getPreferredClockSource(), juce::dontSendNotification);
        for (size_t i = 0; i < modes.size(); ++i)
            modes[i]->setSelectedId(system->getOpticalInputMode((int) i) + 1, juce::dontSendNotification);
        // Needed because the sample rate is painted text, which paint reads from the model.
        repaint();
    }
    // Both callbacks ignore what changed and read all settings again, so a further setting needs
    // no case here, only a line in refresh.
    void propertyChanged(int) override { refresh(); }
    void indexedPropertyChanged(int, int) override { refresh(); }

    SystemModel* system;
    juce::ComboBox clock{"Clock Source"};
    std::vector<std::unique_ptr<juce::ComboBox>> modes;
};
} // namespace

std::unique_ptr<juce::Component> ClassicTestViews::createMonoStrip(OstridInterface&, InputChannelModel& channel)
{
    return std::make_unique<ClassicStrip>(channel, nullptr, false);
}

std::unique_ptr<juce::Component> ClassicTestViews::createTalkbackStrip(OstridInterface&, InputChannelModel& channel)
{
    // The last argument leaves out the pan knob and fixes the name.
    return std::make_unique<ClassicStrip>(channel, nullptr, true);
}

std::unique_ptr<juce::Component> ClassicTestViews::createStereoStrip(OstridInterface&, InputChannelModel& channel,
                                                                     InputChannelModel& partner)
{
    // The partner's address is kept, so it has to live as long as the strip does. The first
    // channel supplies the starting pan and level shown for both.
    return std::make_unique<ClassicStrip>(channel, &partner, false);
}

std::unique_ptr<juce::Component> ClassicTestViews::createSideSection(OstridInterface& facade)
{
    return std::make_unique<ClassicSideSection>(facade);
}

std::unique_ptr<juce::Component> ClassicTestViews::createSystemSection(OstridInterface& facade)
{
    return std::make_unique<ClassicSystemSection>(facade);
}
} // namespace testproduct

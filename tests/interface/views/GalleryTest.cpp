// The gallery: every widget of the views in each of its states, one row per widget and one
// column per state, painted in real windows under the modern look and written as PNG files
// into the build folder ("gallery/dravik-widgets.png", "gallery/dravik-panels.png").

#include "ViewsTestSupport.h"

#include "KivoModel/LevelScale.h"
#include "support/TestSupport.h"
#include "views/ChannelIndicatorColour.h"
#include "views/ChannelLinkButton.h"
#include "views/ChannelStripName.h"
#include "views/CustomScaledFader.h"
#include "views/EmbeddedData.h"
#include "views/GenericDialogueComponent.h"
#include "views/HistoryMeter.h"
#include "views/IlluminatedButton.h"
#include "views/IndicatorLED.h"
#include "views/KivoPalette.h"
#include "views/MeterGroupComponent.h"
#include "views/MeterTimer.h"
#include "views/ModernGenericDialogueComponent.h"
#include "views/ModernSlider.h"
#include "views/OverlayComponent.h"
#include "views/PictureButtons.h"
#include "views/RestrictableLabel.h"
#include "views/TextEditorWithPlaceholder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// The order is that of the columns. The values index stateNames and the pictures of a row, so a
// new state needs a name in the same place, and numStates has to stay last because it is the
// count.
enum State
{
    normal,
    hover,
    pressed,
    on,
    onHover,
    disabled,
    focused,
    numStates
};
const char* const stateNames[numStates] = {"NORMAL", "HOVER", "PRESSED", "ON", "ON + HOVER", "DISABLED", "FOCUSED"};

// One row: makes the widget for a state, or null where the state does not apply.
struct Row
{
    juce::String name;
    // Called once for each state, with a fresh widget each time, so nothing a state does to its
    // widget reaches the next column.
    std::function<std::unique_ptr<juce::Component>(State)> make;
    // States whose picture must differ from the normal one.
    std::vector<State> mustDiffer;
};

// Three sub-paths inside a unit square: the closed body of the speaker and two open arcs for the
// sound waves.
juce::Path speakerIcon()
{
    juce::Path p;
    p.startNewSubPath(0.2f, 0.4f);
    p.lineTo(0.35f, 0.4f);
    p.lineTo(0.55f, 0.22f);
    p.lineTo(0.55f, 0.78f);
    p.lineTo(0.35f, 0.6f);
    p.lineTo(0.2f, 0.6f);
    p.closeSubPath();
    p.startNewSubPath(0.66f, 0.38f);
    p.quadraticTo(0.74f, 0.5f, 0.66f, 0.62f);
    p.startNewSubPath(0.74f, 0.3f);
    p.quadraticTo(0.86f, 0.5f, 0.74f, 0.7f);
    return p;
}

// Hover is left out on purpose of the value: onHover counts as on here, and Host::capture adds the
// pointer for it.
bool isOn(State s)
{
    return s == on || s == onHover;
}

// Makes a button for a state: the state of the framework for pressed, toggled for on.
template <typename B> std::unique_ptr<juce::Component> button(std::unique_ptr<B> b, State s)
{
    // No notification is sent, so making a widget for a state does not run any click handling.
    b->setToggleState(isOn(s), juce::dontSendNotification);
    // This holds for a button nobody shows yet; Host::capture sets the state again once the button
    // is in the window.
    if (s == pressed)
        b->setState(juce::Button::buttonDown);
    if (s == disabled)
        b->setEnabled(false);
    return b;
}

// A window that hosts one widget at a time, so hover and focus are real.
class Host
{
public:
    // The window has to be on the desktop and showing before a widget is captured, because capture
    // sends mouse events through its peer and asks for the keyboard focus.
    Host()
    {
        // The pointer rests away from the window: only the hover columns bring it over a widget.
        juce::Desktop::setMousePosition({1200, 1000});
        window.setOpaque(true);
        window.setBounds(40, 40, 600, 400);
        window.addToDesktop(0);
        window.setVisible(true);
        // Showing a window is completed by messages from the system, so the message loop runs
        // until it has happened.
        testsupport::pumpUntil([this] { return window.isShowing(); });
    }
    ~Host() { window.removeFromDesktop(); }

    // Takes one widget through its stay in the window: placed, put into its state, left to settle,
    // painted, then taken out again. The caller keeps ownership, and the widget must already have
    // its size.
    juce::Image capture(juce::Component& widget, State s)
    {
        widget.setTopLeftPosition(20, 20);
        window.addAndMakeVisible(widget);
        auto* peer = window.getPeer();
        // The widget is a direct child of the window, so its bounds are already in the coordinates
        // that the peer expects.
        const auto centre = widget.getBounds().getCentre().toFloat();
        if (s == hover || s == onHover)
            move(peer, centre);
        if (s == focused)
        {
            // Many widgets do not take the focus by themselves, so it is allowed here before it is
            // asked for. The window needs the focus first for the widget to receive it.
            widget.setWantsKeyboardFocus(true);
            peer->grabFocus();
            widget.grabKeyboardFocus();
            // Gives the message loop 30 ms to deliver the change of focus.
            testsupport::pumpFor(30);
            // Keeps the pointer off the widget, so that the picture shows focus without hover; the
            // line below does the same for the state of a button.
            move(peer, {-50.0f, -50.0f});
            if (auto* b = dynamic_cast<juce::Button*>(&widget))
                b->setState(juce::Button::buttonNormal);
        }
        // A juce::Button works out its state anew when it becomes visible, which undoes a pressed
        // state set before it was added to the window.
        if (auto* b = dynamic_cast<juce::Button*>(&widget); b != nullptr && s == pressed)
            b->setState(juce::Button::buttonDown);
        // Lets animations of hover or toggling finish, so the picture shows the final look of the
        // state and not a frame in between.
        clock->runUntilIdle();
        // The scale of 2 matches the one that compose uses for its layout, so a button of 70 x 30
        // gives a picture of 140 x 60.
        auto image = widget.createComponentSnapshot(widget.getLocalBounds(), true, 2.0f);
        // The pointer leaves while the widget is still in the window, so neither this widget nor
        // the next one begins with a hover from here.
        move(peer, {-50.0f, -50.0f});
        window.removeChildComponent(&widget);
        return image;
    }

    // Has to be set before the first capture, which uses it without a null check. The clock
    // belongs to the test and must outlive the host's use of it.
    utility::ManualAnimationClock* clock = nullptr;

private:
    // Hands the peer a mouse move with no button held, in window coordinates. The point (-50, -50)
    // lies outside the window and so ends any hover.
    static void move(juce::ComponentPeer* peer, juce::Point<float> where)
    {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, where, {},
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::Time::currentTimeMillis());
    }

    struct Window : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(KivoPalette::section)); }
    } window;
};

// Two pictures are the same when size and each pixel agree; the search stops at the first
// difference. Two empty pictures count as the same, so callers check validity first where it
// matters.
bool sameImage(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// Lays the pictures out in a grid with row names and state headings, at 2x.
// Captions, when given, are written under each picture (one per cell, empty for none).
juce::Image compose(const juce::String& title, const juce::StringArray& rowNames, const juce::StringArray& columns,
                    const std::vector<std::vector<juce::Image>>& cells, juce::Typeface::Ptr bold,
                    juce::Typeface::Ptr regular, const std::vector<juce::StringArray>& captions = {})
{
    // All measures are multiplied by the scale because the pictures arrive at double size.
    const int scale = 2, pad = 14 * scale, nameWidth = 240 * scale, headerHeight = 80 * scale;
    // These are the smallest sizes, 180 by 80 pixels, and a column or row grows to its largest
    // picture plus padding. A picture of 140 x 60 asks for 196 x 116, so it widens its column by
    // 16. No row may have more cells than there are columns, since the cell number indexes the
    // widths.
    std::vector<int> columnWidths((size_t) columns.size(), 90 * scale), rowHeights(cells.size(), 40 * scale);
    for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c)
            if (cells[r][c].isValid())
            {
                columnWidths[c] = juce::jmax(columnWidths[c], cells[r][c].getWidth() + 2 * pad);
                rowHeights[r] = juce::jmax(rowHeights[r], cells[r][c].getHeight() + 2 * pad);
            }
    const int captionHeight = 16 * scale;
    if (!captions.empty())
        for (auto& h : rowHeights)
            h += captionHeight;
    int width = nameWidth, height = headerHeight;
    for (int w : columnWidths)
        width += w;
    for (int h : rowHeights)
        height += h;
    // One more padding on the right and at the bottom; on the left it is part of the name column.
    width += pad;
    height += pad;

    juce::Image out(juce::Image::RGB, width, height, true);
    juce::Graphics g(out);
    g.fillAll(juce::Colour(KivoPalette::buttonOff));
    // Captures the typeface by reference and is used only within this function, while the argument
    // is alive.
    const auto boldFont = [&](float h) { return juce::Font(bold).withHeight(h).withExtraKerningFactor(0.1f); };

    g.setColour(juce::Colours::white);
    g.setFont(boldFont(18.0f * scale));
    g.drawText(title, pad, 12 * scale, width - 2 * pad, 30 * scale, juce::Justification::centredLeft);
    int x = nameWidth;
    g.setFont(boldFont(11.0f * scale));
    for (int c = 0; c < columns.size(); ++c)
    {
        g.setColour(juce::Colour(KivoPalette::secondaryText));
        g.drawText(columns[c], x, 48 * scale, columnWidths[(size_t) c], 24 * scale, juce::Justification::centred);
        x += columnWidths[(size_t) c];
    }
    int y = headerHeight;
    // Goes through the cells that a row has; a row with fewer cells than headings leaves the rest
    // of its line bare.
    for (size_t r = 0; r < cells.size(); ++r)
    {
        g.setColour(juce::Colour(KivoPalette::outline));
        g.fillRect(pad, y, width - 2 * pad, scale);
        g.setColour(juce::Colours::white);
        g.setFont(juce::Font(regular).withHeight(13.0f * scale).withExtraKerningFactor(0.05f));
        g.drawFittedText(rowNames[(int) r], pad, y, nameWidth - 2 * pad, rowHeights[r],
                         juce::Justification::centredLeft, 3, 1.0f);
        x = nameWidth;
        for (size_t c = 0; c < cells[r].size(); ++c)
        {
            const juce::Rectangle<int> cell(x, y, columnWidths[c], rowHeights[r]);
            g.setColour(juce::Colour(KivoPalette::section));
            // The plate is 8 pixels smaller than its cell on each side, which leaves a gap of 16
            // between neighbours.
            g.fillRoundedRectangle(cell.reduced(4 * scale).toFloat(), 4.0f * scale);
            auto pictureArea = cell;
            if (!captions.empty())
            {
                // Takes 40 pixels off the bottom of the picture's area and gives the lower 8 back
                // as a margin, so the caption gets 32. What remains above is where the picture is
                // centred.
                auto captionArea = pictureArea.removeFromBottom(captionHeight + 4 * scale).withTrimmedBottom(4 * scale);
                // Captions may be given for fewer rows or cells than there are pictures; what is
                // missing is simply not written.
                if (r < captions.size() && (int) c < captions[r].size())
                {
                    g.setColour(juce::Colour(KivoPalette::secondaryText).brighter(0.4f));
                    g.setFont(juce::Font(bold).withHeight(10.0f * scale).withExtraKerningFactor(0.05f));
                    g.drawFittedText(captions[r][(int) c], captionArea.reduced(6 * scale, 0),
                                     juce::Justification::centred, 1, 0.8f);
                }
            }
            if (cells[r][c].isValid())
                g.drawImageAt(cells[r][c], pictureArea.getCentreX() - cells[r][c].getWidth() / 2,
                              pictureArea.getCentreY() - cells[r][c].getHeight() / 2);
            else
            {
                // A short dash marks a state that does not apply, so it cannot be mistaken for a
                // widget that painted nothing.
                g.setColour(juce::Colour(KivoPalette::outline).brighter(0.3f));
                g.fillRect(cell.getCentreX() - 6 * scale, cell.getCentreY(), 12 * scale, scale);
            }
            // Moves on whether or not a picture was drawn, which keeps the cells under their
            // headings.
            x += columnWidths[c];
        }
        y += rowHeights[r];
    }
    return out;
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// marks the test as failed, but the caller carries on.
void writePng(const juce::Image& image, const juce::String& name)
{
    const juce::File dir(DRAVIK_GALLERY_DIR);
    ASSERT_TRUE(dir.createDirectory());
    const auto file = dir.getChildFile(name);
    // juce::FileOutputStream writes at the end of an existing file, so the old picture has to go
    // first or the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
}

// A strip head of the width of a strip, as the modern strips centre it.
std::unique_ptr<juce::Component> stripName(const juce::String& text, State s)
{
    auto name = std::make_unique<ChannelStripName>("Scribble Strip", 0);
    name->setSize(100, 64);
    name->getNameEditor().setText(text, juce::dontSendNotification);
    name->getNameEditor().setJustificationType(juce::Justification::centred);
    name->getTypeLabel().setJustificationType(juce::Justification::centred);
    // Enabled for all states but one; the two blocks below then add the type for the on states or
    // open the editor for the focused one.
    name->setEnabled(s != disabled);
    if (isOn(s))
    {
        name->setShowType(true);
        // Cancels animations here, before the widget reaches the host, so the strip name does not
        // enter its picture in mid-move.
        name->getAnimator().cancelAllAnimations(true);
    }
    if (s == focused)
    {
        name->getNameEditor().setEditable(true);
        // The label has to be editable first; the open editor is what the focused column shows.
        name->getNameEditor().showEditor();
    }
    return name;
}

// Builds the table that the first gallery test walks through; the order of the calls is the order
// of the rows in the picture. Each entry may refuse a state by returning null, but normal must
// give a widget, as must each state listed as having to differ. The lambdas outlive this function,
// so they capture by value what they need.
std::vector<Row> widgetRows()
{
    using U = std::unique_ptr<juce::Component>;
    std::vector<Row> rows;
    rows.push_back({"Illuminated button",
                    [](State s) -> U
                    {
                        auto b = std::make_unique<IlluminatedButton>("SOLO", 0);
                        b->setSize(70, 30);
                        return button(std::move(b), s);
                    },
                    {hover, pressed, on, onHover, disabled}});
    rows.push_back({"Illuminated button, connected, icon",
                    [](State s) -> U
                    {
                        auto b = std::make_unique<IlluminatedButton>("Speaker", juce::Button::ConnectedOnLeft);
                        b->setSize(70, 30);
                        b->setIconPath(speakerIcon(), false);
                        // Clears the name "Speaker" from the face, so that the icon is shown
                        // alone.
                        b->setButtonText({});
                        return button(std::move(b), s);
                    },
                    {hover, on}});
    rows.push_back({"Polarity button",
                    [](State s) -> U
                    {
                        auto b = std::make_unique<ModernPolarityButton>("Polarity");
                        b->setSize(34, 30);
                        b->strokeThickness = 1.5f;
                        return button(std::move(b), s);
                    },
                    {hover, on}});
    rows.push_back({"Back arrow (overlay)",
                    [](State s) -> U
                    {
                        auto b = std::make_unique<IlluminatedButton>("Back", juce::Colours::transparentBlack,
                                                                     juce::Colours::transparentBlack,
                                                                     juce::Colours::white, 0);
                        juce::Path arrow;
                        arrow.startNewSubPath(0.4f, 0.2f);
                        arrow.lineTo(0.1f, 0.5f);
                        arrow.lineTo(0.4f, 0.8f);
                        arrow.startNewSubPath(0.1f, 0.5f);
                        arrow.lineTo(0.9f, 0.5f);
                        b->setIconPath(arrow, true);
                        b->strokeThickness = 2.0f;
                        // This button is a plain command that does not toggle, hence the null for
                        // the on states below.
                        b->setClickingTogglesState(false);
                        b->setSize(40, 40);
                        // Leaving before the call to button destroys the widget made so far and
                        // leaves a dash in the picture.
                        if (isOn(s))
                            return nullptr;
                        return button(std::move(b), s);
                    },
                    {hover}});
    rows.push_back({"Link button",
                    [](State s) -> U
                    {
                        auto link = std::make_unique<ModernLinkButton>();
                        // The widget is a wrapper around its button, so the states are set on the
                        // inner button here instead of through the helper, which works on the
                        // button it is given.
                        link->getButton().setButtonText("STEREO");
                        link->setSize(200, 26);
                        link->getButton().setToggleState(isOn(s), juce::dontSendNotification);
                        if (s == pressed)
                            link->getButton().setState(juce::Button::buttonDown);
                        if (s == disabled)
                            link->setEnabled(false);
                        return link;
                    },
                    {on}});
    rows.push_back({"Channel filter button (on the light panel)",
                    [](State s) -> U
                    {
                        // The filters sit on the monitor section's light panel.
                        struct LightPanel : juce::Component
                        {
                            void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(KivoPalette::lightPanel)); }
                            ChannelFilterButton filter{"Filter", "ANALOG"};
                        };
                        // The filter is centred in its panel, 10 + 64 + 10 = 84 by 6 + 40 + 6 =
                        // 52. The host moves the pointer to the panel's middle, which is therefore
                        // over the filter.
                        auto panel = std::make_unique<LightPanel>();
                        panel->setSize(84, 52);
                        panel->filter.setBounds(10, 6, 64, 40);
                        panel->addAndMakeVisible(panel->filter);
                        panel->filter.setToggleState(isOn(s), juce::dontSendNotification);
                        if (s == pressed)
                            panel->filter.setState(juce::Button::buttonDown);
                        // Disabling the panel is enough, since a JUCE component counts as enabled
                        // only if its parents are.
                        panel->setEnabled(s != disabled);
                        return panel;
                    },
                    {hover, on}});
    rows.push_back({"Text button",
                    [](State s) -> U
                    {
                        auto b = std::make_unique<juce::TextButton>("PRESETS");
                        b->setSize(100, 32);
                        // Sets both colours, so that the on state differs from off by the
                        // background as well.
                        b->setColour(juce::TextButton::buttonColourId, juce::Colour(KivoPalette::buttonOff));
                        b->setColour(juce::TextButton::buttonOnColourId, juce::Colour(KivoPalette::buttonOn));
                        return button(std::move(b), s);
                    },
                    {hover, pressed, on}});
    rows.push_back({"Toggle button",
                    [](State s) -> U
                    {
                        auto b = std::make_unique<juce::ToggleButton>("PHANTOM +48V");
                        b->setSize(170, 24);
                        return button(std::move(b), s);
                    },
                    {hover, on, disabled}});
    // These buttons share one recipe, so the table holds a name and a way to make each, and the
    // loop below turns every entry into a row.
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<juce::Button>()> make;
    } pictures[] = {
        {"OK plate", [] { return std::make_unique<OkButton>(); }},
        {"Cancel plate", [] { return std::make_unique<CancelButton>(); }},
        {"Next plate", [] { return std::make_unique<NextButton>(); }},
        {"Update plate", [] { return std::make_unique<UpdateButton>(); }},
        {"Save plate", [] { return std::make_unique<LargeSaveButton>(); }},
        {"Radio mark", [] { return std::make_unique<RadioButton>(); }},
        {"Browse button", [] { return std::make_unique<BrowseButton>(); }},
        {"Delete button", [] { return std::make_unique<DeleteButton>(); }},
    };
    for (auto& p : pictures)
    {
        // Copied because the table is local to this function, while the row's lambda runs after it
        // has returned.
        auto make = p.make;
        rows.push_back({p.name, [make](State s) -> U { return button(make(), s); }, {hover}});
    }
    rows.push_back({"Channel link button",
                    [](State s) -> U { return button(std::make_unique<ChannelLinkButton>(), s); },
                    {hover, pressed, on, onHover}});
    rows.push_back({"Channel link button, linked (every column on)",
                    [](State s) -> U
                    {
                        // The whole row is toggled on, so the states of the enum that mean on
                        // would repeat its columns; only the three mouse states are left.
                        if (s != normal && s != hover && s != pressed)
                            return nullptr;
                        auto b = std::make_unique<ChannelLinkButton>();
                        b->setToggleState(true, juce::dontSendNotification);
                        if (s == pressed)
                            b->setState(juce::Button::buttonDown);
                        return b;
                    },
                    {hover, pressed}});
    const struct
    {
        const char* name;
        int type;
        double value, onValue;
    } knobs[] = {{"Pan knob (L 30%, on: R 80%)", ModernSlider::pan, 0.3, 0.8},
                 {"Level knob (-12 dB, on: 0 dB)", ModernSlider::level, -12.0, 0.0},
                 {"Trim knob (+2.5 dB, on: -6 dB)", ModernSlider::trim, 2.5, -6.0}};
    // The entry is captured by value, name pointer and numbers alike, as the array does not
    // outlive the function.
    for (auto k : knobs)
        rows.push_back({k.name,
                        [k](State s) -> U
                        {
                            if (s == pressed || s == focused)
                                return nullptr;
                            auto knob = std::make_unique<ModernSlider>("Knob", k.type);
                            knob->setSize(76, 76);
                            // Hover keeps the value of the normal state, so a difference between
                            // those two pictures comes from the hover and not from a moved
                            // pointer.
                            knob->setValue(isOn(s) ? k.onValue : k.value, juce::dontSendNotification);
                            knob->setEnabled(s != disabled);
                            return knob;
                        },
                        {hover, on}});
    rows.push_back({"Channel fader on the level scale (0 dB, on: -20 dB)",
                    [](State s) -> U
                    {
                        if (s == pressed || s == focused)
                            return nullptr;
                        auto fader = std::make_unique<CustomScaledFader>("Level Fader");
                        fader->setSliderStyle(juce::Slider::LinearVertical);
                        fader->setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
                        // The range is set before the value, because a slider holds its value
                        // within the range it has at the time.
                        fader->setRange(-128.0, 6.0);
                        fader->setScale(getFaderScale());
                        fader->setValue(isOn(s) ? -20.0 : 0.0, juce::dontSendNotification);
                        fader->setSize(80, 300);
                        fader->setEnabled(s != disabled);
                        return fader;
                    },
                    {hover, on}});
    rows.push_back({"Strip name (on: with its type; focused: editing)",
                    [](State s) -> U
                    {
                        if (s == hover || s == pressed || s == onHover)
                            return nullptr;
                        return stripName("VOCAL 1", s);
                    },
                    {on}});
    rows.push_back({"Strip name, longest name (16 characters)",
                    [](State s) -> U
                    {
                        // Two columns are enough here: the longest name alone and together with
                        // its type.
                        if (s != normal && s != on)
                            return nullptr;
                        return stripName("DRUM OVERHEAD LR", s);
                    },
                    {on}});
    rows.push_back({"Combo box",
                    [](State s) -> U
                    {
                        if (s == pressed || isOn(s))
                            return nullptr;
                        auto box = std::make_unique<juce::ComboBox>("Rate");
                        box->addItemList({"44.1 kHz", "48 kHz", "88.2 kHz", "96 kHz"}, 1);
                        // The ids count from 1 as given to addItemList, so id 2 is "48 kHz".
                        box->setSelectedId(2, juce::dontSendNotification);
                        box->setSize(150, 28);
                        box->setEnabled(s != disabled);
                        return box;
                    },
                    {disabled}});
    rows.push_back({"Text field with placeholder",
                    [](State s) -> U
                    {
                        if (s == hover || s == pressed || s == onHover)
                            return nullptr;
                        auto field = std::make_unique<TextEditorWithPlaceholder>("Name", "Preset name");
                        field->setSize(170, 30);
                        field->setColour(juce::TextEditor::backgroundColourId, juce::Colour(KivoPalette::buttonOff));
                        field->setIndents(10, 7);
                        // The other columns leave the field empty, which is when the placeholder
                        // shows.
                        if (s == on)
                        {
                            field->setText("Vocal booth", true);
                            field->applyColourToAllText(juce::Colours::white, true);
                        }
                        field->setEnabled(s != disabled);
                        return field;
                    },
                    {on}});
    rows.push_back({"Restrictable label",
                    [](State s) -> U
                    {
                        if (s == hover || s == pressed || s == onHover)
                            return nullptr;
                        auto label = std::make_unique<RestrictableLabel>("Name", "INPUT 1");
                        // At most 12 characters may be typed; "INPUT 1" has 7.
                        label->setInputRestrictions(12, {});
                        label->setSize(150, 26);
                        label->setEnabled(s != disabled);
                        if (s == on)
                        {
                            // The on column shows the label while it is being edited.
                            label->setEditable(true);
                            label->showEditor();
                        }
                        return label;
                    },
                    {on}});
    rows.push_back({"Progress bar",
                    [](State s) -> U
                    {
                        if (s == hover || s == pressed || s == onHover || s == focused)
                            return nullptr;
                        struct Bar : juce::ProgressBar
                        {
                            explicit Bar(double p) : juce::ProgressBar(value), value(p) {}
                            double value;
                        };
                        auto bar = std::make_unique<Bar>(isOn(s) ? 1.0 : 0.42);
                        // The text is fixed here and does not follow the value, so both have to be
                        // changed together.
                        bar->setTextToDisplay(isOn(s) ? "DONE" : "42%");
                        bar->setSize(180, 26);
                        bar->setEnabled(s != disabled);
                        return bar;
                    },
                    {on}});
    rows.push_back({"Fader",
                    [](State s) -> U
                    {
                        if (s == pressed || s == focused)
                            return nullptr;
                        auto fader =
                            std::make_unique<juce::Slider>(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
                        fader->setRange(0.0, 1.0);
                        fader->setValue(isOn(s) ? 1.0 : 0.72, juce::dontSendNotification);
                        fader->setSize(80, 260);
                        fader->setEnabled(s != disabled);
                        return fader;
                    },
                    {hover, on}});
    rows.push_back({"Tab bar",
                    [](State s) -> U
                    {
                        if (s == pressed || s == onHover)
                            return nullptr;
                        auto tabs = std::make_unique<juce::TabbedButtonBar>(juce::TabbedButtonBar::TabsAtTop);
                        // An index of -1 appends the tab, so the tabs keep the order of the list.
                        for (auto name : {"ANALOG", "DIGITAL", "DAW"})
                            tabs->addTab(name, juce::Colour(KivoPalette::section), -1);
                        // For this widget on means that the second tab is chosen instead of the
                        // first; no change message is sent.
                        tabs->setCurrentTabIndex(isOn(s) ? 1 : 0, false);
                        tabs->setSize(270, 34);
                        tabs->setEnabled(s != disabled);
                        return tabs;
                    },
                    {on}});
    rows.push_back({"Scroll bar",
                    [](State s) -> U
                    {
                        if (s == pressed || isOn(s) || s == focused)
                            return nullptr;
                        auto bar = std::make_unique<juce::ScrollBar>(false);
                        bar->setRangeLimits(0.0, 100.0);
                        // The arguments are start and size, so the thumb covers 20 to 55 of 100.
                        bar->setCurrentRange(20.0, 35.0);
                        bar->setSize(220, 13);
                        bar->setEnabled(s != disabled);
                        return bar;
                    },
                    {}});
    rows.push_back({"Group frame",
                    [](State s) -> U
                    {
                        // A frame does not react to mouse or focus, so it has two states.
                        if (s != normal && s != disabled)
                            return nullptr;
                        auto group = std::make_unique<juce::GroupComponent>("Clock", "CLOCK SOURCE");
                        group->setSize(200, 70);
                        group->setEnabled(s != disabled);
                        return group;
                    },
                    {}});
    rows.push_back({"Level meter",
                    [](State s) -> U
                    {
                        if (s != normal && s != on)
                            return nullptr;
                        struct Meter : juce::Component
                        {
                            explicit Meter(float l) : level(l) {}
                            void paint(juce::Graphics& g) override
                            {
                                // Calls the look-and-feel directly with a level from 0 to 1, which
                                // shows how the modern look draws a meter without a device or an
                                // audio source behind it.
                                getLookAndFeel().drawLevelMeter(g, getWidth(), getHeight(), level);
                            }
                            float level;
                        };
                        auto meter = std::make_unique<Meter>(isOn(s) ? 0.93f : 0.45f);
                        meter->setSize(12, 120);
                        return meter;
                    },
                    {on}});
    return rows;
}

// A stand-in for the mixer behind the overlay: strips in the palette's colours.
struct MixerPicture : juce::Component
{
    // Draws five strips of 50 pixels with a step of 58, so the last one spans 242 to 292 and fits
    // the frame of 310.
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(KivoPalette::section));
        const juce::uint32 colours[] = {KivoPalette::stripWhite, KivoPalette::stripGreen, KivoPalette::stripBlue,
                                        KivoPalette::stripRed, KivoPalette::stripYellow};
        for (int i = 0; i < 5; ++i)
        {
            auto strip = juce::Rectangle<float>(10.0f + (float) i * 58.0f, 10.0f, 50.0f, (float) getHeight() - 20.0f);
            g.setColour(juce::Colour(KivoPalette::buttonOff));
            g.fillRoundedRectangle(strip, 4.0f);
            g.setColour(juce::Colour(colours[i]));
            // removeFromTop also shortens the strip by the 4 pixels it returns; the bottom edge,
            // from which the meter bar below is measured, stays where it was.
            g.fillRect(strip.removeFromTop(4.0f));
            g.setColour(juce::Colour(KivoPalette::meterGreen));
            // The bars rise from 28 to 84 pixels from the first strip to the last and all stand 20
            // above the strip's bottom.
            g.fillRect(strip.getCentreX() - 3.0f, strip.getBottom() - 20.0f - (float) (i + 2) * 14.0f, 6.0f,
                       (float) (i + 2) * 14.0f);
        }
    }
};
} // namespace

TEST(Gallery, EveryWidgetInEveryStateShows)
{
    viewstest::ScopedModernLook modern;
    utility::ManualAnimationClock clock;
    Host host;
    // Must come before the first capture; the clock is declared ahead of the host, so it is also
    // destroyed after it.
    host.clock = &clock;

    const auto rows = widgetRows();
    juce::StringArray names, columns;
    for (auto* s : stateNames)
        columns.add(s);
    std::vector<std::vector<juce::Image>> cells;
    for (auto& row : rows)
    {
        names.add(row.name);
        std::vector<juce::Image> images;
        for (int s = 0; s < numStates; ++s)
        {
            // The widget lives for one turn of the loop, by the end of which capture has taken it
            // out of the window again.
            auto widget = row.make((State) s);
            images.push_back(widget != nullptr ? host.capture(*widget, (State) s) : juce::Image());
        }
        // The normal picture is what the others are compared with, so a missing one ends the test.
        ASSERT_TRUE(images[normal].isValid()) << row.name;
        for (State s : row.mustDiffer)
        {
            // Two states cannot be compared if one was refused, so a state listed in mustDiffer
            // has to produce a picture.
            ASSERT_TRUE(images[(size_t) s].isValid()) << row.name << " " << stateNames[s];
            EXPECT_FALSE(sameImage(images[normal], images[(size_t) s]))
                << row.name << " looks the same " << stateNames[s];
        }
        // The pictures are moved out only after the comparisons above have used them.
        cells.push_back(std::move(images));
    }
    writePng(compose("DRAVIK  WIDGETS", names, columns, cells, modern.look.getBoldTypeface(),
                     modern.look.getMediumTypeface()),
             "dravik-widgets.png");
}

TEST(Gallery, DialoguesAndOverlayInTheirStates)
{
    viewstest::ScopedModernLook modern;
    utility::ManualAnimationClock clock;
    Host host;
    host.clock = &clock;
    const juce::String body = "The interface runs at 48 kHz. Changing the sample rate stops the audio "
                              "of every program using it for a moment.";

    // Paints the panel into an image without a window, so hover is set as a button state and no
    // pointer is involved. Hiding or showing Cancel gives the two layouts.
    auto classic = [&](bool cancel, State s)
    {
        GenericDialogueComponent panel("SAMPLE RATE", body);
        panel.getCancelButton().setVisible(cancel);
        if (s == hover)
            panel.getOkButton().setState(juce::Button::buttonOver);
        return panel.createComponentSnapshot(panel.getLocalBounds(), true, 2.0f);
    };
    auto modernPanel = [&](bool cancel, bool icon, State s)
    {
        ModernGenericDialogueComponent panel("SAMPLE RATE", body);
        panel.getCancelButton().setVisible(cancel);
        if (icon)
            panel.setIcon(EmbeddedData::loadDrawable("DialogueIcon.svg"));
        if (s == hover)
            panel.getOkButton().setState(juce::Button::buttonOver);
        return panel.createComponentSnapshot(panel.getLocalBounds(), true, 2.0f);
    };
    // Paints the overlay at a chosen point of its fade: 0 for hidden, 1 for fully shown, 0.5 for
    // half-way. The frame, the mixer picture and the overlay are local, so the fade has to be
    // finished before the function returns.
    auto overlayAt = [&](double level, bool hovered)
    {
        juce::Component frame;
        frame.setSize(310, 220);
        MixerPicture mixer;
        mixer.setBounds(frame.getLocalBounds());
        // Added before the overlay, which therefore lies in front of it.
        frame.addAndMakeVisible(mixer);
        OverlayComponent overlay(&mixer, juce::Colour(0xE9000000));
        overlay.setBounds(frame.getLocalBounds());
        overlay.getBackButton().setBounds(10, 10, 40, 40);
        overlay.addAndMakeVisible(overlay.getBackButton());
        // The callbacks are given empty bodies, as nothing has to happen when the overlay is left
        // or its fade ends.
        overlay.onBack = [] {};
        overlay.onFadeFinished = [](bool) {};
        // Until it is first shown, the creator keeps the overlay hidden over the live mixer.
        frame.addChildComponent(overlay);
        overlay.setVisible(level > 0.0);
        overlay.setShown(level > 0.0);
        // Steps the clock by 25 ms until the fade has reached the level. The tolerance of 1e-9
        // keeps a rounding error just below the target from costing one more step, and at level 0
        // there is nothing to wait for.
        while (overlay.getFadeLevel() < level - 1e-9)
            clock.advance(25);
        if (hovered)
            overlay.getBackButton().setState(juce::Button::buttonOver);
        auto image = frame.createComponentSnapshot(frame.getLocalBounds(), true, 2.0f);
        // Fades the overlay out and runs the clock until nothing is moving, so no animation is
        // left over when the components are destroyed. The picture has been taken by then.
        overlay.setShown(false);
        clock.runUntilIdle();
        return image;
    };

    const juce::StringArray names{"Classic message box", "Classic message box, with Cancel",
                                  "Modern message box, with icon and Cancel", "Modern message box",
                                  "Overlay over the mixer"};
    const juce::StringArray columns{"NORMAL", "HOVER (OK)", "FADING (0.5)", "SHOWN"};
    // Empty cells become dashes. The message boxes have two states, and the overlay fills all four
    // columns, with its back button hovered in the second.
    std::vector<std::vector<juce::Image>> cells = {
        {classic(false, normal), classic(false, hover), {}, {}},
        {classic(true, normal), classic(true, hover), {}, {}},
        {modernPanel(true, true, normal), modernPanel(true, true, hover), {}, {}},
        {modernPanel(false, false, normal), modernPanel(false, false, hover), {}, {}},
        {overlayAt(0.0, false), overlayAt(1.0, true), overlayAt(0.5, false), overlayAt(1.0, false)},
    };
    // For the message boxes this compares normal with hover; for the overlay it compares hidden
    // with shown.
    for (auto& row : cells)
        EXPECT_FALSE(sameImage(row[0], row[1]));
    // Half-faded and fully shown must differ, which fails if the fade level has no effect on the
    // painting.
    EXPECT_FALSE(sameImage(cells[4][2], cells[4][3]));
    writePng(compose("DRAVIK  DIALOGUES AND OVERLAY", names, columns, cells, modern.look.getBoldTypeface(),
                     modern.look.getMediumTypeface()),
             "dravik-panels.png");
    // The shared timer is removed while this test's clock still exists, so that the next user
    // makes a new one.
    MeterTimer::deleteInstance();
}

TEST(Gallery, MetersAndStripHeadsAtSeveralLevels)
{
    viewstest::ScopedModernLook modern;
    utility::ManualAnimationClock clock;
    MeterTimer::deleteInstance(); // made again on this clock

    struct Column
    {
        const char* heading;
        float level;
        bool clip;
        // Ticks of silence fed after the level; at 40 ms each, 12 of them make 480 ms.
        int silentTicksAfter;
    };
    const Column columns[] = {{"SILENCE", -128.0f, false, 0}, {"-40 dB", -40.0f, false, 0},
                              {"-20 dB", -20.0f, false, 0},   {"-6 dB", -6.0f, false, 0},
                              {"+3 dB, CLIP", 3.0f, true, 0}, {"FALLING, PEAK HELD", -6.0f, false, 12}};
    // Paints at double size without a window, like the dialogues, to match the scale of compose.
    const auto snapshot = [](juce::Component& c) { return c.createComponentSnapshot(c.getLocalBounds(), true, 2.0f); };

    // Feeds a level every tick as the mixer's poll does, for over half a second so the peak
    // label shows it, then silence for the falling column.
    const auto run = [&clock](const std::function<void(float)>& feed, const Column& col)
    {
        // Fourteen ticks of 40 ms make 560 ms, just over the half second after which the peak
        // label follows.
        for (int t = 0; t < 14; ++t)
        {
            feed(col.level);
            clock.advance(40);
        }
        // The bar falls during these ticks, while the picture is still meant to show the held
        // peak. Columns with 0 silent ticks skip the loop.
        for (int t = 0; t < col.silentTicksAfter; ++t)
        {
            feed(-128.0f);
            clock.advance(40);
        }
    };

    // One entry for each row name further down; pictures and captions have to be added in step so
    // that they stay paired.
    std::vector<std::vector<juce::Image>> cells(6);
    std::vector<juce::StringArray> captions(6);
    for (auto& col : columns)
    {
        // New meters are made for each column, so no peak or clip of the column before it shows.
        MeterGroupComponent mono(1, {});
        mono.setSize(44, 262);
        run([&](float l) { mono.setLevel(0, l); }, col);
        mono.setIndicator(0, col.clip ? 2 : 1);
        cells[0].push_back(snapshot(mono));
        captions[0].add("label " + mono.getMeter(0)->getLevelLabel().getText());

        MeterGroupComponent stereo(2, {});
        stereo.setSize(66, 262);
        run(
            [&](float l)
            {
                stereo.setLevel(0, l);
                // The right meter gets 5 dB less, so a column at -6 dB feeds it -11.
                stereo.setLevel(1, l - 5.0f);
            },
            col);
        stereo.setIndicator(0, col.clip ? 2 : 1);
        cells[1].push_back(snapshot(stereo));
        captions[1].add(stereo.getMeter(0)->getLevelLabel().getText() + " / " +
                        stereo.getMeter(1)->getLevelLabel().getText());

        ModernMeterComponent master(1);
        master.setSize(200, 10);
        run([&](float l) { master.setLevel(l); }, col);
        cells[2].push_back(snapshot(master));
        // An empty caption keeps the row's captions aligned with its pictures.
        captions[2].add({});

        HistoryMeter history;
        history.setSize(200, 56);
        // A phrase that swells to the column's level and back, 60 columns long.
        for (int i = 0; i < 60; ++i)
        {
            // Half a sine wave: 0 at the start, 1 at i = 30 and near 0 again at the end.
            const float swell = std::sin((float) i / 60.0f * juce::MathConstants<float>::pi);
            // At a column level of -20 the phrase starts at -20 - 30 = -50 and peaks at -20 for i
            // = 30. The term i % 3 takes off 0, 1 or 2 dB in turn, which roughens the outline.
            // Silence stays at -128 throughout.
            history.level = col.level <= -128.0f ? -128.0f : col.level - 30.0f * (1.0f - swell) - (float) (i % 3);
            clock.advance(160);
        }
        cells[3].push_back(snapshot(history));
        captions[3].add({});
    }
    // The meters of the loop are gone by now, and the timer goes while the clock it was made on
    // still exists.
    MeterTimer::deleteInstance();

    // State 7 has no colour in the list given to the lamp below, so its picture shows how an
    // unknown state looks.
    const std::pair<int, const char*> ledStates[] = {{0, "STATE 0"}, {1, "STATE 1"}, {2, "STATE 2"}, {7, "UNKNOWN"}};
    for (auto [state, caption] : ledStates)
    {
        IndicatorLED led("Indicator LED Compoent",
                         {{0, juce::Colour(0xFFFA005A)}, {1, juce::Colour(0xFFFFA500)}, {2, juce::Colour(0xFF1BC388)}});
        led.setSize(30, 30);
        // Set directly, and painted by the snapshot that follows.
        led.state = state;
        cells[4].push_back(snapshot(led));
        captions[4].add(caption);
    }

    // The names are in the order of the colour indices, 0 for white to 4 for yellow.
    const char* colourNames[] = {"WHITE", "GREEN", "BLUE", "RED", "YELLOW"};
    for (int i = 0; i < 5; ++i)
    {
        ChannelIndicatorColour bar("Channel Colour", i);
        bar.setSize(90, 40);
        cells[5].push_back(snapshot(bar));
        captions[5].add(colourNames[i]);
    }
    {
        ChannelIndicatorColour bar("Channel Colour", 3);
        bar.setSize(90, 40);
        // Goes from index 3, red, to index 2, blue, with the animation switched on; the 100 ms
        // below stop it on the way, so the picture shows the change itself.
        bar.setColourIndex(2, true);
        clock.advance(100);
        cells[5].push_back(snapshot(bar));
        captions[5].add("RED TO BLUE, 100 MS");
    }

    // A meter at a higher level lights more of its bar than one at a lower level.
    const auto litRows = [](const juce::Image& image)
    {
        // Counts the bright pixels down the middle column of the picture. The scale of 2 applies
        // to all pictures alike and so does not affect the comparison.
        int lit = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            lit += image.getPixelAt(image.getWidth() / 2, y).getBrightness() > 0.25f ? 1 : 0;
        return lit;
    };
    // Compares each of the columns 1 to 4 with the one to its left, from silence up to +3 dB. The
    // falling column is left out because its bar is no longer at the level it was fed.
    for (int c = 1; c < 5; ++c)
        EXPECT_GT(litRows(cells[0][(size_t) c]), litRows(cells[0][(size_t) c - 1])) << columns[c].heading;
    // The labels show whole numbers without a unit or a plus sign, so +3 dB reads "3".
    EXPECT_EQ(captions[0][0], "label -128");
    EXPECT_EQ(captions[0][3], "label -6");
    EXPECT_EQ(captions[0][4], "label 3");

    juce::StringArray headings;
    for (auto& col : columns)
        headings.add(col.heading);
    // Six names for the six rows of cells, in the order in which they were filled above.
    const juce::StringArray names{
        "Strip meter: clip lamp, bar and peak label", "Strip meters of a stereo strip (right 5 dB lower)",
        "Master meter, horizontal (no peak hold)",    "History meter (a phrase swelling to the level)",
        "Indicator lamp of the system panel",         "Strip colour bar and its glow"};
    writePng(compose("DRAVIK  METERS AND STRIP HEADS", names, headings, cells, modern.look.getBoldTypeface(),
                     modern.look.getMediumTypeface(), captions),
             "dravik-meters.png");
}

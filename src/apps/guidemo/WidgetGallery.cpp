/*
 * Builds a catalogue of the kit's widgets: the constructor makes the children once, row by row,
 * and paint draws the bands, names and captions behind them. addRow reserves a vertical band and
 * returns its geometry, cell turns that geometry and a column into widget bounds, and rows keeps
 * the same data for paint. nextRowY is the running cursor that ties them together, so rows are
 * added from top to bottom and the final size is set after the last one. The last row leaves the
 * column grid and stores its own caption positions.
 */
#include "WidgetGallery.h"

#include "gui/BackgroundImage.h"
#include "gui/Button.h"
#include "gui/ClickableLabel.h"
#include "gui/MultiStateImage.h"
#include "gui/MultiStateKnob.h"
#include "gui/ResizableComponent.h"
#include "gui/ResourceLoader.h"
#include "gui/TextOnImageButton.h"
#include "gui/Theme.h"

namespace guidemo
{
namespace
{
// Folder handed to the widgets that take picture names rather than full paths; the gallery's base
// class is given the same path.
const juce::String images = "ui/default/common/images";

// One frame of a film strip whose name carries the frame size.
juce::Image frameOf(const juce::String& path, int frameSize, int index)
{
    // Frames are stacked from top to bottom, so frame n starts frameSize * n pixels down: frame 40
    // of a 105-pixel strip covers y 4200 to 4304.
    const auto strip = gui::ResourceLoader::loadImage(path);
    if (!strip.isValid())
        return {};
    // JUCE limits the area to the strip, so an index past the last frame gives a null image. The
    // result refers to the strip's pixels instead of copying them.
    return strip.getClippedImage({0, frameSize * index, frameSize, frameSize});
}

// A tooltip as the look draws it, held still for the gallery.
class TooltipSample : public juce::Component
{
public:
    // The tip takes its size from the look on construction, so that the gallery can centre it by
    // its width and height before anything is painted.
    explicit TooltipSample(const juce::String& tip) : text(tip)
    {
        auto& lf = gui::Theme::getInstance().getLookAndFeel();
        // Only the width and height of these bounds are used; the 1000 by 1000 area leaves the
        // look room to lay the text out, and the position it picks is dropped.
        setSize(lf.getTooltipBounds(text, {0, 0}, {0, 0, 1000, 1000}).getWidth(),
                lf.getTooltipBounds(text, {0, 0}, {0, 0, 1000, 1000}).getHeight());
    }
    void paint(juce::Graphics& g) override
    {
        gui::Theme::getInstance().getLookAndFeel().drawTooltip(g, text, getWidth(), getHeight());
    }

private:
    juce::String text;
};

// A small panel of the kit's parts, shown at full and at reduced size.
class SamplePanel : public gui::CompositeComponent
{
public:
    // The gallery makes two of these, one shown directly and one inside a ResizableComponent, so
    // both samples share one layout and differ only in scale.
    SamplePanel() : gui::CompositeComponent(images)
    {
        addChild<gui::BackgroundImage>(0, 0, getResourcePath("panel_background.png"));
        // The knob is a still picture: the child starts without a file and then receives one frame
        // cut from the strip.
        auto* knob = addChild<gui::BackgroundImage>(40, 8, juce::String());
        knob->setImage(frameOf(getResourcePath("large_knob_105x105.png"), 105, 40), true);
        addChild<gui::MultiStateKnob>(190, 48, images, juce::StringArray{"simu_on_up_off.png", "simu_on_up_on.png"},
                                      juce::StringArray{"simu_on_down_off.png", "simu_on_down_on.png"})
            ->setState(1, false);
        auto* lamp = addChild<gui::MultiStateImage>(258, 52, juce::StringArray{"on"}, getResourcePath("led.png"));
        lamp->setState("on");
        addChild<gui::Button>(300, 44, getResourcePath("nav_right.png"), false);
        // Comes after the last child, because the gallery reads the panel's width and height
        // straight after making it.
        resizeToFitChildren();
    }
};
} // namespace

// The variable row holds a copy of the latest band, and the cell calls below place widgets in it.
// A row's widgets must therefore be placed before the next addRow replaces it.
WidgetGallery::WidgetGallery() : gui::CompositeComponent("ui/default/common/images")
{
    auto& theme = gui::Theme::getInstance();

    // Buttons: three pictures, chosen by JUCE from the mouse state.
    auto row = addRow("Button", 44, {"normal", "mouse over", "pressed", "live"});
    // Columns 0 to 2 are still pictures, so that the hover and pressed looks can be seen without a
    // mouse; only column 3 holds a working button.
    for (int i = 0; i < 3; ++i)
        addChild<gui::BackgroundImage>(cell(row, i, 32, 32), "")
            ->setImage(
                getResourcePath(juce::StringArray{"nav_right.png", "nav_right_over.png", "nav_right_down.png"}[i]),
                false);
    auto* button = createChild<gui::Button>(getResourcePath("nav_right.png"), false);
    // The button is made without bounds, and its own size is fed to cell, so only the position has
    // to be set.
    button->setTopLeftPosition(cell(row, 3, button->getWidth(), button->getHeight()).getPosition());
    button->setTooltip("Next preset");

    // Text on a picture: the label sinks with the pressed picture and takes the accent.
    row = addRow("Text on image", 44, {"up", "mouse over", "down", "live"});
    // The three lists go by state: state 1 pairs the second picture with the second colour and an
    // offset of one pixel downwards.
    const juce::StringArray textStates{"text_button.png", "text_button_down.png"};
    const juce::Array<juce::Colour> textColours{juce::Colours::white, juce::Colour(0xffc9bde0)};
    const juce::Array<juce::Point<int>> textOffsets{juce::Point<int>(0, 0), juce::Point<int>(0, 1)};
    auto* up = createChild<gui::TextOnImageButton>(images, textStates, "SAVE PRESET",
                                                   juce::Rectangle<int>(0, 0, 140, 32), textColours, textOffsets);
    // Only the corner of the 140 by 34 cell is used. In column 0 the centre is x 240, so the
    // button starts at x 170, and in a row 44 high it starts 5 pixels below the row's top.
    up->setTopLeftPosition(cell(row, 0, 140, 34).getPosition());
    // This sample has the hover picture as its single state, so it needs no lists of colours and
    // offsets.
    auto* over = createChild<gui::TextOnImageButton>(images, juce::StringArray{"text_button_over.png"}, "SAVE PRESET",
                                                     juce::Rectangle<int>(0, 0, 140, 32));
    over->setTopLeftPosition(cell(row, 1, 140, 34).getPosition());
    auto* down = createChild<gui::TextOnImageButton>(images, textStates, "SAVE PRESET",
                                                     juce::Rectangle<int>(0, 0, 140, 32), textColours, textOffsets);
    // Puts the sample in its second state from code, as no click is there to do it.
    down->setState(1, false);
    down->setTopLeftPosition(cell(row, 2, 140, 34).getPosition());
    auto* live = createChild<gui::TextOnImageButton>(images, textStates, "SAVE PRESET",
                                                     juce::Rectangle<int>(0, 0, 140, 32), textColours, textOffsets);
    live->setTopLeftPosition(cell(row, 3, 140, 34).getPosition());

    // Check boxes: the look's tick-box pictures.
    row = addRow("Check box", 32, {"off", "on", "disabled", "live"});
    for (int i = 0; i < 3; ++i)
    {
        auto* box =
            addChild<juce::ToggleButton>(cell(row, i, 150, 24), juce::String(i == 2 ? "Disabled" : "Snap to grid"));
        // Only the middle box is ticked. The state is set without a notification, so no listener
        // hears of it as if the user had clicked.
        box->setToggleState(i == 1, juce::dontSendNotification);
        box->setEnabled(i != 2);
    }
    addChild<juce::ToggleButton>(cell(row, 3, 150, 24), juce::String("Show meters"));

    // The on/off switch: state pictures and, under the pointer, hover pictures.
    row = addRow("On/off switch", 36, {"off", "off, mouse over", "on", "live"});
    const juce::StringArray switchStates{"simu_on_up_off.png", "simu_on_up_on.png"};
    const juce::StringArray switchHovers{"simu_on_down_off.png", "simu_on_down_on.png"};
    addChild<gui::BackgroundImage>(cell(row, 0, 48, 26), getResourcePath("simu_on_up_off.png"));
    addChild<gui::BackgroundImage>(cell(row, 1, 48, 26), getResourcePath("simu_on_down_off.png"));
    addChild<gui::BackgroundImage>(cell(row, 2, 48, 26), getResourcePath("simu_on_up_on.png"));
    // The live switch gets both lists, with the state pictures and hover pictures in the same off,
    // on order.
    auto* toggle = createChild<gui::MultiStateKnob>(images, switchStates, switchHovers);
    toggle->setTopLeftPosition(cell(row, 3, toggle->getWidth(), toggle->getHeight()).getPosition());

    // A lamp: one picture per state name beside the base picture.
    row = addRow("State picture", 28, {"no state", "\"on\"", "\"alert\""});
    const juce::StringArray lampStates{"", "on", "alert"};
    for (int i = 0; i < 3; ++i)
    {
        // The lamps are made alike with both state names; only the state set on the next line
        // tells them apart.
        auto* lamp = createChild<gui::MultiStateImage>(juce::StringArray{"on", "alert"}, getResourcePath("led.png"));
        lamp->setState(lampStates[i]);
        lamp->setTopLeftPosition(cell(row, i, lamp->getWidth(), lamp->getHeight()).getPosition());
    }

    // Film strips: frames of the large and the small knob.
    row = addRow("Knob film strip", 112, {"frame 0 of 64", "frame 32", "frame 63", "small knob"});
    // With 64 frames the last index is 63. That frame starts at y 6615, so the strip has to be
    // 6720 pixels high to hold it whole.
    const int frames[] = {0, 32, 63};
    for (int i = 0; i < 3; ++i)
        addChild<gui::BackgroundImage>(cell(row, i, 105, 105), juce::String())
            ->setImage(frameOf(getResourcePath("large_knob_105x105.png"), 105, frames[i]), true);
    // Frame 44 of the small strip starts at y 3080. The frame size passed here must match the
    // strip, or the cut would straddle two frames.
    addChild<gui::BackgroundImage>(cell(row, 3, 70, 70), juce::String())
        ->setImage(frameOf(getResourcePath("small_knob_70x70.png"), 70, 44), true);

    // Links, a text editor and a tooltip in the look's colours.
    row = addRow("Text", 36, {"link", "clickable label", "text editor", "tooltip"});
    // Both labels receive an empty std::function, so no action is wired to them in the gallery.
    auto* link = addChild<gui::ClickableLabel>(cell(row, 0, 160, 24), juce::String("Create an account"),
                                               std::function<void()>(), true);
    link->setFont(theme.getFont().withHeight(15.0f).withStyle(juce::Font::underlined));
    auto* plain = addChild<gui::ClickableLabel>(cell(row, 1, 160, 24), juce::String("Forgot password?"),
                                                std::function<void()>(), false);
    plain->setFont(theme.getFont().withHeight(15.0f));
    // The string is the editor's component name, not its contents; the visible text comes from
    // setText.
    auto* editor = addChild<juce::TextEditor>(cell(row, 2, 150, 26), juce::String("email"));
    editor->setText("player@example.org");
    auto* tip = createChild<TooltipSample>("Drag to turn");
    tip->setTopLeftPosition(cell(row, 3, tip->getWidth(), tip->getHeight()).getPosition());

    // A panel shown at its own size and scaled by a resizable container.
    row = addRow("Scaled panel", 128, {"own size", "scaled to half"});
    auto* full = createChild<SamplePanel>();
    // Placed by hand instead of through cell: the panel has a child at x 300, so it is wider than
    // a 180-pixel column, and centring it in column 0 would push it over the row's name.
    full->setTopLeftPosition(labelWidth + 10, row.y + (row.height - full->getHeight()) / 2);
    auto* half = createChild<gui::ResizableComponent>(new SamplePanel());
    // The container gets half the panel's size by integer division, so an odd width or height
    // loses the half pixel.
    half->setSize(full->getWidth() / 2, full->getHeight() / 2);
    half->setTopLeftPosition(full->getRight() + 40, row.y + (row.height - half->getHeight()) / 2);
    // Written to the stored row, not to the local copy, because paint reads only rows. The two
    // centres replace the column centres, since these panels do not stand in columns.
    rows.getReference(rows.size() - 1).captionCentres = {full->getBounds().getCentreX(),
                                                         half->getBounds().getCentreX()};

    // Must come last, when nextRowY has passed every row. With the present rows it stands at 804,
    // which gives a gallery of 886 by 820 pixels; a row added above makes it taller without a
    // change here.
    setSize(labelWidth + columnWidth * 4 + 16, nextRowY + 16);
}

// Appends a band at the cursor and moves the cursor past it. The result is a copy, so a later
// change to it does not reach paint.
WidgetGallery::Row WidgetGallery::addRow(const juce::String& name, int height, const juce::StringArray& captions)
{
    // The first row starts at y 62, six pixels below the cursor's 56, which leaves room for the
    // band that paint draws from y - 6. The centres stay empty, so captions fall back to the
    // columns.
    Row row{name, nextRowY + 6, height, captions, {}};
    rows.add(row);
    // A 44-pixel row moves the cursor by 80, from 56 to 136. Its painted band ends at y 128, so 8
    // pixels stay free before the next one. Change the 18 here together with the margins in paint.
    nextRowY += height + captionHeight + 18;
    return row;
}

// Column 1 spans x 330 to 510, so a widget 140 wide starts at x 350. Nothing is clipped: a widget
// larger than the cell sticks out evenly on both sides.
juce::Rectangle<int> WidgetGallery::cell(const Row& row, int column, int width, int height) const
{
    const auto area = juce::Rectangle<int>(labelWidth + column * columnWidth, row.y, columnWidth, row.height);
    return juce::Rectangle<int>(width, height).withCentre(area.getCentre());
}

// JUCE paints a component before its children, so what is drawn here lies behind the widgets.
void WidgetGallery::paint(juce::Graphics& g)
{
    auto& theme = gui::Theme::getInstance();
    auto& lf = theme.getLookAndFeel();
    g.fillAll(lf.findColour(juce::ResizableWindow::backgroundColourId));

    g.setColour(juce::Colours::white);
    g.setFont(theme.getFont().withHeight(22.0f));
    g.drawText("Widget kit", 16, 10, 400, 28, juce::Justification::centredLeft);
    g.setColour(theme.getAccentColour());
    g.fillRect(16, 40, 48, 2);

    for (const auto& row : rows)
    {
        const int rowHeight = row.height + captionHeight;
        g.setColour(lf.findColour(juce::ResizableWindow::backgroundColourId).brighter(0.06f));
        g.fillRoundedRectangle(juce::Rectangle<int>(8, row.y - 6, getWidth() - 16, rowHeight + 10).toFloat(), 4.0f);
        g.setColour(juce::Colours::white.withAlpha(0.9f));
        g.setFont(theme.getFont().withHeight(15.0f));
        // The name is centred over the widgets and their captions together, so it sits slightly
        // below the middle of the widgets.
        g.drawText(row.name, 24, row.y, labelWidth - 24, rowHeight, juce::Justification::centredLeft);

        g.setColour(lf.findColour(juce::ComboBox::outlineColourId));
        g.setFont(theme.getFont().withHeight(12.0f));
        for (int i = 0; i < row.captions.size(); ++i)
        {
            // Without a stored centre for this caption the column's middle is used, for example
            // 240 for column 0. These terms must agree with cell, or captions drift from their
            // widgets.
            const int centre =
                i < row.captionCentres.size() ? row.captionCentres[i] : labelWidth + i * columnWidth + columnWidth / 2;
            // The caption box is one column wide around its centre and starts 2 pixels below the
            // widgets; a long caption is squeezed onto its single line.
            g.drawFittedText(row.captions[i], centre - columnWidth / 2, row.y + row.height + 2, columnWidth,
                             captionHeight - 4, juce::Justification::centred, 1);
        }
    }
}
} // namespace guidemo

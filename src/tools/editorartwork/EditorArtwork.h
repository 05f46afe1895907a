#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace artwork
{
// The editor's look as drawing rules: one palette (the look and feel's dark scheme and its
// purple accent), light from above, one corner radius and one stroke width for every
// picture. Every size is given at 1x and multiplied by the scale.
namespace palette
{
const juce::Colour window(0xff272727);
const juce::Colour widget(0xff2a2a2c);
const juce::Colour raised(0xff3b3b3f);
const juce::Colour highlight(0xff424242);
const juce::Colour outline(0xff8e989b);
const juce::Colour text(0xffffffff);
const juce::Colour accent(0xff746192);
const juce::Colour accentLight(0xffa48fc4);
const juce::Colour alert(0xffc4564a);
const juce::Colour shadow(0x99000000);
} // namespace palette

inline constexpr float pi = juce::MathConstants<float>::pi;
constexpr float cornerRadius = 4.0f;
constexpr float strokeWidth = 1.5f;

// What a picture is drawn with: the scale and the typeface of the interface font.
struct Context
{
    float scale = 1.0f;
    juce::Typeface::Ptr regular;
    juce::Typeface::Ptr bold;
    juce::Font font(float height, bool bold = false) const;
};

// A transparent picture of the size at 1x, drawn at the context's scale.
juce::Image canvas(const Context& c, int width, int height);

juce::ColourGradient vertical(juce::Colour top, juce::Colour bottom, juce::Rectangle<float> area);

// A rounded body lit from above: a soft shadow below it, a gradient fill, an outline and a
// thin highlight along the upper edge (or, for a pressed body, a shade along it).
void drawBody(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom,
              juce::Colour outlineColour, bool pressed, float scale);

// A button's three pictures: normal, under the pointer ("_over") and pressed ("_down").
enum class ButtonState
{
    normal,
    over,
    down
};

// A button's body in the state: raised, lit under the pointer, pushed in while pressed; and
// the colour of its icon or text.
void drawButtonBody(juce::Graphics& g, juce::Rectangle<float> area, ButtonState state, float scale);
juce::Colour buttonIconColour(ButtonState state);

using WriteImage = std::function<void(const juce::String& path, const juce::Image& image)>;

// The pictures of the boxes (frames, icons, button slices, social badges, navigator icons)
// in "dialogs/common", drawn at the context's scale.
void drawDialogs(const WriteImage& write, const Context& context);

// A knob's film strip of square frames, the value ring filling from the first frame to the
// last.
juce::Image knobStrip(const Context& context, int frameSize, int frames);

// A plate for panels: dark, lit from above, with an accent line along its top and screws.
juce::Image panelBackground(const Context& context, int width, int height);

// The unit's front panels of the simulation page (plates with their engraved captions,
// faders, switches, LEDs, tubes and screens), drawn at the context's scale.
void drawFrontPanels(const WriteImage& write, const Context& context);

// The unit's arcade rack: the stacked strips (tone, contour, distance, power amplifier) with
// their scales and compact knobs, and the mixer rack's input, preset-level and master-level
// modules with the VU meter's faces and needle, drawn at the context's scale.
void drawArcadePanels(const WriteImage& write, const Context& context);

// A unit's flight cases: the case, the mixer rack, the top panels with the preset display,
// screens, select and save buttons, the search field, the mixer strips and the trash.
void drawUnitPanels(const WriteImage& write, const Context& context);

// The user-IR views: the strips of the user-IR flight case's mixer rack and the pictures
// behind the user-IR page's waveforms.
void drawUserIRViews(const WriteImage& write, const Context& context);

// The pieces of the mixer rack's strips: a plate of 164 x 640 with its title, the screen's
// recess at (9, 46), the fader's track and scale captioned above it or, where a knob takes
// that place, below it, and an inset for the number (90, 430) and the keys (92, 493) and
// (92, 533) captioned below; the number in a round badge of 40 x 40;
// a key of 44 x 26 with its word, lit in its colour while on; the glass of 142 x 46, lit in
// the accent while on.
juce::Image stripPlate(const Context& context, const juce::String& title, const juce::String& insetCaption,
                       bool levelAbove);
juce::Image stripEngraving(const Context& context, int number);
juce::Image stripKey(const Context& context, const juce::String& word, juce::Colour onColour, bool on, bool hover);
juce::Image stripScreen(const Context& context, bool on);

// The microphone strips of the simulation flight case's mixer rack (plates with the knobs'
// captions, the front/rear switch, screens, keys and engraved numbers).
void drawMicStrips(const WriteImage& write, const Context& context);

// The cabinet pickers and the store shortcuts: the microphone selector's pictures, the
// cabinet menu's location icons, the cart buttons and the button that sends a cabinet to
// the unit.
void drawCabinetPickers(const WriteImage& write, const Context& context);

// The cabinet simulation view: the microphone stand's parts, the microphones and the arrows
// that step through the cabinets, in "simulation-mic-placement".
void drawSimulationViews(const WriteImage& write, const Context& context);
// The pictures of a cabinet whose own have not arrived ("default_front.png", "default_back.png",
// "default_thumbnail.png") into the folder of the resources' cabinet pictures.
bool drawPlaceholderCabinets(const juce::File& folder);

// The eight rooms of the reverb behind the mode pages, in "rooms", one size only (the pages'
// 2412 x 1357).
void drawRooms(const WriteImage& write);

// The units' fronts in the main window's rack, one per unit type (the embedded type per
// sub-type), and the plate of a unit that no longer answers, in "main-flightcase".
void drawRackUnits(const WriteImage& write, const Context& context);

// The main window's rack: rails with their holes, frame bars and blanking plates
// ("main-flightcase/rack_main.jpg"), drawn at the context's scale.
void drawMainRack(const WriteImage& write, const Context& context);

// Pieces shared by the panels: a level LED, the dark wells of unlit LEDs, a caption engraved
// in a plate, a recess for windows and a fader's film strip.
juce::Image levelLed(const Context& context, juce::Colour colour);
void drawLedWells(juce::Graphics& g, float x, float y, int count, float spacing, float scale);
void engraveText(juce::Graphics& g, const Context& context, const juce::String& text, float centreX, float y,
                 float height);
void drawRecess(juce::Graphics& g, juce::Rectangle<float> area, float scale);
juce::Image faderPicture(const Context& context, int frames, juce::Colour capColour);

// Writes every picture of the editor below the folder (the resources root); false with a
// message on the standard error when a file cannot be written.
bool drawAll(const juce::File& resourcesRoot, const Context& context);

// Copies the interface fonts from the folder of DejaVu fonts under the names the editor
// asks for.
bool copyFonts(const juce::File& resourcesRoot, const juce::File& fontFolder);

// Writes the image through a temporary file renamed into place: JPEG for a ".jpg" target,
// PNG otherwise.
bool writePng(const juce::Image& image, const juce::File& target);
} // namespace artwork

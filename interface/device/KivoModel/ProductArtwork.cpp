/*
 * Draws the product pictures in code instead of loading them: word marks are assembled as SVG text
 * from per-letter stroke outlines, and the icon is painted into an image and encoded as PNG. The
 * public functions keep each result in a function-local static, so the drawing runs once and
 * callers get references that stay valid.
 */
#include "KivoModel/ProductArtwork.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
// Letter outlines on a 56 x 100 cell, drawn as strokes of one width with square ends, so every
// glyph of a mark has the same weight.
const char* letterPath(char letter)
{
    switch (letter)
    {
        case 'D':
            return "M0,0 L26,0 Q56,0 56,30 L56,70 Q56,100 26,100 L0,100 Z";
        case 'R':
            return "M0,100 L0,0 L34,0 Q56,0 56,25 Q56,50 34,50 L0,50 M28,50 L56,100";
        case 'A':
            return "M0,100 L22,0 L34,0 L56,100 M10,64 L46,64";
        case 'V':
            return "M0,0 L22,100 L34,100 L56,0";
        case 'I':
            return "M28,0 L28,100";
        case 'K':
            return "M0,0 L0,100 M56,0 L6,58 M22,40 L56,100";
        case 'S':
            return "M56,14 Q50,0 28,0 Q0,0 0,25 Q0,50 28,50 Q56,50 56,75 Q56,100 28,100 Q6,100 0,86";
        case 'T':
            return "M0,0 L56,0 M28,0 L28,100";
        case 'O':
            return "M28,0 Q56,0 56,30 L56,70 Q56,100 28,100 Q0,100 0,70 L0,30 Q0,0 28,0 Z";
        default:
            // A letter without an outline, lower case included, yields an empty path and leaves a
            // blank cell in the word.
            return "";
    }
}

// A word in capitals across the 476 x 217 picture, with a thin rule below it.
std::string wordMark(const std::string& word)
{
    constexpr int cell = 56, gap = 20, top = 52;
    // Letters advance by 76 units and the word is centred: KIVO is 4 * 56 + 3 * 20 = 284 wide and
    // starts at 96, DRAVIK is 436 wide and starts at 20. Six letters are the most that fit, as a
    // seventh would make the width 512 and the start negative.
    const int width = (int) word.size() * cell + ((int) word.size() - 1) * gap;
    const int left = (476 - width) / 2;

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"476\" height=\"217\" "
                      "viewBox=\"0 0 476 217\">\n"
                      "<g fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"14\" stroke-linejoin=\"miter\" "
                      "stroke-linecap=\"square\">\n";
    for (size_t i = 0; i < word.size(); ++i)
        svg += "<path transform=\"translate(" + std::to_string(left + (int) i * (cell + gap)) + "," +
               std::to_string(top) + ")\" d=\"" + letterPath(word[i]) + "\"/>\n";
    svg += "</g>\n<rect x=\"" + std::to_string(left) + "\" y=\"182\" width=\"" + std::to_string(width) +
           "\" height=\"5\" fill=\"#FFFFFF\"/>\n</svg>\n";
    return svg;
}

juce::MemoryBlock makeIcon(int size)
{
    // Cleared to transparent, so the corners outside the rounded rectangle stay see-through.
    juce::Image image(juce::Image::ARGB, size, size, true);
    {
        // The inner scope ends the graphics context before the image is encoded, so all drawing
        // has reached the pixels by then.
        juce::Graphics g(image);
        const auto bounds = juce::Rectangle<float>(0.0f, 0.0f, (float) size, (float) size);
        const float corner = (float) size * 0.18f;
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff3a3f47), 0.0f, 0.0f, juce::Colour(0xff16181c), 0.0f,
                                               (float) size, false));
        g.fillRoundedRectangle(bounds, corner);

        // The same outline as the 'D' in letterPath, on the same 56 x 100 cell.
        juce::Path letter;
        letter.startNewSubPath(0.0f, 0.0f);
        letter.lineTo(26.0f, 0.0f);
        letter.quadraticTo(56.0f, 0.0f, 56.0f, 30.0f);
        letter.lineTo(56.0f, 70.0f);
        letter.quadraticTo(56.0f, 100.0f, 26.0f, 100.0f);
        letter.lineTo(0.0f, 100.0f);
        letter.closeSubPath();
        const auto area = bounds.reduced((float) size * 0.27f);
        // Keeps the proportions: at 512 the area is about 235 pixels square, so the letter becomes
        // about 235 high and 132 wide. Scaling before stroking keeps the line width in pixels of
        // the icon.
        letter.applyTransform(letter.getTransformToScaleToFit(area, true));
        g.setColour(juce::Colours::white);
        g.strokePath(letter, juce::PathStrokeType(juce::jmax(2.0f, (float) size * 0.07f), juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::square));
    }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}
} // namespace

namespace ProductArtwork
{
const std::string& familyLogoSvg()
{
    static const std::string svg = wordMark("KIVO");
    return svg;
}

const std::string& dravikWordMarkSvg()
{
    static const std::string svg = wordMark("DRAVIK");
    return svg;
}

const std::string& makerLogoSvg()
{
    static const std::string svg = wordMark("OSTRID");
    return svg;
}

const juce::MemoryBlock& dravikIconPng(int size)
{
    // The first call makes both icons, whichever size it asks for. Nothing is scaled to the
    // request: up to 32 gives the small one, and 48 already gives the 512 pixel one.
    static const juce::MemoryBlock large = makeIcon(512);
    static const juce::MemoryBlock small = makeIcon(32);
    return size <= 32 ? small : large;
}
} // namespace ProductArtwork

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

// The pictures and fonts built into the program (made by the build's artwork generator).
namespace EmbeddedData
{
struct File
{
    const char* name;
    const unsigned char* data;
    int size;
};

extern const File files[];
extern const int numFiles;

// The file of that name, or null.
const File* find(const juce::String& name);

// The picture of that name; an invalid image when there is none or it cannot be read.
juce::Image loadImage(const juce::String& name);

// The vector picture (SVG) of that name, or null.
std::unique_ptr<juce::Drawable> loadDrawable(const juce::String& name);

// A typeface made from the font file of that name, or null.
juce::Typeface::Ptr loadTypeface(const juce::String& name);
} // namespace EmbeddedData

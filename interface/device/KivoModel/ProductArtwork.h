#pragma once

#include <juce_core/juce_core.h>

#include <string>

// The pictures a product definition hands out as resources: vector word marks as SVG documents
// (white strokes, so views can recolour them) and the model's square PNG icons. Each is made once,
// on first use, and lives for the whole process.
namespace ProductArtwork
{
// The family's logo: an SVG document of 476 x 217 pixels.
const std::string& familyLogoSvg();
// The Dravik's word mark: an SVG document of 476 x 217 pixels.
const std::string& dravikWordMarkSvg();
// The maker's logo: an SVG document of 476 x 217 pixels.
const std::string& makerLogoSvg();
// The Dravik's icon as PNG data, size x size pixels (512 and 32 are the sizes in use).
const juce::MemoryBlock& dravikIconPng(int size);
} // namespace ProductArtwork

#pragma once

#include <juce_core/juce_core.h>

namespace gui
{
// Bounds for pictures that come from outside the application's resources (downloaded
// cabinet pictures, "file" and "http" URIs): a small file must not make the program
// allocate gigabytes while decoding it.
struct ImageDataLimits
{
    static constexpr size_t maximumDataSize = 16 * 1024 * 1024;
    static constexpr int maximumSide = 8192;
    static constexpr juce::int64 maximumPixels = 4096 * 4096;
};

// The width and height a PNG, JPEG or GIF declares in its header, read without decoding.
// False for data of another format or a header too short to hold them.
bool readDeclaredImageSize(const void* data, size_t size, int& width, int& height);

// Empty when the data may be decoded; otherwise why not (too large, unknown format,
// declared dimensions beyond the bounds).
juce::String checkImageData(const void* data, size_t size);
} // namespace gui

/*
 * Reads a picture's declared size straight from its header bytes and refuses data whose size,
 * format or dimensions are out of bounds. checkImageData tests the byte count, then calls
 * readDeclaredImageSize, which tries PNG, JPEG and GIF in turn. Each reader checks the length
 * before touching the bytes and writes width and height only on success.
 */
#include "gui/ImageDataCheck.h"

namespace gui
{
namespace
{
int bigEndian16(const juce::uint8* p)
{
    return (p[0] << 8) | p[1];
}

juce::int64 bigEndian32(const juce::uint8* p)
{
    // The first byte is widened before the shift because 0x80 << 24 does not fit an int.
    return ((juce::int64) p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

bool readPng(const juce::uint8* p, size_t size, int& width, int& height)
{
    static const juce::uint8 signature[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // 24 bytes cover the 8-byte signature, the chunk's length and type, and two 4-byte dimensions.
    if (size < 24 || memcmp(p, signature, sizeof(signature)) != 0 || memcmp(p + 12, "IHDR", 4) != 0)
        return false;
    const auto w = bigEndian32(p + 16), h = bigEndian32(p + 20);
    // Dimensions above the int range are capped, so 0xffffffff becomes 2147483647 rather than a
    // negative number.
    width = (int) juce::jmin<juce::int64>(w, std::numeric_limits<int>::max());
    height = (int) juce::jmin<juce::int64>(h, std::numeric_limits<int>::max());
    return true;
}

bool readGif(const juce::uint8* p, size_t size, int& width, int& height)
{
    if (size < 10 || memcmp(p, "GIF8", 4) != 0)
        return false;
    width = p[6] | (p[7] << 8);
    height = p[8] | (p[9] << 8);
    return true;
}

// Walks the JPEG segments up to the first start-of-frame marker, which holds the size.
bool readJpeg(const juce::uint8* p, size_t size, int& width, int& height)
{
    if (size < 4 || p[0] != 0xff || p[1] != 0xd8)
        return false;
    size_t pos = 2;
    while (pos + 4 <= size)
    {
        if (p[pos] != 0xff)
            return false;
        const int marker = p[pos + 1];
        if (marker == 0xff) // fill byte
        {
            ++pos;
            continue;
        }
        // These markers stand alone, with no length field to skip.
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
        {
            pos += 2;
            continue;
        }
        const size_t length = (size_t) bigEndian16(p + pos + 2);
        if (length < 2)
            return false;
        // 0xc4, 0xc8 and 0xcc lie in the range but are not frame headers.
        const bool startOfFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame)
        {
            // Marker, length, precision, height and width take 2 + 2 + 1 + 2 + 2 bytes.
            if (pos + 9 > size)
                return false;
            height = bigEndian16(p + pos + 5);
            width = bigEndian16(p + pos + 7);
            return true;
        }
        if (marker == 0xd9 || marker == 0xda) // end of image or scan data before any frame header
            return false;
        // The length counts its own two bytes but not the marker's two.
        pos += 2 + length;
    }
    return false;
}
} // namespace

bool readDeclaredImageSize(const void* data, size_t size, int& width, int& height)
{
    if (data == nullptr)
        return false;
    const auto* p = static_cast<const juce::uint8*>(data);
    return readPng(p, size, width, height) || readJpeg(p, size, width, height) || readGif(p, size, width, height);
}

juce::String checkImageData(const void* data, size_t size)
{
    if (size > ImageDataLimits::maximumDataSize)
        return "the picture's data of " + juce::String((juce::int64) size) + " bytes is larger than " +
               juce::String((juce::int64) ImageDataLimits::maximumDataSize);
    int width = 0, height = 0;
    if (!readDeclaredImageSize(data, size, width, height))
        return "the data is no PNG, JPEG or GIF picture";
    // The product is taken in 64 bits; 8192 x 8192 passes the side test but exceeds 16777216
    // pixels.
    if (width <= 0 || height <= 0 || width > ImageDataLimits::maximumSide || height > ImageDataLimits::maximumSide ||
        (juce::int64) width * height > ImageDataLimits::maximumPixels)
        return "the picture declares " + juce::String(width) + " x " + juce::String(height) + " pixels";
    return {};
}
} // namespace gui

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim
{
// Makes valid cabinet files for tests and for the web-service stand-in: the zlib stream of a
// "CalvoraVaz" document with the cabinet's values, microphones, description, pictures (small
// PNG images drawn from the cabinet's colour) and an impulse set of 64 decaying responses.
// Everything follows from the description, so the same description gives the same bytes.
struct CabinetFileDescription
{
    std::string name = "Generated 4x12";
    int version = 2;
    int heightInCm = 76;
    int heightInPx = 480;
    int yOffset = 12;
    float micX = 210.5f, micY = 180.25f;
    float micBackX = 200.0f, micBackY = 170.0f;
    int open = 0;
    std::string studio = "Studio A";
    int onSale = 1;
    std::string date = "2024-03-01T10:00:00.000Z";
    int instrument = 0;
    int size = 6;
    std::vector<std::string> microphones{"D7", "K9"};
    std::string description = "A generated cabinet";
    std::uint32_t colour = 0x6a4a3a; // of the pictures
    std::uint32_t seed = 1;          // of the impulse responses
    bool withPictures = true;
    // The pictures written when withPictures is set, and the size of the front and back ones
    // (the thumbnail is a quarter of it, the "Image_c" picture half).
    std::vector<std::string> pictureTags{"Image", "Image_b", "Image_t", "Image_c"};
    int pictureWidth = 64, pictureHeight = 48;
    // Pictures shaped like the cabinet: the front and back pictures show a box on a transparent
    // canvas, its sides cabinetMargin canvas pixels in from the canvas edges (the canvas is
    // 341 x 360, mapped onto the picture's size), its bottom on the floor row yOffset, its top
    // at cabinetTop, with the speaker drawn round the front (micX, micY) or rear point.
    bool cabinetShape = false;
    int cabinetMargin = 40;
    int cabinetTop = 30;
    bool withLusk = true;
};

// Where the box of a cabinet-shaped picture lies, in canvas pixels (341 x 360).
struct CabinetShape
{
    int margin = 40, top = 30, floorRow = 340;
    float speakerX = 170.0f, speakerY = 180.0f;
};

struct CabinetFileGenerator
{
    // Bytes of the impulse set: a 216-byte header holding the name from byte 2, then 64
    // responses of 5,980 samples of 24 bits (little-endian two's complement).
    static constexpr std::size_t impulseSetSize = 1148376;
    static std::vector<unsigned char> makeImpulseSet(const std::string& name, std::uint32_t seed);

    // A PNG image of the size, filled with a vertical gradient of the colour.
    static std::vector<unsigned char> makePng(int width, int height, std::uint32_t colour);

    // An RGBA PNG picture of the size: a cabinet box of the colour on a transparent canvas
    // (alpha 0 around it, 255 on it) with a grille and a speaker, placed by the shape.
    static std::vector<unsigned char> makeCabinetPng(int width, int height, std::uint32_t colour,
                                                     const CabinetShape& shape);

    // The document's text.
    static std::string makeDocument(const CabinetFileDescription& description);
    // The file: the document's UTF-8 bytes as one zlib stream.
    static std::string makeFile(const CabinetFileDescription& description);
    // Any text as one zlib stream (for broken documents).
    static std::string compress(const std::string& text);

    static std::string toHex(const std::vector<unsigned char>& bytes);
};
} // namespace sim

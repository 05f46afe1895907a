/*
 * Builds cabinet files from a description, with generated pictures and impulse responses in place
 * of real ones. makeFile has makeDocument write the XML, into which the PNG pictures and the
 * impulse set go as hex text, and then compresses the whole as one zlib stream. The PNG writers
 * assemble their chunks by hand and share the zlib helper with that last step. The content is
 * computed without randomness, so the same description gives the same document.
 */
#include "cabinets/CabinetFileGenerator.h"

#include <algorithm>

#include <zlib.h>

#include <cmath>
#include <sstream>

namespace sim
{
namespace
{
// PNG stores its numbers with the highest byte first: 341 becomes 00 00 01 55.
void putBigEndian(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back((unsigned char) (value >> shift));
}

// The length counts the data alone, whereas the checksum covers the type and the data; that is why
// the two are joined in body first. The type must have four characters.
void addChunk(std::vector<unsigned char>& png, const char* type, const std::vector<unsigned char>& data)
{
    putBigEndian(png, (std::uint32_t) data.size());
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    putBigEndian(png, (std::uint32_t) crc32(0, body.data(), (uInt) body.size()));
}

// Gives a complete zlib stream, the form PNG requires in IDAT. The buffer starts at zlib's
// worst-case size and is cut to the length actually written. A failure gives an empty vector.
std::vector<unsigned char> deflate(const unsigned char* data, std::size_t size)
{
    uLongf length = compressBound((uLong) size);
    std::vector<unsigned char> out(length);
    if (::compress2(out.data(), &length, data, (uLong) size, Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

// Works character by character, so the ampersands it inserts are not escaped again. Apostrophes
// can stay because the attributes are written in double quotes.
std::string escape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}
} // namespace

// The set holds 64 responses of 5980 samples, 3 bytes each, after 216 leading bytes: 1148376 bytes
// in all, which impulseSetSize must cover.
std::vector<unsigned char> CabinetFileGenerator::makeImpulseSet(const std::string& name, std::uint32_t seed)
{
    std::vector<unsigned char> set(impulseSetSize, 0);
    // The name fills bytes 2 to 214 at most, so a longer one is cut after 213 characters and byte
    // 215 stays zero ahead of the samples.
    for (std::size_t i = 0; i < name.size() && i + 2 < 215; ++i)
        set[2 + i] = (unsigned char) name[i];
    constexpr int responses = 64, samples = 5980;
    for (int r = 0; r < responses; ++r)
    {
        // A decaying resonance that differs per response and seed, with a little delay.
        const double frequency = 0.01 + 0.002 * ((r + seed) % 17);
        // The remainders repeat after 17, 5 and 9 responses, which have no common factor, so with
        // a small seed no two of the 64 share frequency, decay and delay.
        const double decay = 0.002 + 0.0005 * ((r * 7 + seed) % 5);
        const int delay = 4 + (int) ((r + seed) % 9);
        for (int s = 0; s < samples; ++s)
        {
            const double t = s - delay;
            const double v = t < 0 ? 0.0 : std::exp(-decay * t) * std::sin(2.0 * M_PI * frequency * t + 0.3);
            // Scaled to 0.8 of the largest signed 24-bit value, so the result fits in three bytes
            // without clipping.
            const auto sample = (std::int32_t) std::lround(v * 0.8 * 8388607.0);
            // Response 1 begins at 216 + 5980 * 3 = 18156. The sample's lowest byte goes first, so
            // -2 is stored as fe ff ff.
            const auto offset = 216 + (std::size_t) r * samples * 3 + (std::size_t) s * 3;
            set[offset] = (unsigned char) (sample & 0xff);
            set[offset + 1] = (unsigned char) ((sample >> 8) & 0xff);
            set[offset + 2] = (unsigned char) ((sample >> 16) & 0xff);
        }
    }
    return set;
}

std::vector<unsigned char> CabinetFileGenerator::makePng(int width, int height, std::uint32_t colour)
{
    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    putBigEndian(header, (std::uint32_t) width);
    putBigEndian(header, (std::uint32_t) height);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB
    addChunk(png, "IHDR", header);

    std::vector<unsigned char> rows;
    for (int y = 0; y < height; ++y)
    {
        rows.push_back(0); // no filter
        // Brightness falls from 1.0 in the top row to 0.6 in the bottom one; the lower bound of 1
        // avoids dividing by zero for a single row. A colour part of 128 gives 148 at the top, and
        // 255 is held at 255.
        const double light = 0.6 + 0.4 * (1.0 - (double) y / std::max(1, height - 1));
        for (int x = 0; x < width; ++x)
            for (int shift = 16; shift >= 0; shift -= 8)
                rows.push_back((unsigned char) std::min(255.0, ((colour >> shift) & 0xff) * light + 20.0));
    }
    addChunk(png, "IDAT", deflate(rows.data(), rows.size()));
    addChunk(png, "IEND", {});
    return png;
}

std::vector<unsigned char> CabinetFileGenerator::makeCabinetPng(int width, int height, std::uint32_t colour,
                                                                const CabinetShape& shape)
{
    std::vector<unsigned char> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    putBigEndian(header, (std::uint32_t) width);
    putBigEndian(header, (std::uint32_t) height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA
    addChunk(png, "IHDR", header);

    // Canvas coordinates of each picture pixel's centre.
    const double sx = 341.0 / std::max(1, width), sy = 360.0 / std::max(1, height);
    // These edges are in canvas units of 341 by 360, not in pixels, so a picture of another size
    // shows the same cabinet scaled.
    const double left = shape.margin, right = 341.0 - shape.margin, top = shape.top, bottom = shape.floorRow;
    // The speaker fits inside the frame round its point.
    const double room =
        std::min({shape.speakerX - left, right - shape.speakerX, shape.speakerY - top, bottom - shape.speakerY}) - 14.0;
    // The radius is 0.28 of the shorter side, limited by the room and never below 8. With margin
    // 20, top 30, floor 330 and the speaker at 170, 180, the sides are 301 and 300 and the room is
    // 136, so the radius is 84.
    const double radius = std::max(8.0, std::min(std::min(right - left, bottom - top) * 0.28, room));
    std::vector<unsigned char> rows;
    rows.reserve((std::size_t) height * ((std::size_t) width * 4 + 1));
    for (int y = 0; y < height; ++y)
    {
        rows.push_back(0); // no filter
        const double cy = (y + 0.5) * sy;
        for (int x = 0; x < width; ++x)
        {
            const double cx = (x + 0.5) * sx;
            // Outside the cabinet the pixel is fully transparent, so only the cabinet shows on the
            // canvas.
            if (cx < left || cx >= right || cy < top || cy >= bottom)
            {
                rows.insert(rows.end(), {0, 0, 0, 0});
                continue;
            }
            // The wooden frame, lit from above; inside it the darker grille cloth; on the cloth
            // the speaker: a ring, its cone and a dust cap.
            double light = 0.55 + 0.45 * (1.0 - (cy - top) / std::max(1.0, bottom - top));
            const double frame = std::min({cx - left, right - cx, cy - top, bottom - cy});
            if (frame >= 12.0)
            {
                // The cloth is a faint chequer of squares two picture pixels wide, so its pattern
                // does not scale with the cabinet.
                light *= 0.45 + (((x / 2) + (y / 2)) % 2) * 0.04;
                const double d = std::hypot(cx - shape.speakerX, cy - shape.speakerY);
                // Replaces the cloth's light instead of multiplying it, so the speaker has no
                // top-to-bottom shading. The frame test above comes first, so a speaker near an
                // edge is cut off by the wood.
                if (d < radius)
                    light = d > radius * 0.9 ? 0.85 : d < radius * 0.25 ? 0.7 : 0.25 + 0.2 * d / radius;
            }
            for (int shift = 16; shift >= 0; shift -= 8)
                rows.push_back((unsigned char) std::min(255.0, ((colour >> shift) & 0xff) * light + 18.0));
            rows.push_back(255);
        }
    }
    addChunk(png, "IDAT", deflate(rows.data(), rows.size()));
    addChunk(png, "IEND", {});
    return png;
}

// Two upper-case digits per byte, high half first, so the text is twice as long as the data.
std::string CabinetFileGenerator::toHex(const std::vector<unsigned char>& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (auto b : bytes)
    {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

std::string CabinetFileGenerator::makeDocument(const CabinetFileDescription& d)
{
    std::ostringstream xml;
    // Keeps the program's global locale from putting decimal commas or digit grouping into the
    // numbers.
    xml.imbue(std::locale::classic());
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<CalvoraVaz Version=\"" << d.version << "\" HauteurCm=\"" << d.heightInCm << "\" Hauteur=\"" << d.heightInPx
        << "\" OffsetY=\"" << d.yOffset << "\" CrdMicX=\"" << d.micX << "\" CrdMicY=\"" << d.micY << "\" CrdMicX_b=\""
        << d.micBackX << "\" CrdMicY_b=\"" << d.micBackY << "\" Open=\"" << d.open << "\" Studio=\"" << escape(d.studio)
        << "\" onSale=\"" << d.onSale << "\" Date=\"" << d.date << "\" Instrument=\"" << d.instrument << "\" Size=\""
        << d.size << "\">\n";
    xml << "<mics>";
    for (const auto& mic : d.microphones)
        xml << "<mic name=\"" << escape(mic) << "\"/>";
    xml << "</mics>\n<VazDsc>" << escape(d.description) << "</VazDsc>\n";
    if (d.withPictures)
    {
        // Pictures are written in this order, whatever the order of pictureTags. At 341 by 360,
        // Image_t is 85 by 90 and Image_c 170 by 180; the lower bound of 1 keeps tiny pictures
        // from losing a side.
        const struct
        {
            const char* tag;
            int width, height;
        } pictures[] = {{"Image", d.pictureWidth, d.pictureHeight},
                        {"Image_b", d.pictureWidth, d.pictureHeight},
                        {"Image_t", std::max(1, d.pictureWidth / 4), std::max(1, d.pictureHeight / 4)},
                        {"Image_c", std::max(1, d.pictureWidth / 2), std::max(1, d.pictureHeight / 2)}};
        for (const auto& p : pictures)
        {
            if (std::find(d.pictureTags.begin(), d.pictureTags.end(), p.tag) == d.pictureTags.end())
                continue;
            const bool back = std::string(p.tag) == "Image_b";
            // The microphone point serves as the speaker's centre, and yOffset as the cabinet's
            // lower edge. Only Image_b uses the back point.
            const CabinetShape shape{d.cabinetMargin, d.cabinetTop, d.yOffset, back ? d.micBackX : d.micX,
                                     back ? d.micBackY : d.micY};
            const auto picture = d.cabinetShape ? makeCabinetPng(p.width, p.height, d.colour, shape)
                                                : makePng(p.width, p.height, d.colour);
            xml << "<" << p.tag << " Data=\"" << toHex(picture) << "\"/>\n";
        }
    }
    if (d.withLusk)
        xml << "<Lusk Data=\"" << toHex(makeImpulseSet(d.name, d.seed)) << "\"/>\n";
    xml << "</CalvoraVaz>\n";
    return xml.str();
}

// If zlib fails, the result is an empty string.
std::string CabinetFileGenerator::compress(const std::string& text)
{
    const auto bytes = deflate(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return std::string(bytes.begin(), bytes.end());
}

std::string CabinetFileGenerator::makeFile(const CabinetFileDescription& description)
{
    return compress(makeDocument(description));
}
} // namespace sim

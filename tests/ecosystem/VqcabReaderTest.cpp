/*
 * Feeds generated and hand-written cabinet documents to the reader and checks the cabinet,
 * pictures, metadata and log that come out. The first fixture wraps short XML in a CalvoraVaz
 * root, compresses it and keeps the log of the latest reading for the test to look at. The second
 * reads one compressed document three times, with no long values taken out, at the default minimum
 * length and at a minimum of 2 digits, and expects equal outcomes, with the first of the three as
 * the yardstick. Both hold a ReferenceServices member for the length of a test, and expected
 * microphones are looked up through it.
 */
#include "ReferenceServices.h"

#include "cabinets/CabinetFileGenerator.h"
#include "common/Compression.h"
#include "common/TextConversions.h"
#include "common/XmlParser.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/ElidedHexDocument.h"
#include "ecosystem/VqcabReader.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace
{
using ecosystem::Cabinet;
using ecosystem::VqcabReader;

// Copies by length and not up to a terminator, so zero bytes inside the string are kept and the
// block no longer depends on the string.
juce::MemoryBlock block(const std::string& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

// The reader takes compressed input, so hand-written XML has to pass through here first; raw text
// is refused, as the "not compressed" case shows.
juce::MemoryBlock zipped(const std::string& xml)
{
    return block(sim::CabinetFileGenerator::compress(xml));
}

// One reader serves every read() of a test, so an accepted document may follow a refused one
// through the same object.
class VqcabReading : public ::testing::Test
{
protected:
    // Reads a document made of the root's attributes and children; the log goes to `logged`.
    std::unique_ptr<Cabinet> read(const std::string& attributes, const std::string& children = {})
    {
        // The capture must be open before the reading starts, and its text is copied to `logged`
        // before the capture ends with this function.
        testsupport::LogCapture log;
        // Attributes and children are pasted in unescaped, so callers write XML text: a
        // description holding "&" is passed as "&amp;".
        auto cabinet = reader.createCabinet(zipped("<CalvoraVaz " + attributes + ">" + children + "</CalvoraVaz>"));
        logged = log.text();
        return cabinet;
    }

    // Declared before the reader, so it is built first and destroyed last.
    ecosystemtest::ReferenceServices services;
    VqcabReader reader;
    // Overwritten by each read(), so a test has to check it before it reads the next document.
    juce::String logged;
};

// The values expected here are the generator's defaults for a description nobody has changed; a
// new default in CabinetFileDescription needs a new number here.
TEST_F(VqcabReading, AGeneratedFileFillsTheCabinet)
{
    sim::CabinetFileDescription description;
    auto cabinet = reader.createCabinet(block(sim::CabinetFileGenerator::makeFile(description)));
    // Stops the test on null, because the lines below dereference the cabinet.
    ASSERT_NE(nullptr, cabinet);
    EXPECT_EQ(76, cabinet->heightInCm.getValue());
    EXPECT_EQ(480, cabinet->heightInPx.getValue());
    EXPECT_EQ(12, cabinet->yOffset.getValue());
    EXPECT_EQ(juce::Point<float>(210.5f, 180.25f), cabinet->micPosition.getValue());
    EXPECT_EQ(juce::Point<float>(200.0f, 170.0f), cabinet->micBackPosition.getValue());
    EXPECT_EQ(Cabinet::Closed, cabinet->backType.getValue());
    EXPECT_EQ(juce::String("Studio A"), cabinet->studio.getValue());
    EXPECT_TRUE(cabinet->onSale.getValue());
    EXPECT_EQ(juce::Time::fromISO8601("2024-03-01T10:00:00.000Z"), cabinet->date.getValue());
    // The default description leads to no update time, and the value then stays undefined instead
    // of holding some default time. With an InfDate attribute it is filled, as
    // AttributesTakeTheirDefaults shows.
    EXPECT_FALSE(cabinet->lastUpdate.isDefined());
    ASSERT_NE(nullptr, cabinet->instrument.getValue());
    EXPECT_EQ(juce::String("Guitar"), cabinet->instrument.getValue()->getName());
    ASSERT_NE(nullptr, cabinet->size.getValue());
    EXPECT_EQ(juce::String("4x12"), cabinet->size.getValue()->getName());
    // The elements are compared as pointers and in order: the cabinet has to refer to the
    // service's own microphones 0 and 3. The extra parentheses keep the macro from splitting its
    // argument at the commas inside the braces.
    EXPECT_EQ(
        (Cabinet::MicrophoneList{services.microphones.getMicrophoneById(0), services.microphones.getMicrophoneById(3)}),
        cabinet->microphones.getValue());
    EXPECT_EQ(juce::String("A generated cabinet"), cabinet->description.getValue());

    for (const auto& tag : reader.getDataTags())
        EXPECT_TRUE(reader.hasImage(tag)) << tag;
    // The expected picture is made a second time from the same size and colour, so the byte
    // comparison relies on makePng giving the same bytes for the same input.
    const auto png = sim::CabinetFileGenerator::makePng(64, 48, description.colour);
    EXPECT_EQ(juce::MemoryBlock(png.data(), png.size()), reader.getImage("Image"));
    // Impulse data is fetched through getImage like the pictures, under its own tag.
    EXPECT_EQ(sim::CabinetFileGenerator::impulseSetSize, reader.getImage("Lusk").getSize());
}

// Metadata is the document without the first element of each data tag, compressed again, so it can
// go back into a reader as a file of its own.
TEST_F(VqcabReading, MetadataHasNoDataElementsAndReadsAgain)
{
    sim::CabinetFileDescription description;
    // The complete file and the edited document come from one description. The file is needed at
    // the end, to show that impulse data missing from the metadata is still found in the full
    // file.
    const auto file = sim::CabinetFileGenerator::makeFile(description);
    auto document = sim::CabinetFileGenerator::makeDocument(description);
    // A second "Image" stays: only the first of each is removed.
    document.insert(document.find("</CalvoraVaz>"), "<Image Data=\"00\"/>");
    // updateCabinet fills a cabinet the caller owns, which is kept here to compare with the one
    // read back from the metadata.
    Cabinet cabinet;
    ASSERT_TRUE(reader.updateCabinet(cabinet, zipped(document)));
    juce::MemoryBlock metadata;
    reader.getMetadata(metadata);

    juce::MemoryBlock text;
    ASSERT_TRUE(common::decompress(metadata, text));
    // The zero byte is counted in the block's size, so it sits at the last index and not behind
    // it.
    EXPECT_EQ(0, text[text.getSize() - 1]) << "the text ends with one zero byte";
    const auto xml = common::toString(text);
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << xml.substring(0, 80);
    // Plain "Image" is left out of this list because the second one, added above, has to survive.
    // Searching for "<" plus the name finds an element whatever attributes follow it.
    for (const char* gone : {"Image_b", "Image_t", "Image_c", "Lusk"})
        EXPECT_FALSE(xml.contains(juce::String("<") + gone)) << gone;
    // The blank after the name keeps tags such as "<Image_b" from matching.
    EXPECT_EQ(1, xml.indexOf("<Image ") >= 0 ? 1 : 0);
    EXPECT_TRUE(xml.contains("<Image Data=\"00\"/>"));

    // A fresh reader, so nothing kept from the first reading can stand in for what the metadata
    // lacks.
    VqcabReader again;
    testsupport::LogCapture log;
    auto reread = again.createCabinet(metadata);
    ASSERT_NE(nullptr, reread);
    EXPECT_EQ(cabinet.heightInPx.getValue(), reread->heightInPx.getValue());
    EXPECT_EQ(cabinet.description.getValue(), reread->description.getValue());
    // extractLusk works on the block it is given and not on what was read last: the same reader
    // finds nothing in the metadata and, two lines on, the full set in the complete file.
    EXPECT_TRUE(again.extractLusk(metadata).isEmpty());
    EXPECT_TRUE(log.text().contains("File doesn't contain Lusk data")) << log.text();
    EXPECT_EQ(sim::CabinetFileGenerator::impulseSetSize, again.extractLusk(block(file)).getSize());
}

// Versions from 2 up are accepted. The number is taken from the start of the text, so "3x" passes,
// while "abc" ends as the same -1 as a missing attribute and is refused.
TEST_F(VqcabReading, VersionsAndRootTag)
{
    struct Case
    {
        std::string attributes;
        bool accepted;
        // Null where no particular log text is expected, which is so for the accepted versions.
        const char* logged;
    };
    const Case cases[] = {
        {"Version=\"2\"", true, nullptr},
        {"Version=\"3x\"", true, nullptr},
        {"Version=\"1\"", false, "Unsupported vqcab version:1"},
        {"Version=\"0\"", false, "Unsupported vqcab version:0"},
        {"", false, "Unsupported vqcab version:-1"},
        {"Version=\"abc\"", false, "Unsupported vqcab version:-1"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.accepted, read(c.attributes) != nullptr) << c.attributes;
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(logged.contains(c.logged)) << c.attributes << logged;
        }
    }

    // Both documents are read under one capture and their results kept in flags, so the log can be
    // searched for the messages of both at once. The root's tag is compared with its capitals:
    // "calvoraVaz" is refused although only the first letter differs.
    testsupport::LogCapture log;
    const bool otherCase = reader.createCabinet(zipped("<calvoraVaz Version=\"2\"/>")) == nullptr;
    const bool broken = reader.createCabinet(zipped("just text, no element")) == nullptr;
    log.text();
    EXPECT_TRUE(otherCase);
    EXPECT_TRUE(broken);
    EXPECT_TRUE(log.text().contains("Fail to parse cabinet data, invalid tag name:calvoraVaz") &&
                log.text().contains("Fail to parse cabinet data:") && log.text().contains("Invalid vqcab format"))
        << log.text();
}

// Covers three kinds of input: attributes that are missing, attributes whose text has no meaning,
// and references to things the services don't know.
TEST_F(VqcabReading, AttributesTakeTheirDefaults)
{
    // The version is the one attribute a cabinet can't do without, so this is the smallest
    // accepted document.
    auto bare = read("Version=\"2\"");
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(-1, bare->heightInCm.getValue());
    EXPECT_EQ(juce::Point<float>(-1.0f, -1.0f), bare->micPosition.getValue());
    EXPECT_EQ(Cabinet::Closed, bare->backType.getValue());
    // A missing onSale counts as on sale; a cabinet is off sale only when the attribute says so.
    EXPECT_TRUE(bare->onSale.getValue());
    EXPECT_EQ(juce::Time(), bare->date.getValue());
    EXPECT_EQ(nullptr, bare->instrument.getValue());
    EXPECT_EQ(nullptr, bare->size.getValue());
    EXPECT_TRUE(bare->microphones.getValue().empty());
    EXPECT_TRUE(bare->description.getValue().isEmpty());

    // 0 and -1 both mean closed and 1 means open, while another number such as 5 gives
    // UndefinedBack. Text without a number, like "x", ends as closed, just as a missing attribute
    // does.
    const std::pair<const char*, int> backs[] = {{"-1", Cabinet::Closed},
                                                 {"0", Cabinet::Closed},
                                                 {"1", Cabinet::Open},
                                                 {"5", Cabinet::UndefinedBack},
                                                 {"x", Cabinet::Closed}};
    for (const auto& [open, expected] : backs)
        EXPECT_EQ(expected, read(std::string("Version=\"2\" Open=\"") + open + "\"")->backType.getValue()) << open;

    // The text is not read as "any number but zero": "2" is false, while "yes" is true.
    const std::pair<const char*, bool> sales[] = {{"1", true}, {"yes", true}, {"0", false}, {"2", false}};
    for (const auto& [onSale, expected] : sales)
        EXPECT_EQ(expected, read(std::string("Version=\"2\" onSale=\"") + onSale + "\"")->onSale.getValue()) << onSale;

    // The child tags are written in unusual capitals on purpose: MICS, Mic and vazdsc are still
    // found, unlike a root tag with a wrong capital. The blank before 4.5 is skipped when the
    // number is read.
    auto other =
        read("Version=\"2\" Instrument=\"7\" Size=\"99\" InfDate=\"2023-01-02T03:04:05.000Z\" CrdMicX=\" 4.5\"",
             "<MICS><Mic name=\"COND9\"/><mic name=\"unknown\"/><mic/></MICS><vazdsc>Text &amp; more</vazdsc>");
    ASSERT_NE(nullptr, other);
    ASSERT_NE(nullptr, other->instrument.getValue());
    // An unknown instrument and an unknown size end differently: instrument 7 gives an object with
    // the id -1, size 99 gives null. Code that uses the size has to be ready for null.
    EXPECT_EQ(-1, other->instrument.getValue()->getId()) << "an unknown instrument is the undefined one";
    EXPECT_EQ(nullptr, other->size.getValue());
    EXPECT_EQ(juce::Time::fromISO8601("2023-01-02T03:04:05.000Z"), other->lastUpdate.getValue());
    // Each coordinate takes its default by itself: x is given as 4.5, y is missing and becomes -1.
    EXPECT_EQ(juce::Point<float>(4.5f, -1.0f), other->micPosition.getValue());
    // An unknown name and a missing name each keep their place as null, so the list has one entry
    // for each mic element: COND9 is microphone 3, followed by two nulls.
    EXPECT_EQ((Cabinet::MicrophoneList{services.microphones.getMicrophoneById(3), nullptr, nullptr}),
              other->microphones.getValue());
    EXPECT_EQ(juce::String("Text & more"), other->description.getValue());
}

// Hexadecimal text needs whole pairs of digits once blanks are ignored: "0a 0b" is two bytes,
// "0A0" leaves a single digit over and "0G" has a letter beyond F. Empty text is valid and means
// no bytes. One bad value makes the reader refuse the whole file.
TEST_F(VqcabReading, DamagedDataIsRefused)
{
    const std::pair<const char*, bool> data[] = {
        {"0A0B", true}, {"0a 0b", true}, {"0A0", false}, {"0G", false}, {"", true}};
    for (const auto& [hex, accepted] : data)
    {
        auto cabinet = read("Version=\"2\"", std::string("<Lusk Data=\"") + hex + "\"/>");
        EXPECT_EQ(accepted, cabinet != nullptr) << hex;
        if (!accepted)
        {
            EXPECT_TRUE(logged.contains("Invalid data in the element Lusk")) << logged;
        }
    }
    // When impulse data is asked for by itself, a damaged value gives an empty block and not the
    // bytes decoded up to the fault: "ABC" does not yield 0xAB.
    testsupport::LogCapture log;
    EXPECT_TRUE(reader.extractLusk(zipped("<CalvoraVaz><Lusk Data=\"ABC\"/></CalvoraVaz>")).isEmpty());
}

// Uses a document that is valid in itself, so the gzip wrapper is the only reason left for the
// refusal.
TEST_F(VqcabReading, OnlyZlibStreamsWithinTheLimit)
{
    sim::CabinetFileDescription description;
    const auto text = sim::CabinetFileGenerator::makeDocument(description);
    juce::MemoryOutputStream gzip;
    {
        // The inner scope matters: the compressor writes its last bytes when it is destroyed, and
        // the block read below would be cut short without them.
        juce::GZIPCompressorOutputStream out(gzip, 6, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        out.write(text.data(), text.size());
    }
    testsupport::LogCapture log;
    // Reading a cabinet and extracting impulse data are separate ways into the reader, so the
    // wrapper has to be refused by both.
    EXPECT_EQ(nullptr, reader.createCabinet(gzip.getMemoryBlock()));
    EXPECT_TRUE(reader.extractLusk(gzip.getMemoryBlock()).isEmpty());
    EXPECT_TRUE(log.text().contains("Failed to unzip Lusk data")) << log.text();

    Cabinet cabinet;
    EXPECT_FALSE(reader.updateCabinet(cabinet, block("not compressed")));

    // A stream that would inflate past the limit.
    const std::string huge(VqcabReader::maxDocumentSize + 16, ' ');
    // Blanks compress to a small stream, so the limit has to be applied to the inflated size and
    // not to the input. The content alone is 16 characters past it, before the tags are counted.
    EXPECT_EQ(nullptr, reader.createCabinet(zipped("<CalvoraVaz Version=\"2\">" + huge + "</CalvoraVaz>")));
}

// Long values of hexadecimal pictures are decoded without the XML parser: whatever a document
// holds, the reading must end exactly as the full parse of the document does.
class HexDataShortcut : public ::testing::Test
{
protected:
    // What a reading leaves: its success, log, pictures, values, metadata and impulse data.
    struct Outcome
    {
        // What updateCabinet returned. The other fields are filled for a refused file too, so the
        // three readings also have to agree on what a failure leaves behind.
        bool ok = false;
        juce::String log, description, studio, metadata, luskLog;
        // A tag without a picture has no entry, which the comparison tells apart from an entry
        // with no bytes.
        std::map<juce::String, std::string> images;
        std::string lusk;

        // Compares every field. A field added to Outcome but not here would be recorded without
        // ever making two readings differ.
        bool operator==(const Outcome& o) const
        {
            return ok == o.ok && log == o.log && description == o.description && studio == o.studio &&
                   metadata == o.metadata && luskLog == o.luskLog && images == o.images && lusk == o.lusk;
        }

        // Found by googletest when an EXPECT_EQ fails. Pictures, metadata and impulse data are
        // given as sizes to keep the message short, so two outcomes can print alike and still
        // differ in their bytes.
        friend void PrintTo(const Outcome& o, std::ostream* out)
        {
            *out << (o.ok ? "read" : "refused") << "; log: " << o.log << "; description: " << o.description
                 << "; studio: " << o.studio << "; metadata: " << o.metadata.length() << " characters; pictures:";
            for (const auto& [tag, bytes] : o.images)
                *out << " " << tag << " (" << bytes.size() << " bytes)";
            *out << "; impulse data: " << o.lusk.size() << " bytes; " << o.luskLog;
        }
    };

    // Bytes compared as a string: an empty juce::MemoryBlock holds no pointer to compare.
    static std::string bytesOf(const juce::MemoryBlock& block)
    {
        return block.isEmpty() ? std::string()
                               : std::string(static_cast<const char*>(block.getData()), block.getSize());
    }

    // Readings made one after the other may fall in different seconds. Replacing the stamps leaves
    // the messages themselves to be compared.
    static juce::String withoutTimes(const juce::String& log)
    {
        // Static, so the pattern is compiled once and shared by the many readings of the case
        // table.
        static const std::regex stamp("[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}");
        return juce::String(std::regex_replace(log.toStdString(), stamp, "<time>"));
    }

    // Takes one reading with its own reader and cabinet, so nothing carries over from one digit
    // length to the next.
    static Outcome readWith(size_t minimumDigits, const juce::MemoryBlock& file)
    {
        VqcabReader reader(minimumDigits);
        Outcome outcome;
        {
            // The inner scope ends this capture before the one for the extraction opens, which
            // keeps the messages of the two steps in separate fields.
            testsupport::LogCapture log;
            Cabinet cabinet;
            outcome.ok = reader.updateCabinet(cabinet, file);
            outcome.log = withoutTimes(log.text());
            outcome.description = cabinet.description.getValue();
            outcome.studio = cabinet.studio.getValue();
        }
        for (const auto& tag : reader.getDataTags())
            if (reader.hasImage(tag))
                outcome.images[tag] = bytesOf(reader.getImage(tag));
        // A refused file gives an empty metadata block. It is not decompressed, and the text in
        // the outcome stays empty.
        juce::MemoryBlock metadata, text;
        reader.getMetadata(metadata);
        if (!metadata.isEmpty() && common::decompress(metadata, text))
            outcome.metadata = common::toString(text);
        testsupport::LogCapture log;
        // Gets the complete file again and runs even when the reading above failed, so the
        // separate extraction is compared for damaged documents as well.
        outcome.lusk = bytesOf(reader.extractLusk(file));
        outcome.luskLog = withoutTimes(log.text());
        return outcome;
    }

    // Hexadecimal text of count bytes, long enough to be taken out at the default length.
    static std::string hex(size_t count, int seed, bool upper = false)
    {
        // Each byte is (37 * i + 101 * seed) mod 256: seed 1 starts with 0x65, 0x8A, 0xAF. As 37
        // is odd, all 256 byte values occur before the pattern repeats, so every digit turns up in
        // both places of a pair.
        std::vector<unsigned char> bytes(count);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = (unsigned char) ((i * 37 + (size_t) seed * 101) & 0xFF);
        auto text = sim::CabinetFileGenerator::toHex(bytes);
        if (upper)
            for (auto& c : text)
                c = (char) std::toupper((unsigned char) c);
        return text;
    }

    // Reads the document whole and with long values taken out (at the default length and at
    // any length), expects the three to agree, and returns the whole reading.
    Outcome expectAgreement(const std::string& document)
    {
        // Compressed once, so the three readings start from the very same bytes.
        const auto file = zipped(document);
        const auto whole = readWith(VqcabReader::noElision, file);
        EXPECT_EQ(whole, readWith(VqcabReader::defaultMinimumElidedDigits, file));
        // Two digits make one byte, the shortest value that can be taken out. This sends even
        // short values down the shortcut, which the default length would leave to the parser.
        EXPECT_EQ(whole, readWith(2, file));
        return whole;
    }

    ecosystemtest::ReferenceServices services;
    // 700 bytes are 1400 digits, and the 600 of h2 are 1200. Length and first byte differ (101
    // against 202), so a value put back in the wrong place shows up.
    const std::string h = hex(700, 1);
    const std::string h2 = hex(600, 2);
};

// The table goes through places where text that looks like a Data attribute can stand, and through
// ways a value can be damaged. The scan may take out more or less than the parser would treat as
// data; what counts is that the outcome stays the same.
TEST_F(HexDataShortcut, AgreesWithTheWholeReadingOnEveryKindOfDocument)
{
    const std::string root = "<CalvoraVaz Version=\"2\" Studio=\"S\">";
    const std::string end = "</CalvoraVaz>";
    struct Case
    {
        const char* name;
        // A std::string, since one document has a zero byte in its middle and must keep its full
        // length.
        std::string document;
        // Whether the whole reading succeeds. It is independent of `scanned`: digits with a blank
        // between them are accepted though nothing is taken out, and a document cut off after its
        // value is refused though one value is.
        bool accepted;
        size_t scanned; // values the shortcut's scan takes out, at any length
    };
    // The scan goes by the text and not by the XML structure, so a value in a comment or a
    // description counts too: "a value in a comment" has one real attribute and a count of 2. The
    // name has to be exactly Data, followed by an equals sign and a quoted, unbroken run of whole
    // digit pairs. Hence `data` and `xData` give 0, 1401 digits give 0, and the document type's
    // default, which has no equals sign, is not counted.
    const Case cases[] = {
        {"five plain values",
         root + "<Image Data=\"" + h + "\"/><Image_b Data='" + h2 + "'/><Image_t Data = \"" + h +
             "\"/><Image_c\nData\n=\t\"" + h2 + "\"/><Lusk Data=\"" + h + "\"/>" + end,
         true, 5},
        {"capital digits", root + "<Image Data=\"" + hex(700, 3, true) + "\"/>" + end, true, 1},
        {"odd number of digits", root + "<Image Data=\"" + h + "0\"/>" + end, false, 0},
        {"a letter beyond F at the end", root + "<Image Data=\"" + h + "0g\"/>" + end, false, 0},
        {"a letter beyond F at the start", root + "<Image Data=\"g0" + h + "\"/>" + end, false, 0},
        {"blanks between digits", root + "<Image Data=\"" + h + " 00\"/>" + end, true, 0},
        {"a line break between digits", root + "<Image Data=\"" + h + "\n00\"/>" + end, true, 0},
        {"a character reference", root + "<Image Data=\"" + h + "&#x30;0\"/>" + end, true, 0},
        {"an entity", root + "<Image Data=\"" + h + "&amp;00\"/>" + end, true, 0},
        {"an unknown entity", root + "<Image Data=\"" + h + "&nope;00\"/>" + end, false, 0},
        {"an empty value beside a long one", root + "<Image Data=\"\"/><Image_b Data=\"" + h + "\"/>" + end, true, 1},
        {"a value that is not closed", root + "<Image Data=\"" + h + "/>" + end, false, 0},
        {"quotes that do not match", root + "<Image Data=\"" + h + "'/>" + end, false, 0},
        {"a document that is cut off", root + "<Image Data=\"" + h + "\"/>", false, 1},
        {"a document cut off inside the value", root + "<Image Data=\"" + h, false, 0},
        {"a value in a description", root + "<VazDsc>see Data=\"" + h + "\"</VazDsc><Image Data=\"" + h2 + "\"/>" + end,
         true, 2},
        {"a value in a comment", root + "<!-- Data=\"" + h + "\" --><Image Data=\"" + h2 + "\"/>" + end, true, 2},
        {"a value in a CDATA section",
         root + "<VazDsc><![CDATA[ Data=\"" + h + "\" ]]></VazDsc><Image Data=\"" + h2 + "\"/>" + end, true, 2},
        {"a value in a processing instruction", root + "<?note Data=\"" + h + "\"?><Image Data=\"" + h2 + "\"/>" + end,
         true, 2},
        {"a value inside another attribute", root + "<Image Other='x Data=\"" + h + "\"' Data=\"" + h2 + "\"/>" + end,
         true, 2},
        {"a second element of the tag", root + "<Image Data=\"" + h + "\"/><Image Data=\"" + h2 + "\"/>" + end, true,
         2},
        {"the tag in other letters", root + "<IMAGE Data=\"" + h + "\"/><image Data=\"" + h2 + "\"/>" + end, true, 2},
        {"a value on a deeper element",
         root + "<mics><mic name=\"D7\" Data=\"" + h + "\"/></mics><Image Data=\"" + h2 + "\"/>" + end, true, 2},
        {"a value on the root", "<CalvoraVaz Version=\"2\" Data=\"" + h + "\"><Image Data=\"" + h2 + "\"/>" + end, true,
         2},
        {"a value on an element of another tag", root + "<Picture Data=\"" + h + "\"/>" + end, true, 1},
        {"other attribute names", root + "<Image data=\"" + h + "\" xData=\"" + h2 + "\"/>" + end, true, 0},
        {"the attribute twice", root + "<Image Data=\"" + h + "\" Data=\"" + h2 + "\"/>" + end, false, 2},
        {"a default value of the document type",
         "<!DOCTYPE CalvoraVaz [<!ATTLIST Image Data CDATA \"" + h + "\">]>" + root + "<Image/><Image_b Data=\"" + h2 +
             "\"/>" + end,
         true, 1},
        {"an entity declaration",
         "<!DOCTYPE CalvoraVaz [<!ENTITY e \"x\">]>" + root + "<Image Data=\"" + h + "\"/>" + end, false, 1},
        {"a value after the root", root + "<Image Data=\"" + h + "\"/>" + end + "<Image_b Data=\"" + h2 + "\"/>", true,
         2},
        {"bytes that are not UTF-8", root + "<VazDsc>caf\xe9</VazDsc><Image Data=\"" + h + "\"/>" + end, true, 1},
        {"a zero byte", root + "<VazDsc>a" + std::string(1, '\0') + "b</VazDsc><Image Data=\"" + h + "\"/>" + end,
         false, 1},
        {"another root", "<CalvoraVazz Version=\"2\"><Image Data=\"" + h + "\"/></CalvoraVazz>", false, 1},
        {"an old version", "<CalvoraVaz Version=\"1\"><Image Data=\"" + h + "\"/>" + end, false, 1},
        {"impulse data only", root + "<Lusk Data=\"" + h + "\"/>" + end, true, 1},
    };
    for (const auto& c : cases)
    {
        // expectAgreement fails without saying which document it was given, so the trace adds the
        // case's name.
        SCOPED_TRACE(c.name);
        // The count is taken at a minimum of 2 digits, so it doesn't depend on the default length.
        EXPECT_EQ(c.scanned, ecosystem::ElidedHexDocument(c.document.data(), c.document.size(), 2).getNumValues());
        const auto whole = expectAgreement(c.document);
        // Checking the whole reading is enough here, since expectAgreement has already compared
        // the other two with it.
        EXPECT_EQ(c.accepted, whole.ok) << whole.log;
    }
}

// Agreement alone would also hold if all three readings were wrong in the same way, so these cases
// compare the result with bytes decoded separately and with fixed messages.
TEST_F(HexDataShortcut, TheWholeReadingsFaultsAndValuesStand)
{
    // A few of the cases above in detail: what the reading gives is what the full parse gives.
    const std::string root = "<CalvoraVaz Version=\"2\">";
    auto plain = expectAgreement(root + "<Image Data=\"" + h + "\"/><Image_t Data='" + h2 + "'/></CalvoraVaz>");
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(bytesOf(common::fromHexString(h)), plain.images["Image"]);
    EXPECT_EQ(bytesOf(common::fromHexString(h2)), plain.images["Image_t"]);
    // Image and Image_t were each the first of their tag, so both elements are gone and not even
    // the start of the name is left.
    EXPECT_FALSE(plain.metadata.contains("Image")) << plain.metadata;

    // 1400 digits and one more: the last digit has no partner.
    auto odd = expectAgreement(root + "<Image_c Data=\"" + h + "0\"/></CalvoraVaz>");
    EXPECT_FALSE(odd.ok);
    EXPECT_TRUE(odd.log.contains("Invalid data in the element Image_c")) << odd.log;
    EXPECT_TRUE(odd.metadata.isEmpty()) << "no metadata of a refused file";

    // The message gives a position in the text. As the logs have to agree, a reading at any digit
    // length must report the fault where the full parse does.
    auto cut = expectAgreement(root + "<Image Data=\"" + h);
    EXPECT_TRUE(cut.log.contains("Fail to parse cabinet data:")) << cut.log;
    EXPECT_TRUE(cut.log.contains("line 1")) << cut.log;

    // The digits in the description are content and not data, so they must come back in full even
    // if the scan took them out.
    auto described =
        expectAgreement(root + "<VazDsc>see Data=\"" + h + "\"</VazDsc><Image Data=\"" + h2 + "\"/></CalvoraVaz>");
    EXPECT_EQ(juce::String("see Data=\"" + h + "\""), described.description);
    EXPECT_EQ(bytesOf(common::fromHexString(h2)), described.images["Image"]);

    // The first element of a tag supplies the picture. The second is left in the metadata with all
    // its digits.
    auto twice = expectAgreement(root + "<Image Data=\"" + h + "\"/><Image Data=\"" + h2 + "\"/></CalvoraVaz>");
    EXPECT_EQ(bytesOf(common::fromHexString(h)), twice.images["Image"]);
    EXPECT_TRUE(twice.metadata.contains("<Image Data=\"" + h2 + "\"/>")) << "the second stays in the metadata";
}

TEST_F(HexDataShortcut, ADocumentTooLargeForTheParserIsRefusedAsBefore)
{
    // Taken out, the values would leave a small text; the parser's limit is on the document.
    const std::string digits(common::XmlLimits().maximumBytes, 'a');
    // The digits alone are as long as the parser's limit, so the tags around them take the
    // document over it.
    const auto whole = expectAgreement("<CalvoraVaz Version=\"2\"><Image Data=\"" + digits + "\"/></CalvoraVaz>");
    EXPECT_FALSE(whole.ok);
    EXPECT_TRUE(whole.log.contains("too large")) << whole.log;
}
} // namespace

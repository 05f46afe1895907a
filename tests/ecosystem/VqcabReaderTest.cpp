#include "ReferenceServices.h"

#include "cabinets/CabinetFileGenerator.h"
#include "common/Compression.h"
#include "common/TextConversions.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/VqcabReader.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using ecosystem::Cabinet;
using ecosystem::VqcabReader;

juce::MemoryBlock block(const std::string& bytes)
{
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

juce::MemoryBlock zipped(const std::string& xml)
{
    return block(sim::CabinetFileGenerator::compress(xml));
}

class VqcabReading : public ::testing::Test
{
protected:
    // Reads a document made of the root's attributes and children; the log goes to `logged`.
    std::unique_ptr<Cabinet> read(const std::string& attributes, const std::string& children = {})
    {
        testsupport::LogCapture log;
        auto cabinet = reader.createCabinet(zipped("<CalvoraVaz " + attributes + ">" + children + "</CalvoraVaz>"));
        logged = log.text();
        return cabinet;
    }

    ecosystemtest::ReferenceServices services;
    VqcabReader reader;
    juce::String logged;
};

TEST_F(VqcabReading, AGeneratedFileFillsTheCabinet)
{
    sim::CabinetFileDescription description;
    auto cabinet = reader.createCabinet(block(sim::CabinetFileGenerator::makeFile(description)));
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
    EXPECT_FALSE(cabinet->lastUpdate.isDefined());
    ASSERT_NE(nullptr, cabinet->instrument.getValue());
    EXPECT_EQ(juce::String("Guitar"), cabinet->instrument.getValue()->getName());
    ASSERT_NE(nullptr, cabinet->size.getValue());
    EXPECT_EQ(juce::String("4x12"), cabinet->size.getValue()->getName());
    EXPECT_EQ(
        (Cabinet::MicrophoneList{services.microphones.getMicrophoneById(0), services.microphones.getMicrophoneById(3)}),
        cabinet->microphones.getValue());
    EXPECT_EQ(juce::String("A generated cabinet"), cabinet->description.getValue());

    for (const auto& tag : reader.getDataTags())
        EXPECT_TRUE(reader.hasImage(tag)) << tag;
    const auto png = sim::CabinetFileGenerator::makePng(64, 48, description.colour);
    EXPECT_EQ(juce::MemoryBlock(png.data(), png.size()), reader.getImage("Image"));
    EXPECT_EQ(sim::CabinetFileGenerator::impulseSetSize, reader.getImage("Lusk").getSize());
}

TEST_F(VqcabReading, MetadataHasNoDataElementsAndReadsAgain)
{
    sim::CabinetFileDescription description;
    const auto file = sim::CabinetFileGenerator::makeFile(description);
    auto document = sim::CabinetFileGenerator::makeDocument(description);
    // A second "Image" stays: only the first of each is removed.
    document.insert(document.find("</CalvoraVaz>"), "<Image Data=\"00\"/>");
    Cabinet cabinet;
    ASSERT_TRUE(reader.updateCabinet(cabinet, zipped(document)));
    juce::MemoryBlock metadata;
    reader.getMetadata(metadata);

    juce::MemoryBlock text;
    ASSERT_TRUE(common::decompress(metadata, text));
    EXPECT_EQ(0, text[text.getSize() - 1]) << "the text ends with one zero byte";
    const auto xml = common::toString(text);
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << xml.substring(0, 80);
    for (const char* gone : {"Image_b", "Image_t", "Image_c", "Lusk"})
        EXPECT_FALSE(xml.contains(juce::String("<") + gone)) << gone;
    EXPECT_EQ(1, xml.indexOf("<Image ") >= 0 ? 1 : 0);
    EXPECT_TRUE(xml.contains("<Image Data=\"00\"/>"));

    VqcabReader again;
    testsupport::LogCapture log;
    auto reread = again.createCabinet(metadata);
    ASSERT_NE(nullptr, reread);
    EXPECT_EQ(cabinet.heightInPx.getValue(), reread->heightInPx.getValue());
    EXPECT_EQ(cabinet.description.getValue(), reread->description.getValue());
    EXPECT_TRUE(again.extractLusk(metadata).isEmpty());
    EXPECT_TRUE(log.text().contains("File doesn't contain Lusk data")) << log.text();
    EXPECT_EQ(sim::CabinetFileGenerator::impulseSetSize, again.extractLusk(block(file)).getSize());
}

TEST_F(VqcabReading, VersionsAndRootTag)
{
    struct Case
    {
        std::string attributes;
        bool accepted;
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
            EXPECT_TRUE(logged.contains(c.logged)) << c.attributes << logged;
    }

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

TEST_F(VqcabReading, AttributesTakeTheirDefaults)
{
    auto bare = read("Version=\"2\"");
    ASSERT_NE(nullptr, bare);
    EXPECT_EQ(-1, bare->heightInCm.getValue());
    EXPECT_EQ(juce::Point<float>(-1.0f, -1.0f), bare->micPosition.getValue());
    EXPECT_EQ(Cabinet::Closed, bare->backType.getValue());
    EXPECT_TRUE(bare->onSale.getValue());
    EXPECT_EQ(juce::Time(), bare->date.getValue());
    EXPECT_EQ(nullptr, bare->instrument.getValue());
    EXPECT_EQ(nullptr, bare->size.getValue());
    EXPECT_TRUE(bare->microphones.getValue().empty());
    EXPECT_TRUE(bare->description.getValue().isEmpty());

    const std::pair<const char*, int> backs[] = {{"-1", Cabinet::Closed},
                                                 {"0", Cabinet::Closed},
                                                 {"1", Cabinet::Open},
                                                 {"5", Cabinet::UndefinedBack},
                                                 {"x", Cabinet::Closed}};
    for (const auto& [open, expected] : backs)
        EXPECT_EQ(expected, read(std::string("Version=\"2\" Open=\"") + open + "\"")->backType.getValue()) << open;

    const std::pair<const char*, bool> sales[] = {{"1", true}, {"yes", true}, {"0", false}, {"2", false}};
    for (const auto& [onSale, expected] : sales)
        EXPECT_EQ(expected, read(std::string("Version=\"2\" onSale=\"") + onSale + "\"")->onSale.getValue()) << onSale;

    auto other =
        read("Version=\"2\" Instrument=\"7\" Size=\"99\" InfDate=\"2023-01-02T03:04:05.000Z\" CrdMicX=\" 4.5\"",
             "<MICS><Mic name=\"COND9\"/><mic name=\"unknown\"/><mic/></MICS><vazdsc>Text &amp; more</vazdsc>");
    ASSERT_NE(nullptr, other);
    ASSERT_NE(nullptr, other->instrument.getValue());
    EXPECT_EQ(-1, other->instrument.getValue()->getId()) << "an unknown instrument is the undefined one";
    EXPECT_EQ(nullptr, other->size.getValue());
    EXPECT_EQ(juce::Time::fromISO8601("2023-01-02T03:04:05.000Z"), other->lastUpdate.getValue());
    EXPECT_EQ(juce::Point<float>(4.5f, -1.0f), other->micPosition.getValue());
    EXPECT_EQ((Cabinet::MicrophoneList{services.microphones.getMicrophoneById(3), nullptr, nullptr}),
              other->microphones.getValue());
    EXPECT_EQ(juce::String("Text & more"), other->description.getValue());
}

TEST_F(VqcabReading, DamagedDataIsRefused)
{
    const std::pair<const char*, bool> data[] = {
        {"0A0B", true}, {"0a 0b", true}, {"0A0", false}, {"0G", false}, {"", true}};
    for (const auto& [hex, accepted] : data)
    {
        auto cabinet = read("Version=\"2\"", std::string("<Lusk Data=\"") + hex + "\"/>");
        EXPECT_EQ(accepted, cabinet != nullptr) << hex;
        if (!accepted)
            EXPECT_TRUE(logged.contains("Invalid data in the element Lusk")) << logged;
    }
    testsupport::LogCapture log;
    EXPECT_TRUE(reader.extractLusk(zipped("<CalvoraVaz><Lusk Data=\"ABC\"/></CalvoraVaz>")).isEmpty());
}

TEST_F(VqcabReading, OnlyZlibStreamsWithinTheLimit)
{
    sim::CabinetFileDescription description;
    const auto text = sim::CabinetFileGenerator::makeDocument(description);
    juce::MemoryOutputStream gzip;
    {
        juce::GZIPCompressorOutputStream out(gzip, 6, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        out.write(text.data(), text.size());
    }
    testsupport::LogCapture log;
    EXPECT_EQ(nullptr, reader.createCabinet(gzip.getMemoryBlock()));
    EXPECT_TRUE(reader.extractLusk(gzip.getMemoryBlock()).isEmpty());
    EXPECT_TRUE(log.text().contains("Failed to unzip Lusk data")) << log.text();

    Cabinet cabinet;
    EXPECT_FALSE(reader.updateCabinet(cabinet, block("not compressed")));

    // A stream that would inflate past the limit.
    const std::string huge(VqcabReader::maxDocumentSize + 16, ' ');
    EXPECT_EQ(nullptr, reader.createCabinet(zipped("<CalvoraVaz Version=\"2\">" + huge + "</CalvoraVaz>")));
}
} // namespace

/*
 * Checks the lists of microphones, cabinet sizes and instruments: reading them from XML, looking
 * entries up, and writing them so that they read back the same. The readers are lenient about
 * single entries, keeping those without an id or with a repeated one, and strict about the
 * document, where a failure leaves the library empty. Lookups settle repeats by letting the first
 * entry win. The last test holds the lists shipped as resources to a tighter rule, with ids and
 * aliases that do not repeat, since a repeated one would hide an entry from lookup.
 */
#include "common/ResourceStore.h"
#include "common/ScopedResourceSource.h"
#include "common/TextConversions.h"
#include "ecosystem/CabinetSizeLibraryXmlReader.h"
#include "ecosystem/CabinetSizeLibraryXmlWriter.h"
#include "ecosystem/DefaultCabinetSizeLibrary.h"
#include "ecosystem/DefaultInstrumentLibrary.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"
#include "ecosystem/MicrophoneLibraryXmlReader.h"
#include "ecosystem/MicrophoneLibraryXmlWriter.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using namespace ecosystem;

juce::MemoryBlock bytes(const juce::String& text)
{
    return common::toMemoryBlock(text);
}

TEST(MicrophoneLibrary, ReadsEveryMicWhateverTheRoot)
{
    DefaultMicrophoneLibrary library;
    // Element names match in any case and other elements are skipped, so four of the five children
    // become microphones. Numbers are read from their leading digits: " 12abc" gives 12, while
    // "abc" and "x" give -1. A missing type gives 0.
    ASSERT_TRUE(MicrophoneLibraryXmlReader::read(
        library, "<anything><MIC Id=\"3\" Name=\"Dyn\" Alias=\"D\" Type=\"1\"><Aliases><alias>D-a</alias>"
                 "<ALIAS>D-b</ALIAS></Aliases><aliases><alias>ignored</alias></aliases></MIC>"
                 "<mic Id=\" 12abc\" Name=\"Second\" Alias=\"S\" Type=\"7\"/>"
                 "<mic Id=\"abc\" Name=\"No id\" Alias=\"D\"/><mic Id=\"x\" Name=\"No id 2\"/>"
                 "<other Id=\"5\"/></anything>"));
    const auto microphones = library.getMicrophones();
    ASSERT_EQ(4u, microphones.size());
    EXPECT_EQ(3, microphones[0]->getId());
    EXPECT_EQ(juce::String("Dyn"), microphones[0]->getName());
    EXPECT_EQ(1, microphones[0]->getType().value);
    // The aliases come from the first list element; the second one, with "ignored", is passed
    // over.
    EXPECT_EQ((juce::StringArray{"D-a", "D-b"}), library.getAliases(*microphones[0]));
    EXPECT_EQ(12, microphones[1]->getId());
    EXPECT_EQ(3, microphones[1]->getType().value) << "types outside 0 to 2 are 3";
    EXPECT_EQ(-1, microphones[2]->getId());
    EXPECT_EQ(0, microphones[2]->getType().value);

    EXPECT_EQ(microphones[0], library.getMicrophoneByAlias("D")) << "the first microphone keeps an alias";
    EXPECT_EQ(microphones[0], library.getMicrophoneByAlias("D-b"));
    // Aliases are compared with their case, unlike the element names in the file.
    EXPECT_EQ(nullptr, library.getMicrophoneByAlias("d"));
    EXPECT_EQ(microphones[2], library.getMicrophoneById(-1)) << "the first microphone keeps an id";
    // The result has one place for each alias asked for, in the same order, and null where none
    // matches. Callers can pair the two by position but must check each pointer.
    EXPECT_EQ((std::vector<Microphone*>{microphones[1], nullptr, microphones[0]}),
              library.getMicrophonesByAliases({"S", "none", "D-a"}));
    // The last two microphones lack attributes in the XML, yet their properties count as defined:
    // reading stores the fallback value.
    for (const auto* microphone : microphones)
        for (const auto* name : {"id", "name", "alias", "type"})
            EXPECT_TRUE(microphone->getProperty(name)->isDefined()) << name;
    EXPECT_EQ(juce::String("Id"), microphones[0]->id.getType());
    EXPECT_EQ(juce::String("Type"), microphones[0]->type.getType());
    EXPECT_EQ(juce::String("1"), microphones[0]->type.toString());
}

TEST(MicrophoneLibrary, ABrokenListLeavesItEmpty)
{
    DefaultMicrophoneLibrary library;
    // Put in beforehand to show that a failed read does not keep the old entries.
    library.addMicrophone(1, "a", "a", Microphone::Type(0), {});
    testsupport::LogCapture log;
    EXPECT_FALSE(MicrophoneLibraryXmlReader::read(library, "<micList><mic"));
    EXPECT_TRUE(library.getMicrophones().empty());
    EXPECT_TRUE(log.text().contains("ecosystem::MicrophoneLibraryXmlReader::read@") &&
                log.text().contains(": Failed to parse microphone library: "))
        << log.text();
}

TEST(MicrophoneLibrary, WrittenListReadsBackTheSame)
{
    DefaultMicrophoneLibrary library;
    // The name and the alias hold characters that XML must escape inside attributes, and type 9 is
    // out of range and comes back as 3.
    library.addMicrophone(4, "Name & <more>", "A\"1", Microphone::Type(9), {"x", "y"});
    library.addMicrophone(5, "Plain", "P", Microphone::Type(2), {});
    const auto written = MicrophoneLibraryXmlWriter::write(library);
    // Checked first because the next line takes the size minus one, which would wrap around for an
    // empty block.
    ASSERT_GT(written.getSize(), 0u);
    EXPECT_EQ(0, written[written.getSize() - 1]) << "the bytes end with a zero";
    const auto text = common::toString(written);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    // A microphone without aliases is written as a closed element, with no empty alias list
    // inside.
    EXPECT_TRUE(text.contains("<mic Id=\"5\" Name=\"Plain\" Alias=\"P\" Type=\"2\"/>")) << text;

    DefaultMicrophoneLibrary read;
    ASSERT_TRUE(MicrophoneLibraryXmlReader::read(read, text));
    ASSERT_EQ(2u, read.getMicrophones().size());
    const auto* first = read.getMicrophones()[0];
    EXPECT_EQ(juce::String("Name & <more>"), first->getName());
    EXPECT_EQ(juce::String("A\"1"), first->getAlias());
    EXPECT_EQ(3, first->getType().value);
    EXPECT_EQ((juce::StringArray{"x", "y"}), read.getAliases(*first));
    EXPECT_TRUE(read.getAliases(*read.getMicrophones()[1]).isEmpty());
}

TEST(CabinetSizeLibrary, ReadsSizesUnderItsRootOnly)
{
    DefaultCabinetSizeLibrary library;
    // Unlike for microphones, element names must match exactly, so "Cabinet-Size" is skipped and
    // id 3 is not found. The other three are kept, with ids 2, -1 and 2, and looking up 2 gives
    // the first, "1x12".
    ASSERT_TRUE(CabinetSizeLibraryXmlReader::read(
        library, bytes("<cabinet-sizes><cabinet-size id=\"2\" name=\"1x12\"/><Cabinet-Size id=\"3\" name=\"no\"/>"
                       "<cabinet-size name=\"no id\"/><cabinet-size id=\"2\" name=\"again\"/></cabinet-sizes>")));
    const auto sizes = library.getCabinetSizes();
    ASSERT_EQ(3u, sizes.size());
    EXPECT_EQ(-1, sizes[1]->getId());
    EXPECT_EQ(juce::String("1x12"), library.getCabinetSizeById(2)->getName());
    EXPECT_EQ(nullptr, library.getCabinetSizeById(3));
    EXPECT_TRUE(sizes[0]->id.isDefined() && sizes[0]->name.isDefined());

    // The first text is well-formed and fails because of its root alone. The library still holds
    // three sizes at that point, so finding it empty shows that the reader discards them.
    for (const char* bad : {"<sizes><cabinet-size id=\"1\" name=\"x\"/></sizes>", "not xml", ""})
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(CabinetSizeLibraryXmlReader::read(library, bytes(bad))) << bad;
        EXPECT_TRUE(library.getCabinetSizes().empty()) << bad;
        EXPECT_TRUE(log.text().contains(": Failed to parse cabinet size library: ")) << log.text();
    }

    // The failed reads have left the library empty, so this size is the one entry written and read
    // back.
    library.addCabinetSize(7, "4x12 & more");
    DefaultCabinetSizeLibrary read;
    ASSERT_TRUE(CabinetSizeLibraryXmlReader::read(read, CabinetSizeLibraryXmlWriter::write(library)));
    ASSERT_EQ(1u, read.getCabinetSizes().size());
    EXPECT_EQ(juce::String("4x12 & more"), read.getCabinetSizeById(7)->getName());
}

TEST(InstrumentLibrary, GuitarAndBassAndTheUndefinedOne)
{
    auto& library = DefaultInstrumentLibrary::getInstance();
    ASSERT_EQ(2u, library.getInstruments().size());
    EXPECT_EQ(juce::String("Guitar"), library.getInstrumentById(0).getName());
    EXPECT_EQ(1, library.getInstrumentByName("Bass").getId());
    // Names are compared with their case, so "guitar" finds nothing. The lookup returns a
    // reference and therefore answers with an undefined instrument, recognised by its id of -1,
    // where the other libraries return null.
    const auto& none = library.getInstrumentByName("guitar");
    EXPECT_EQ(-1, none.getId());
    EXPECT_TRUE(none.getName().isEmpty());
    EXPECT_FALSE(none.id.isDefined());
    // Compares addresses: failed lookups by name and by id share one undefined object.
    EXPECT_EQ(&none, &library.getInstrumentById(5));
}

TEST(ReferenceLists, TheBuiltInListsReadAndAreConsistent)
{
    // Directs the resource store to the resource folder while it is in scope, so it has to exist
    // before the lists are fetched.
    commontest::ScopedResourceSource source(juce::File(VQ_RESOURCES_DIR));
    auto& store = common::ResourceStore::getInstance();

    DefaultMicrophoneLibrary microphones;
    ASSERT_TRUE(
        MicrophoneLibraryXmlReader::read(microphones, common::toString(store.getResource("config/microphones.xml"))));
    ASSERT_GE(microphones.getMicrophones().size(), 4u);
    std::set<int> ids;
    // One set for main and additional aliases, because the lookup by alias searches both. A repeat
    // between two microphones would make the later one unreachable under it.
    std::set<juce::String> aliases;
    for (const auto* microphone : microphones.getMicrophones())
    {
        // insert() reports false in its second member if the id was there already.
        EXPECT_TRUE(ids.insert(microphone->getId()).second) << microphone->getId();
        EXPECT_GE(microphone->getId(), 0);
        EXPECT_TRUE(microphone->getName().isNotEmpty());
        EXPECT_TRUE(aliases.insert(microphone->getAlias()).second) << microphone->getAlias();
        for (const auto& alias : microphones.getAliases(*microphone))
            EXPECT_TRUE(aliases.insert(alias).second) << alias;
    }

    DefaultCabinetSizeLibrary sizes;
    ASSERT_TRUE(CabinetSizeLibraryXmlReader::read(sizes, store.getResource("config/cabinet_sizes.xml")));
    ASSERT_GE(sizes.getCabinetSizes().size(), 4u);
    // Beside repeats, negative ids are refused: -1 is what the reader puts in for a missing id.
    std::set<int> sizeIds;
    for (const auto* size : sizes.getCabinetSizes())
        EXPECT_TRUE(sizeIds.insert(size->getId()).second && size->getId() >= 0) << size->getId();
}
} // namespace

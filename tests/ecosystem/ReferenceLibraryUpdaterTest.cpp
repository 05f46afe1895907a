/*
 * Checks how a built-in reference library is brought up to date: the updater first merges the
 * local copy, then adds what the remote list has, and stores the result locally when something
 * changed. An entry whose id is already known is left as it is, so the earlier source wins. The
 * two sources fail differently: a broken local copy stops the start before the server is asked,
 * while a broken or missing remote list is passed over and the start still succeeds. Microphone
 * lists arrive encoded and cabinet sizes as plain XML, but both local copies are encoded.
 */
#include "StandInFixture.h"

#include "common/TextConversions.h"
#include "ecosystem/CabinetSizeLibraryXmlWriter.h"
#include "ecosystem/DefaultCabinetSizeLibrary.h"
#include "ecosystem/DefaultCabinetSizeLibraryUpdater.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"
#include "ecosystem/DefaultMicrophoneLibraryUpdater.h"
#include "ecosystem/MicrophoneLibraryXmlReader.h"
#include "ecosystem/MicrophoneLibraryXmlWriter.h"
#include "ecosystem/ReferenceListCodec.h"
#include "support/LogCapture.h"

namespace
{
using namespace ecosystem;

std::string asString(const juce::MemoryBlock& block)
{
    // The size is given explicitly because an encoded list may contain zero bytes, which would cut
    // the text short.
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// Takes bare mic elements, adds the root and passes them through the real reader, writer and
// codec. The reader's result is not checked, so a mistake in the elements gives an encoded empty
// list rather than an error.
juce::MemoryBlock encodedMicrophones(const juce::String& mics)
{
    DefaultMicrophoneLibrary library;
    MicrophoneLibraryXmlReader::read(library, "<micList>" + mics + "</micList>");
    return ReferenceListCodec::encode(MicrophoneLibraryXmlWriter::write(library));
}

// Reads a local copy back.
DefaultMicrophoneLibrary readLocalMicrophones(const juce::File& file)
{
    juce::MemoryBlock stored, list;
    juce::String error;
    file.loadFileAsData(stored);
    DefaultMicrophoneLibrary library;
    // A file that is missing or cannot be decoded gives an empty library, so the tests notice it
    // by the number of entries.
    if (ReferenceListCodec::decode(stored, list, error))
        MicrophoneLibraryXmlReader::read(library, common::toString(list));
    return library;
}

class ReferenceUpdates : public ecosystemtest::StandInFixture
{
protected:
    ReferenceUpdates()
    {
        // Ids 0 and 1 are taken from the start; the lists in the tests reuse them to provoke a
        // clash and use other ids for new entries.
        builtIn.addMicrophone(0, "Built-in zero", "Z", Microphone::Type(0), {});
        builtIn.addMicrophone(1, "Built-in one", "O", Microphone::Type(1), {"O2"});
        sizes.addCabinetSize(0, "1x12");
    }

    // Names a file in the application data folder without creating it.
    juce::File local(const char* name) const
    {
        return common::RuntimeEnvironment::getInstance().getApplicationDataDirectory().getChildFile(name);
    }

    DefaultMicrophoneLibrary builtIn;
    DefaultCabinetSizeLibrary sizes;
};

TEST_F(ReferenceUpdates, RemoteListAddsOnlyNewIdsAndBecomesTheLocalCopy)
{
    testsupport::LogCapture log;
    // Id 1 clashes with a built-in microphone under another name, id 9 is new. Two built-in
    // entries and one new one make three, and the name "Renamed" must not appear.
    standIn->setLibraryFile("mics.dat",
                            asString(encodedMicrophones("<mic Id=\"1\" Name=\"Renamed\" Alias=\"O\" Type=\"1\"/>"
                                                        "<mic Id=\"9\" Name=\"New\" Alias=\"N\" Type=\"2\"><aliases>"
                                                        "<alias>N2</alias></aliases></mic>")));
    DefaultMicrophoneLibraryUpdater updater(builtIn);
    const auto file = local("microphones.dat");
    ASSERT_TRUE(updater.start(file.getFullPathName(), 0));
    EXPECT_EQ(base() + "/modules/vqMordane/files/mics.dat", updater.getRemoteURI().toString());

    ASSERT_EQ(3u, builtIn.getMicrophones().size());
    EXPECT_EQ(juce::String("Built-in one"), builtIn.getMicrophoneById(1)->getName());
    EXPECT_EQ(juce::String("New"), builtIn.getMicrophoneById(9)->getName());
    // The additional aliases of a new microphone have to be merged too, not just its main one.
    EXPECT_EQ(builtIn.getMicrophoneById(9), builtIn.getMicrophoneByAlias("N2"));

    // The stored copy holds the merged library, built-in entries included, and not just what the
    // server sent.
    const auto copy = readLocalMicrophones(file);
    ASSERT_EQ(3u, copy.getMicrophones().size());
    EXPECT_EQ(juce::String("New"), copy.getMicrophoneById(9)->getName());
    EXPECT_TRUE(log.text().contains("Local microphones library updated (3 microphones)")) << log.text();
}

TEST_F(ReferenceUpdates, TheLocalCopyIsMergedFirstAndNotRewrittenWhenUnchanged)
{
    testsupport::LogCapture log;
    const auto file = local("microphones.dat");
    // Contains both built-in microphones exactly as they are, plus id 4. After merging, the
    // library equals the file, and since the remote list is the same there is nothing left to
    // store.
    const auto stored = encodedMicrophones("<mic Id=\"0\" Name=\"Built-in zero\" Alias=\"Z\" Type=\"0\"/>"
                                           "<mic Id=\"1\" Name=\"Built-in one\" Alias=\"O\" Type=\"1\"><aliases>"
                                           "<alias>O2</alias></aliases></mic>"
                                           "<mic Id=\"4\" Name=\"From last time\" Alias=\"L\" Type=\"0\"/>");
    ASSERT_TRUE(file.replaceWithData(stored.getData(), stored.getSize()));
    // The remote list brings nothing new.
    standIn->setLibraryFile("mics.dat", asString(stored));
    const auto before = file.getLastModificationTime();

    DefaultMicrophoneLibraryUpdater updater(builtIn);
    ASSERT_TRUE(updater.start(file.getFullPathName(), 0));
    EXPECT_EQ(juce::String("From last time"), builtIn.getMicrophoneById(4)->getName());
    EXPECT_FALSE(log.text().contains("library updated")) << log.text();
    // A rewrite within the resolution of the file time could leave it unchanged, which is why the
    // log is checked as well.
    EXPECT_EQ(before, file.getLastModificationTime());
}

TEST_F(ReferenceUpdates, ABrokenLocalCopyStopsTheStart)
{
    testsupport::LogCapture log;
    const auto file = local("microphones.dat");
    ASSERT_TRUE(file.replaceWithText("not a stored list"));
    // A usable remote list is on offer, so the missing new microphone is due to the local file
    // alone.
    standIn->setLibraryFile("mics.dat", asString(encodedMicrophones("<mic Id=\"9\" Name=\"New\" Alias=\"N\"/>")));
    DefaultMicrophoneLibraryUpdater updater(builtIn);
    EXPECT_FALSE(updater.start(file.getFullPathName(), 0));
    EXPECT_EQ(2u, builtIn.getMicrophones().size());
    // No request at all: the local copy is read before the server is contacted, and its failure
    // ends the start.
    EXPECT_EQ(0, server.getHitCount("/modules/vqMordane/files/mics.dat"));
    EXPECT_TRUE(log.text().contains("ecosystem::DefaultMicrophoneLibraryUpdater::tryReadLocalFile@") &&
                log.text().contains(": Fail to use local file " + file.getFullPathName()))
        << log.text();
}

TEST_F(ReferenceUpdates, ABrokenOrMissingRemoteListKeepsTheLibrary)
{
    struct Case
    {
        const char* what;
        std::string body;
        int status;
        const char* logged;
    };
    // An empty body fails while being read, despite its status of 200. Plain XML fails in
    // decoding, and encoded garbage decodes but is no list; both give the same message. For the
    // missing file a null text means that the log is not checked, not that it must be empty.
    const Case cases[] = {
        {"missing", "Not Found", 404, nullptr},
        {"empty", "", 200, "Fail to read all remote data "},
        {"not encoded", "<micList/>", 200, "Fail to update with remote data "},
        {"encoded garbage", asString(ReferenceListCodec::encode(common::toMemoryBlock("garbage"))), 200,
         "Fail to update with remote data "},
    };
    for (const auto& c : cases)
    {
        // The route is set again with each body, past the helper that installs library files,
        // because the status has to vary as well.
        server.addRoute(sim::makeRoute("/modules/vqMordane/files/mics.dat", c.body, c.status));
        DefaultMicrophoneLibrary library;
        // A library of its own for each case. The cases share one local file, but a copy left
        // there by an earlier case has this same id and adds nothing.
        library.addMicrophone(0, "Only", "O", Microphone::Type(0), {});
        DefaultMicrophoneLibraryUpdater updater(library);
        testsupport::LogCapture caseLog;
        EXPECT_TRUE(updater.start(local("mics-case.dat").getFullPathName(), 0)) << c.what;
        EXPECT_EQ(1u, library.getMicrophones().size()) << c.what;
        if (c.logged != nullptr)
        {
            EXPECT_TRUE(caseLog.text().contains(juce::String(c.logged) + updater.getRemoteURI().toString()))
                << c.what << caseLog.text();
        }
    }
}

TEST_F(ReferenceUpdates, WithoutAProviderOnlyTheLocalCopy)
{
    testsupport::LogCapture log;
    common::ScopedServiceScope empty;
    // With a null provider there is no address to ask, so the remote step is skipped with a
    // warning. The start still succeeds and the remote address stays empty.
    registry.registerService<SarnetWebServiceProvider>(SarnetWebServiceProvider::serviceName, nullptr, false);
    DefaultMicrophoneLibraryUpdater updater(builtIn);
    const auto file = local("microphones.dat");
    EXPECT_TRUE(updater.start(file.getFullPathName(), 0));
    EXPECT_TRUE(updater.getRemoteURI().toString().isEmpty());
    EXPECT_TRUE(log.text().contains("[Warning]") &&
                log.text().contains("ecosystem::DefaultMicrophoneLibraryUpdater::start@") &&
                log.text().contains(": WebServiceProvider not initialized"))
        << log.text();
    // The local copy is written from the built-in entries alone, as there was no file before.
    EXPECT_EQ(2u, readLocalMicrophones(file).getMicrophones().size());
}

TEST_F(ReferenceUpdates, CabinetSizesComeAsPlainXml)
{
    testsupport::LogCapture log;
    // Id 0 clashes and keeps its built-in name, id 6 is added, which makes two sizes.
    standIn->setLibraryFile("cabinet_sizes.xml", "<cabinet-sizes><cabinet-size id=\"0\" name=\"renamed\"/>"
                                                 "<cabinet-size id=\"6\" name=\"4x12\"/></cabinet-sizes>");
    DefaultCabinetSizeLibraryUpdater updater(sizes);
    const auto file = local("cabinet_sizes.dat");
    ASSERT_TRUE(updater.start(file.getFullPathName(), 0));
    EXPECT_EQ(base() + "/modules/vqMordane/files/cabinet_sizes.xml", updater.getRemoteURI().toString());
    ASSERT_EQ(2u, sizes.getCabinetSizes().size());
    EXPECT_EQ(juce::String("1x12"), sizes.getCabinetSizeById(0)->getName());
    EXPECT_EQ(juce::String("4x12"), sizes.getCabinetSizeById(6)->getName());
    EXPECT_TRUE(log.text().contains("Local cabinet size library updated (2 sizes)")) << log.text();

    // The local copy is the encoded list.
    juce::MemoryBlock stored, list;
    juce::String error;
    ASSERT_TRUE(file.loadFileAsData(stored));
    ASSERT_TRUE(ReferenceListCodec::decode(stored, list, error)) << error;
    // Compares the decoded bytes with what the writer makes of the merged library. The stored copy
    // is thus neither the plain XML that the server sent nor missing the built-in size.
    EXPECT_EQ(asString(CabinetSizeLibraryXmlWriter::write(sizes)), asString(list));

    // The root is wrong, so the reader refuses the list. As with microphones, the start succeeds
    // and the library keeps what it had, which here is nothing.
    server.addRoute(sim::makeRoute("/modules/vqMordane/files/cabinet_sizes.xml", "<sizes/>"));
    DefaultCabinetSizeLibrary other;
    DefaultCabinetSizeLibraryUpdater refused(other);
    EXPECT_TRUE(refused.start(local("other_sizes.dat").getFullPathName(), 0));
    EXPECT_TRUE(other.getCabinetSizes().empty());
}

TEST(ReferenceListCodec, RoundTripAndRefusals)
{
    const auto list = common::toMemoryBlock("<micList/>");
    juce::MemoryBlock decoded;
    juce::String error;
    ASSERT_TRUE(ReferenceListCodec::decode(ReferenceListCodec::encode(list), decoded, error));
    // Compares whole blocks, so a lost or added byte at the end would show.
    EXPECT_EQ(list, decoded);

    // A stream that inflates past the limit is refused before it is all in memory.
    juce::MemoryBlock huge(ReferenceListCodec::maxDecodedSize + 1, true);
    // One byte over the limit once decoded. Zeros compress very well, so the encoded size gives no
    // hint of it, and the limit has to be applied while inflating.
    EXPECT_FALSE(ReferenceListCodec::decode(ReferenceListCodec::encode(huge), decoded, error));
    // A list that was never encoded is refused, not passed through as it is.
    EXPECT_FALSE(ReferenceListCodec::decode(list, decoded, error));
}
} // namespace

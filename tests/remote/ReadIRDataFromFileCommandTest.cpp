/*
 * Runs the command that reads an impulse response file and checks its status, values and error
 * text. WAV results are compared with a conversion made directly in the test, while .kvu results
 * are checked by count and first value. Files that are missing, malformed or hold non-finite
 * samples must fail and leave an empty result. The fixture sets the shared resource store before
 * each test and clears it afterwards.
 */
#include "remote/ReadIRDataFromFileCommand.h"
#include "IRTestFiles.h"
#include "common/ImpulseResponseAlignment.h"
#include "common/ResourceStore.h"
#include "remote/UserIRConversion.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace remotetest;
using remote::ReadIRDataFromFileCommand;
using Status = model::Command::Status;

// The command reads the reference from the editor's resources, as the editor does.
class ReadIRDataFromFileCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(juce::String(VQ_RESOURCES_DIR)));
        // Makes sure the store delivers the same bytes as the shipped file, since the WAV test
        // builds its expected values from the loaded kernel.
        ASSERT_EQ(referenceKernel(), common::loadReferenceKernel());
    }
    void TearDown() override { common::ResourceStore::getInstance().clearSource(); }

    // Writes the file anew on each call, under the same name in the fixture's folder.
    juce::File kvu()
    {
        auto file = folder.file("flat.kvu");
        const auto bytes = kvuFile(flatMagnitudes());
        EXPECT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        return file;
    }

    testsupport::TempFolder folder;
};

TEST_F(ReadIRDataFromFileCommandTest, WavFilesGiveTheValuesOfTheirRecord)
{
    VQ_SKIP_WITHOUT_REAL_IRS();
    const auto file = realIR("akrt-Vintage-US-002_44k1_f32_stereo.wav");
    juce::WavAudioFormat wav;
    for (int layout = 0; layout < 4; ++layout)
    {
        ReadIRDataFromFileCommand command(file, 1, layout);
        ASSERT_EQ(Status::done, command.execute(nullptr, nullptr)) << command.getErrorText();
        // A separate reader feeds the expected conversion, so it shares no read state with the
        // command.
        auto reader = fileReader(file, wav);
        juce::MemoryBlock record;
        ASSERT_TRUE(remote::convertWavReader(ecosystem::ImpulseResponse(file), *reader, layout,
                                             common::loadReferenceKernel(), record, 1));
        EXPECT_EQ(remote::UserIRDataBlock::decodeSamples(record), command.getResult()) << layout;
        EXPECT_EQ((size_t) remote::UserIRDataBlock::sampleCountOfLayout(layout), command.getResult().size());
    }
}

TEST_F(ReadIRDataFromFileCommandTest, KvuFilesGiveAtMost5376Values)
{
    const auto file = kvu();
    // Indexed by layout: the count grows up to layout 2, and layout 3 gives no more than that.
    const size_t expected[] = {896, 1792, 5376, 5376};
    for (int layout = 0; layout < 4; ++layout)
    {
        ReadIRDataFromFileCommand command(file, 0, layout);
        ASSERT_EQ(Status::done, command.execute(nullptr, nullptr)) << command.getErrorText();
        ASSERT_EQ(expected[layout], command.getResult().size());
        // Equal magnitudes with all phases 0 describe a single impulse at the first sample.
        // 8388607 is 2^23 - 1, the largest signed 24-bit value.
        EXPECT_EQ(8388607, command.getResult()[0]);
    }
}

TEST_F(ReadIRDataFromFileCommandTest, UnreadableFilesFailWithTheirPath)
{
    auto text = folder.file("notes.wav");
    ASSERT_TRUE(text.replaceWithText("not audio"));
    auto badKvu = folder.file("bad.kvu");
    ASSERT_TRUE(badKvu.replaceWithText("not a kvu file"));
    // A sample-loop chunk claiming a gigabyte never reaches the framework's WAV reader.
    auto looping = folder.file("looping.wav");
    // The chunk claims 1 << 30 bytes, or 1073741824, but holds 60. The rest is an ordinary float
    // WAV, so the false size is the only reason to refuse it.
    const auto loopingBytes = withChunkBeforeData(floatWav(std::vector<float>(2000, 0.1f), 1, 48000), "smpl", 1u << 30,
                                                  juce::MemoryBlock(60, true));
    ASSERT_TRUE(looping.replaceWithData(loopingBytes.getData(), loopingBytes.getSize()));
    for (const auto& file : {folder.file("absent.wav"), text, badKvu, folder.file("absent.kvu"), looping})
    {
        ReadIRDataFromFileCommand command(file, 0, 1);
        EXPECT_EQ(Status::failed, command.execute(nullptr, nullptr));
        EXPECT_EQ("Failed to read " + file.getFullPathName(), command.getErrorText());
        EXPECT_TRUE(command.getResult().empty());
    }
    // The file is good and the layouts used above run from 0 to 3, so the failure comes from
    // layout 4 alone.
    ReadIRDataFromFileCommand badLayout(kvu(), 0, 4);
    EXPECT_EQ(Status::failed, badLayout.execute(nullptr, nullptr));
}

TEST_F(ReadIRDataFromFileCommandTest, NonFiniteWavDataFails)
{
    std::vector<float> samples(2000, 0.1f);
    // One NaN among 2000 otherwise valid samples is enough to fail the whole file.
    samples[500] = std::numeric_limits<float>::quiet_NaN();
    auto file = folder.file("nan.wav");
    const auto bytes = floatWav(samples, 1, 48000);
    ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
    ReadIRDataFromFileCommand command(file, 0, 0);
    EXPECT_EQ(Status::failed, command.execute(nullptr, nullptr));
    EXPECT_TRUE(command.getResult().empty());
}
} // namespace

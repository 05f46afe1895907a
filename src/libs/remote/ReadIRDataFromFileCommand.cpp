#include "remote/ReadIRDataFromFileCommand.h"

#include "common/ImpulseResponseAlignment.h"
#include "common/Logger.h"
#include "remote/UserIRConversion.h"
#include "remote/WavFileCheck.h"

namespace remote
{
ReadIRDataFromFileCommand::ReadIRDataFromFileCommand(const juce::File& fileToRead, int alignment, int layout)
    : file(fileToRead), alignmentMode(alignment), layoutIndex(layout)
{
}

model::Command::Status ReadIRDataFromFileCommand::execute(model::Model*, common::ProgressBarProvider*)
{
    const auto failure = "Failed to read " + file.getFullPathName();
    if (UserIRDataBlock::sampleCountOfLayout(layoutIndex) == 0)
        return failed(failure);
    if (file.hasFileExtension(".kvu"))
    {
        ecosystem::KvuFileReader reader(file);
        if (reader.getKind() != ecosystem::KvuFileReader::impulseData)
            return failed(failure);
        result = readKvuSamples(ecosystem::ImpulseResponse(file), reader);
    }
    else
    {
        juce::String reason;
        const auto reader = openCheckedWavFile(file, reason);
        if (reader == nullptr)
        {
            VQ_LOG_ERROR(failure + ": " + reason);
            return failed(failure);
        }
        result = readWavSamples(ecosystem::ImpulseResponse(file), *reader);
    }
    return result.empty() ? failed(failure) : done();
}

std::vector<int> ReadIRDataFromFileCommand::readKvuSamples(ecosystem::ImpulseResponse impulseResponse,
                                                           ecosystem::KvuFileReader& reader)
{
    const auto reference = common::loadReferenceKernel();
    const auto samples = reader.extract();
    juce::MemoryBlock block;
    const bool ok = !samples.empty() && convertKvuSamples(impulseResponse, samples, std::min(layoutIndex, 2), reference,
                                                          block, alignmentMode);
    impulseResponse.clear();
    return ok ? UserIRDataBlock::decodeSamples(block) : std::vector<int>();
}

std::vector<int> ReadIRDataFromFileCommand::readWavSamples(ecosystem::ImpulseResponse impulseResponse,
                                                           juce::AudioFormatReader& reader)
{
    const auto reference = common::loadReferenceKernel();
    juce::MemoryBlock block;
    const bool ok = convertWavReader(impulseResponse, reader, layoutIndex, reference, block, alignmentMode);
    impulseResponse.clear();
    return ok ? UserIRDataBlock::decodeSamples(block) : std::vector<int>();
}
} // namespace remote

#pragma once

#include "ecosystem/ImpulseResponse.h"
#include "ecosystem/KvuFileReader.h"
#include "model/Command.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace remote
{
// Reads an impulse-response file on the computer (".kvu" or WAV) into the 24-bit values the
// unit would receive for the layout (0 to 3), so the editor can draw its waveform. A ".kvu"
// file has no 9,856-sample form: its largest layout gives 5,376 values.
class ReadIRDataFromFileCommand : public model::Command
{
public:
    ReadIRDataFromFileCommand(const juce::File& file, int alignmentMode, int layoutIndex);

    Status execute(model::Model* model, common::ProgressBarProvider* progress) override;
    bool supersedes(const Command&) const override { return false; }

    const std::vector<int>& getResult() const { return result; }

    // The values of a block of the layout's length built from a ".kvu" reader of kind 1
    // (layouts 2 and 3 give 5,376 values); empty when the conversion fails.
    std::vector<int> readKvuSamples(ecosystem::ImpulseResponse impulseResponse, ecosystem::KvuFileReader& reader);
    // The same from an opened audio reader, at its rate.
    std::vector<int> readWavSamples(ecosystem::ImpulseResponse impulseResponse, juce::AudioFormatReader& reader);

    const juce::File& getFile() const { return file; }
    int getAlignmentMode() const { return alignmentMode; }
    int getLayoutIndex() const { return layoutIndex; }

private:
    juce::File file;
    int alignmentMode;
    int layoutIndex;
    std::vector<int> result;
};
} // namespace remote

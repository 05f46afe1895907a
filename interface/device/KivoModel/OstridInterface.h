#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MixerModel;
class SystemModel;
class ProductDefinition;

namespace UacLib
{
class UacTopology;
}

// The facade of one connected interface: it creates the device models (mixer with monitor
// controller, system with routing), puts the driver into the streaming mode the program needs and
// offers the driver settings as application commands (ASIO buffer size, sample rate, clock source,
// software-controlled mixer mode, standalone state). Lives until the device is removed.
class OstridInterface : public juce::ApplicationCommandTarget
{
public:
    enum CommandIds
    {
        bufferSize16 = 0x20021,
        bufferSize32 = 0x20022,
        bufferSize64 = 0x20023,
        bufferSize128 = 0x20024,
        bufferSize256 = 0x20025,
        bufferSize512 = 0x20026,
        bufferSize1024 = 0x20027,
        bufferSize2048 = 0x20028,
        bufferSize4096 = 0x20029,
        bufferSize8192 = 0x2002A,
        sampleRate44100 = 0x20030,
        sampleRate48000 = 0x20031,
        sampleRate88200 = 0x20032,
        sampleRate96000 = 0x20033,
        storeStandaloneState = 0x20034,
        softwareMixerMode = 0x20037,
        clockInternal = 0x20040,
        clockOptical1 = 0x20041,
        clockOptical2 = 0x20042
    };

    // The command manager is the application's (it registers the commands and runs the window
    // manager's commands the monitor controller asks for); null where there is none.
    OstridInterface(UacLib::UacTopology& topology, const ProductDefinition& product,
                    juce::ApplicationCommandManager* commandManager = nullptr);
    ~OstridInterface() override;

    MixerModel* getMixerModel() const { return mixerModel.get(); }
    SystemModel* getSystemModel() const { return systemModel.get(); }
    const ProductDefinition& getProductDefinition() const { return product; }
    UacLib::UacTopology& getTopology() const { return topology; }
    juce::ApplicationCommandManager* getCommandManager() const { return commandManager; }

    bool isSoftwareMixerMode() const;
    void setSoftwareMixerMode(bool software);
    bool isCurrentSampleRate(int rate) const;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform(const InvocationInfo& info) override;

    // The streaming mode the program sets when it takes a device up.
    static constexpr int streamingMode = 2;
    static constexpr int streamingModeFlags = 1;

private:
    void setSampleRate(int rate);

    std::unique_ptr<MixerModel> mixerModel;
    std::unique_ptr<SystemModel> systemModel;
    const ProductDefinition& product;
    UacLib::UacTopology& topology;
    juce::ApplicationCommandManager* commandManager;

    JUCE_DECLARE_NON_COPYABLE(OstridInterface)
};

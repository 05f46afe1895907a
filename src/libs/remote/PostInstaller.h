#pragma once

#include "common/ConfigurationNeedUpdateEvent.h"
#include "common/Subject.h"

#include <juce_core/juce_core.h>

namespace remote
{
// Copies the installation's "Firmware" and "Presets" folders into the user's own folders the
// first time the program starts, and again whenever the program's version, the installation
// source or the target changes. What it did is kept in the configuration section
// "PostInstaller", which it writes before every save of the configuration.
//
// Firmware files replace those of the same name (the installation's are the current ones);
// a preset is copied only where the user has no preset of that name, so that a user's edits
// survive a new version. Every file is written to a temporary file beside its target and renamed
// into place.
class PostInstaller : public common::Observer<common::ConfigurationNeedUpdateEvent>
{
public:
    static constexpr const char* sectionName = "PostInstaller";

    // An empty or missing folder selects the default source (see getDefaultSourceFolder).
    explicit PostInstaller(const juce::String& sourceFolder = {});

    // Reads the section of the registered configuration, when there is one.
    void attach();
    // Copies when needed; true when nothing had to be done or the copy succeeded. An empty
    // install folder selects the program's standard folders.
    bool run(const juce::String& installFolder = {});
    // A successful copy was recorded (now or by an earlier start).
    bool isDone() const { return done; }
    const juce::File& getSourceFolder() const { return sourceFolder; }

    // The folder of the running program; inside a development tree (a folder named
    // "SarnetSuite" above the program) its "ContinuousIntegration/Setup/Data" folder.
    static juce::File getDefaultSourceFolder();

    // Writes the section.
    void observe(const common::ConfigurationNeedUpdateEvent& event) override;

private:
    enum class Existing
    {
        replace,
        keep
    };
    static bool copyFolder(const juce::File& from, const juce::File& to, Existing existing);
    static bool copyTree(const juce::File& from, const juce::File& to, Existing existing);
    static bool copyFile(const juce::File& from, const juce::File& to);

    juce::File sourceFolder;
    juce::File storedSourceFolder;
    juce::File storedInstallFolder;
    bool done = false;
    juce::String storedVersion{"NoVersion"};
};
} // namespace remote

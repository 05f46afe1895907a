#pragma once

#include "common/ConfigurationResetEvent.h"
#include "common/PropertyChangeEvent.h"
#include "common/PropertyImpl.h"
#include "common/PropertySet.h"
#include "common/RuntimeEnvironment.h"
#include "common/RuntimeEnvironmentEditor.h"
#include "common/Subject.h"

namespace common
{
class Configuration;
}

namespace vq
{
// The user's presets and impulse-response folders, kept in the configuration (section
// "Directories") so that they survive a restart, and kept equal in both directions with the
// runtime environment, which the rest of the program asks.
class DirectoriesSetting : public common::Observer<common::ConfigurationResetEvent>,
                           public common::Observer<common::PropertyChangeEvent>
{
public:
    static constexpr const char* sectionName = "Directories";
    static constexpr const char* presetsProperty = "userPresetDirectory";
    static constexpr const char* impulsesProperty = "userIRDirectory";

    // Starts from the runtime environment's folders, then reads the configuration's section
    // when the configuration service exists.
    DirectoriesSetting();
    ~DirectoriesSetting() override;
    DirectoriesSetting(const DirectoriesSetting&) = delete;
    DirectoriesSetting& operator=(const DirectoriesSetting&) = delete;

    void loadFromConfiguration(common::Configuration& configuration);
    void saveToConfiguration(common::Configuration& configuration);

    void onRuntimeEnvironmentChanged(const common::RuntimeEnvironment::ChangedEvent& event);
    void onPropertyChanged(const common::PropertyChangeEvent& event);
    void onConfigurationReset(const common::ConfigurationResetEvent& event);

    juce::String getPresetDirectory() const { return userPresetDirectory.getValue(); }
    juce::String getImpulseDirectory() const { return userIRDirectory.getValue(); }
    common::PropertySet& getProperties() { return properties; }

    // Lets the user choose the presets folder; a confirmed choice is saved at once.
    static void choosePresetDirectory();

private:
    void observe(const common::ConfigurationResetEvent& event) override { onConfigurationReset(event); }
    void observe(const common::PropertyChangeEvent& event) override { onPropertyChanged(event); }
    void copyEnvironmentToProperties();
    void copyPropertiesToEnvironment();

    common::PropertySet properties;
    common::PropertyImpl<juce::String> userPresetDirectory;
    common::PropertyImpl<juce::String> userIRDirectory;
    // Set while this object writes to the environment or its properties, so that the
    // notifications it causes do not come back to it.
    bool updating = false;
    common::ObserverFunction<common::RuntimeEnvironment::ChangedEvent> environmentObserver;
};

// A modal chooser of one folder with the texts of the scope ("Title", "Description",
// "FilterName"), starting at the current folder; the empty juce::File() when cancelled.
juce::File chooseFolder(const juce::String& messageScope, const juce::File& current);
// Saves the registered configuration now (a failure is logged).
void saveConfigurationNow();

// The folder choosers offered to the rest of the program (service
// "common::RuntimeEnvironmentEditor").
class RuntimeEnvironmentEditor : public common::RuntimeEnvironmentEditor
{
public:
    void editImpulsesDirectory() override;
    void editPresetsDirectory() override;
};
} // namespace vq

/*
 * Keeps two folder paths equal in three places: the properties of DirectoriesSetting, the runtime
 * environment and a section of the configuration. A change in the environment is copied to the
 * properties and a change of a property is copied to the environment, with one shared flag
 * stopping the echo. Loading goes from the configuration through the properties to the
 * environment; saving writes the properties only. The folder choosers write to the environment and
 * let its event carry the choice back to the properties.
 */
#include "DirectoriesSetting.h"

#include "UserIRManager.h"

#include "common/Configuration.h"
#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "common/UserMessageScope.h"
#include "gui/FileChooserSeam.h"

namespace vq
{
namespace
{
common::Configuration* findConfiguration()
{
    return common::ServiceRegistry::getInstance().getService<common::Configuration>("common::Configuration");
}

// Restores the updating flag to what it was, also when a notification throws.
class UpdatingScope
{
public:
    explicit UpdatingScope(bool& flagToSet) : flag(flagToSet), previous(flagToSet) { flag = true; }
    // Going back to the previous value, not to false, matters when scopes nest: an inner scope
    // that found the flag set leaves it set for the outer one.
    ~UpdatingScope() { flag = previous; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    bool& flag;
    bool previous;
};
} // namespace

juce::File chooseFolder(const juce::String& messageScope, const juce::File& current)
{
    const common::UserMessageScope texts(messageScope);
    gui::FileChooserRequest request;
    request.title = texts.getString("Title");
    request.instructions = texts.getString("Description");
    request.browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    request.initialLocation = current;
    request.filePatterns = {};
    request.folderPatterns = "*.*";
    request.filterDescription = texts.getString("FilterName");
    request.warnAboutOverwriting = false;
    request.background =
        juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
    const auto chosen = gui::chooserseam::runModal(request);
    // An empty result means that nothing was chosen, and callers compare with juce::File() to
    // detect it.
    return chosen.isEmpty() ? juce::File() : chosen.getFirst();
}

void saveConfigurationNow()
{
    if (auto* configuration = findConfiguration())
        if (!configuration->save())
            VQ_LOG_ERROR("Cannot save application configuration");
}

DirectoriesSetting::DirectoriesSetting()
    : environmentObserver([this](const common::RuntimeEnvironment::ChangedEvent& event)
                          { onRuntimeEnvironmentChanged(event); })
{
    userPresetDirectory.setType("vq::String");
    userIRDirectory.setType("vq::String");
    properties.addProperty(presetsProperty, &userPresetDirectory);
    properties.addProperty(impulsesProperty, &userIRDirectory);

    auto& environment = common::RuntimeEnvironment::getInstance();
    // These values stand when the configuration has no section for the folders, because
    // loadFromConfiguration then returns without touching the properties.
    userPresetDirectory.setValue(environment.getPresetsDirectory().getFullPathName());
    userIRDirectory.setValue(environment.getImpulsesDirectory().getFullPathName());
    environment.addObserver(&environmentObserver);

    if (auto* configuration = findConfiguration())
    {
        loadFromConfiguration(*configuration);
        // Observed only after the load, so the values read during construction do not arrive
        // through onPropertyChanged; loadFromConfiguration has copied them to the environment
        // itself.
        properties.addObserver(static_cast<common::Observer<common::PropertyChangeEvent>*>(this));
    }
}

DirectoriesSetting::~DirectoriesSetting() = default;

void DirectoriesSetting::loadFromConfiguration(common::Configuration& configuration)
{
    auto* section = configuration.getSection(sectionName);
    if (section == nullptr)
        return;
    auto stored = common::getEntryElement(*section, "properties", std::make_unique<juce::XmlElement>("properties"));
    // A failed read is not fatal: the copy below goes on with the values the properties hold by
    // then.
    if (stored != nullptr && !properties.fromXmlElement(*stored))
        VQ_LOG_WARNING("The stored folders cannot all be read; the others are used");
    // Without the flag, the event raised by setting the presets folder would copy both environment
    // folders back, and the old impulses folder would replace the impulses path just loaded before
    // it could be applied.
    UpdatingScope scope(updating);
    copyPropertiesToEnvironment();
}

void DirectoriesSetting::saveToConfiguration(common::Configuration& configuration)
{
    auto& section = configuration.getOrCreateSection(sectionName);
    if (auto element = properties.toXmlElement())
        common::setEntryElement(section, "properties", *element);
}

void DirectoriesSetting::onRuntimeEnvironmentChanged(const common::RuntimeEnvironment::ChangedEvent&)
{
    if (updating)
        return;
    UpdatingScope scope(updating);
    copyEnvironmentToProperties();
}

void DirectoriesSetting::onPropertyChanged(const common::PropertyChangeEvent&)
{
    if (updating)
        return;
    UpdatingScope scope(updating);
    copyPropertiesToEnvironment();
}

void DirectoriesSetting::onConfigurationReset(const common::ConfigurationResetEvent&)
{
    if (auto* configuration = findConfiguration())
        loadFromConfiguration(*configuration);
}

void DirectoriesSetting::copyEnvironmentToProperties()
{
    auto& environment = common::RuntimeEnvironment::getInstance();
    userPresetDirectory.setValue(environment.getPresetsDirectory().getFullPathName());
    userIRDirectory.setValue(environment.getImpulsesDirectory().getFullPathName());
}

void DirectoriesSetting::copyPropertiesToEnvironment()
{
    auto& environment = common::RuntimeEnvironment::getInstance();
    // A stored text that is not an absolute path cannot name a folder: the folder stays.
    const auto presets = userPresetDirectory.getValue();
    // The two folders are checked separately, so a bad text in one does not hold back the other.
    // "Presets" or an empty text is skipped here, while the property itself keeps that text.
    if (juce::File::isAbsolutePath(presets))
        environment.setPresetsDirectory(juce::File(presets));
    const auto impulses = userIRDirectory.getValue();
    if (juce::File::isAbsolutePath(impulses))
        environment.setImpulsesDirectory(juce::File(impulses));
}

void DirectoriesSetting::choosePresetDirectory()
{
    auto& environment = common::RuntimeEnvironment::getInstance();
    const auto chosen = chooseFolder("Dialogs/PresetDirectory", environment.getPresetsDirectory());
    if (chosen == juce::File())
        return;
    // The environment is set before saving because its event is what brings the new folder into
    // the properties, and saveToConfiguration writes those. Saving first would store the previous
    // folder.
    environment.setPresetsDirectory(chosen);
    saveConfigurationNow();
}

void RuntimeEnvironmentEditor::editImpulsesDirectory()
{
    UserIRManager::chooseUserIRDirectory();
}

void RuntimeEnvironmentEditor::editPresetsDirectory()
{
    // Needs no DirectoriesSetting at hand: the method is static, and an existing object learns of
    // the choice from the environment's event.
    DirectoriesSetting::choosePresetDirectory();
}
} // namespace vq

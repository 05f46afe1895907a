/*
 * Brings firmware and presets from an installation folder into the user's folders and remembers
 * the outcome in a configuration section. attach loads the stored state, run compares it with the
 * present folders and version before copying, and observe writes the state back when the
 * configuration is about to be saved. attach has to come before run, since without it the stored
 * state is still at its defaults and run copies again. Copying narrows from copyFolder, which
 * checks and logs, through the recursive copyTree to copyFile, which handles one file.
 */
#include "remote/PostInstaller.h"

#include "common/Configuration.h"
#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"

namespace remote
{
namespace
{
common::Configuration* findConfiguration()
{
    return common::ServiceRegistry::getInstance().getService<common::Configuration>("common::Configuration");
}

juce::File fileFromText(const juce::String& text)
{
    // Relative text gives the empty file instead of reaching juce::File, whose constructor expects
    // an absolute path.
    return juce::File::isAbsolutePath(text) ? juce::File(text) : juce::File();
}

// The install folder's text compared with the stored folder: the empty text means none.
juce::File installFolderOf(const juce::String& text)
{
    return text.isEmpty() ? juce::File() : fileFromText(text);
}

void logInformation(const juce::String& text)
{
    common::Logger::getInstance().write(common::Logger::information, text);
}
} // namespace

PostInstaller::PostInstaller(const juce::String& folder)
{
    const auto given = fileFromText(folder);
    // A relative path or one that is not an existing folder falls back to the default too.
    sourceFolder = given.isDirectory() ? given : getDefaultSourceFolder();
}

juce::File PostInstaller::getDefaultSourceFolder()
{
    const auto executableFolder = common::RuntimeEnvironment::getExecutableDirectory();
    auto folder = executableFolder;
    // Climbs until the named folder or the root, which is its own parent and so ends the loop.
    // From /work/SarnetSuite/build/bin the climb stops at /work/SarnetSuite, and the result is
    // /work/SarnetSuite/ContinuousIntegration/Setup/Data.
    while (folder.getParentDirectory() != folder && folder.isDirectory() && folder.getFileName() != "SarnetSuite")
        folder = folder.getParentDirectory();
    if (folder.getFileName() == "SarnetSuite")
        return folder.getChildFile("ContinuousIntegration").getChildFile("Setup").getChildFile("Data");
    // In a macOS bundle the program sits in Contents/MacOS, so this gives Contents/Resources.
    if (common::RuntimeEnvironment::getInstance().getPlatform() == common::RuntimeEnvironment::platformMacOSX)
        return executableFolder.getParentDirectory().getChildFile("Resources");
    return executableFolder;
}

void PostInstaller::attach()
{
    auto* configuration = findConfiguration();
    // Without the section the fields keep their defaults, so done stays false and the next run
    // copies.
    if (configuration == nullptr || !configuration->hasSection(sectionName))
        return;
    done = configuration->getSectionEntry(sectionName, "InstallDone", "0").getIntValue() != 0;
    const auto install = configuration->getSectionEntry(sectionName, "InstallFolder", {});
    if (install.isNotEmpty())
        storedInstallFolder = fileFromText(install);
    const auto source = configuration->getSectionEntry(sectionName, "SourceFolder", {});
    if (source.isNotEmpty())
        storedSourceFolder = fileFromText(source);
    storedVersion = configuration->getSectionEntry(sectionName, "Version", "NoVersion");
}

bool PostInstaller::run(const juce::String& installFolderText)
{
    auto& environment = common::RuntimeEnvironment::getInstance();
    const auto installFolder = installFolderOf(installFolderText);
    // The empty file stands for the standard folders on both sides. After a copy to them, a run
    // given /opt/x differs from the stored folder and copies to /opt/x/Firmware and
    // /opt/x/Presets.
    if (done && installFolder == storedInstallFolder && sourceFolder == storedSourceFolder &&
        environment.getVersionString() == storedVersion)
        return true;

    logInformation("Starting post-installer from " + sourceFolder.getFullPathName());

    const auto firmwareTarget =
        installFolder != juce::File() ? installFolder.getChildFile("Firmware") : environment.getFirmwareDirectory();
    // The empty path is tested first, so no folder creation is tried on it.
    if (firmwareTarget == juce::File() || (!firmwareTarget.isDirectory() && !firmwareTarget.createDirectory()))
    {
        VQ_LOG_ERROR("Fail to create " + firmwareTarget.getFullPathName());
        return false;
    }
    logInformation("Copying firmwares to " + firmwareTarget.getFullPathName());
    if (!copyFolder(sourceFolder.getChildFile("Firmware"), firmwareTarget, Existing::replace))
        return false;

    const auto presetsTarget = installFolder != juce::File() ? installFolder.getChildFile("Presets")
                                                             : environment.getDefaultPresetsDirectory();
    logInformation("Copying presets to " + presetsTarget.getFullPathName());
    // Presets come after the firmware, so a firmware failure leaves them untouched.
    if (!copyFolder(sourceFolder.getChildFile("Presets"), presetsTarget, Existing::keep))
        return false;

    logInformation("Post-installer done");
    // Reached only when both copies succeeded; an earlier return leaves the stored folders and
    // done as they were.
    storedInstallFolder = installFolder;
    storedSourceFolder = sourceFolder;
    done = true;
    return true;
}

bool PostInstaller::copyFolder(const juce::File& from, const juce::File& to, Existing existing)
{
    if (!from.isDirectory())
    {
        VQ_LOG_ERROR(from.getFullPathName() + " not found");
        return false;
    }
    if (to == juce::File())
    {
        VQ_LOG_ERROR("Failed to create the target folder of " + from.getFullPathName());
        return false;
    }
    if (!to.isDirectory())
    {
        const auto result = to.createDirectory();
        if (result.failed())
        {
            VQ_LOG_ERROR("Failed to create " + to.getFullPathName() +
                         " because of the following error: " + result.getErrorMessage());
            return false;
        }
    }
    // copyTree reports only success or failure, so the message names the two top folders, not the
    // file that failed.
    if (!copyTree(from, to, existing))
    {
        VQ_LOG_ERROR("Failed to copy " + from.getFullPathName() + " in " + to.getFullPathName());
        return false;
    }
    return true;
}

bool PostInstaller::copyTree(const juce::File& from, const juce::File& to, Existing existing)
{
    // Runs at each level of the recursion, so an empty source folder is created in the target as
    // well.
    if (!to.isDirectory() && to.createDirectory().failed())
        return false;
    bool ok = true;
    for (const auto& file : from.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
    {
        const auto target = to.getChildFile(file.getFileName());
        // exists() is also true for a folder, so a folder of that name keeps the preset from being
        // copied.
        if (existing == Existing::keep && target.exists())
            continue;
        // The call stands before "&& ok" so that it still runs after an earlier failure: one bad
        // file makes the result false but does not stop the others.
        ok = copyFile(file, target) && ok;
    }
    for (const auto& folder :
         from.findChildFiles(juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no))
        ok = copyTree(folder, to.getChildFile(folder.getFileName()), existing) && ok;
    return ok;
}

bool PostInstaller::copyFile(const juce::File& from, const juce::File& to)
{
    if (to.isDirectory())
        return false;
    // For "a.bin" this is "a.bin.partial" in the same folder, so the target's own name never holds
    // a half-written file.
    const auto temporary = to.getSiblingFile(to.getFileName() + ".partial");
    if (!from.copyFileTo(temporary))
    {
        temporary.deleteFile();
        return false;
    }
    if (!temporary.moveFileTo(to))
    {
        temporary.deleteFile();
        return false;
    }
    return true;
}

void PostInstaller::observe(const common::ConfigurationNeedUpdateEvent& event)
{
    if (event.configuration == nullptr)
        return;
    auto& configuration = *event.configuration;
    configuration.getOrCreateSection(sectionName);
    configuration.setSectionEntry(sectionName, "InstallDone", done ? "1" : "0");
    // An empty file has an empty path, which attach skips, so the standard folders survive a save
    // and reload as the empty file.
    configuration.setSectionEntry(sectionName, "InstallFolder", storedInstallFolder.getFullPathName());
    configuration.setSectionEntry(sectionName, "SourceFolder", storedSourceFolder.getFullPathName());
    configuration.setSectionEntry(sectionName, "Version", common::RuntimeEnvironment::getInstance().getVersionString());
}
} // namespace remote

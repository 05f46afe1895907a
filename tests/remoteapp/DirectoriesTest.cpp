/*
 * Starts the whole editor inside the test process and follows a changed folder between the runtime
 * environment, the directories setting and the configuration on disk. The tests install the
 * resources and create a DialogScript before the run starts, then read the live folder through
 * singletons while it is up. What was saved is checked separately, by parsing or comparing the
 * configuration below the fixture's runtime root.
 */
#include "EditorFixture.h"

#include "GlobalServices.h"

#include "common/RuntimeEnvironment.h"
#include "common/RuntimeEnvironmentEditor.h"
#include "common/ServiceRegistry.h"

namespace
{
class DirectoriesTest : public remoteapptest::EditorFixture
{
protected:
    common::RuntimeEnvironmentEditor* editor()
    {
        return common::ServiceRegistry::getInstance().getService<common::RuntimeEnvironmentEditor>(
            "common::RuntimeEnvironmentEditor");
    }

    // Walks section "Directories", then value, properties and property, and returns the trimmed
    // text of the first property with that name. A missing configuration or property gives an
    // empty string, so a comparison with a real path fails instead of crashing.
    juce::String storedFolder(const juce::String& property)
    {
        auto xml = root.readConfiguration();
        if (xml == nullptr)
            return {};
        for (auto* section : xml->getChildWithTagNameIterator("section"))
            if (section->getStringAttribute("name") == "Directories")
                for (auto* element : section->getChildWithTagNameIterator("value"))
                    if (auto* properties = element->getChildByName("properties"))
                        for (auto* item : properties->getChildWithTagNameIterator("property"))
                            if (item->getStringAttribute("name") == property)
                                return item->getAllSubText().trim();
        return {};
    }
};

TEST_F(DirectoriesTest, AChosenPresetFolderIsWrittenAtOnceAndUsedAtTheNextStart)
{
    installResources();
    const auto chosen = root.root().getChildFile("My Presets");
    ASSERT_TRUE(chosen.createDirectory());
    {
        editortest::DialogScript script;
        script.choose(chosen);
        run.start();
        ASSERT_NE(editor(), nullptr);
        editor()->editPresetsDirectory();
        // Written before the program ends.
        EXPECT_EQ(storedFolder("userPresetDirectory"), chosen.getFullPathName());
        EXPECT_EQ(common::RuntimeEnvironment::getInstance().getPresetsDirectory(), chosen);
        run.stop();
        ASSERT_EQ(script.getShown().size(), 1u);
        EXPECT_TRUE(script.getShown()[0].isChooser);
        EXPECT_EQ(script.getShown()[0].chooser.title, "Presets folder");
        EXPECT_TRUE(script.getShown()[0].chooser.selectsFolders());
    }

    // A second run over the same runtime root. Nothing sets the folder again, so the value has to
    // come from what the first run left behind.
    editortest::ApplicationRun next;
    editortest::DialogScript script;
    juce::File used;
    next.start();
    used = common::RuntimeEnvironment::getInstance().getPresetsDirectory();
    next.stop();
    EXPECT_EQ(used, chosen);
}

TEST_F(DirectoriesTest, ACancelledChooserChangesNothing)
{
    installResources();
    editortest::DialogScript script;
    script.cancelChooser();
    run.start();
    const auto before = common::RuntimeEnvironment::getInstance().getPresetsDirectory();
    // Taken after the start, so anything the start itself writes is on both sides of the
    // comparison.
    const auto configuration = root.configurationFile().loadFileAsString();
    editor()->editPresetsDirectory();
    EXPECT_EQ(common::RuntimeEnvironment::getInstance().getPresetsDirectory(), before);
    EXPECT_EQ(root.configurationFile().loadFileAsString(), configuration);
    run.stop();
}

TEST_F(DirectoriesTest, TheSettingFollowsTheEnvironmentWithoutALoop)
{
    installResources();
    editortest::DialogScript script;
    run.start();
    auto& setting = vq::GlobalServices::getInstance().getDirectoriesSetting();
    int changes = 0;
    common::ObserverFunction<common::PropertyChangeEvent> counter([&changes](const auto&) { ++changes; });
    setting.getProperties().addObserver(&counter);

    const auto impulses = root.root().getChildFile("My IRs");
    ASSERT_TRUE(impulses.createDirectory());
    // The change enters on the environment's side. If the setting answered by writing the folder
    // back and that were announced again, the counter would go past 2.
    common::RuntimeEnvironment::getInstance().setImpulsesDirectory(impulses);
    EXPECT_EQ(setting.getImpulseDirectory(), impulses.getFullPathName());
    // One announcement per property, none coming back.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(common::RuntimeEnvironment::getInstance().getImpulsesDirectory(), impulses);
    run.stop();
    // Read after the stop, so this test does not require the impulse folder to be written at once.
    EXPECT_EQ(storedFolder("userIRDirectory"), impulses.getFullPathName());
}
} // namespace

// The two backup steps that record what the editor knows of a unit: its cabinet list and its
// setup. On a strict simulated unit (the cabinet list read from it first), with fixture folders:
// nothing is sent by the steps themselves, an incomplete index fails them and is left as it was.
#include "OperationsTestSupport.h"
#include "UnitProbe.h"

#include "remote/BackupCabinetsCommand.h"
#include "remote/BackupDetails.h"
#include "remote/BackupSetupParametersCommand.h"

#include "calvora/CabinetBankManager.h"

#include "common/RuntimeEnvironment.h"
#include "model/ParameterSet.h"
#include "model/StringParameter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{
using namespace operationstest;

const char* completeIndex = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<calvora-backup><header><version>1</version>"
                            "<date>14/12/2026 21:57:05</date><id>0123456789abcdef0123456789abcdef</id>"
                            "<firmware>4.13.0</firmware></header></calvora-backup>";
const char* incompleteIndex = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<calvora-backup><header><version>1</version>"
                              "<date>14/12/2026 21:57:05</date><firmware>4.13.0</firmware></header></calvora-backup>";

class BackupCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        common::RuntimeEnvironment::getInstance().setVersionNumber({5, 0, 9});
        ASSERT_TRUE(unit.ready());
    }

    juce::File index() const { return folder.file(remote::BackupDetails::fileName); }

    // Reads the unit's cabinet list into the editor's copy, then runs the step T on the folder
    // (by default the fixture's).
    template <typename T> MessageUnit::Outcome runAfterCabinetList(juce::File backupFolder = {})
    {
        const auto path = (backupFolder == juce::File() ? folder.get() : backupFolder).getFullPathName();
        return unit.run(std::make_unique<ProbeCommand>(
            [this, path](ProbeCommand& p)
            {
                return p.sendCabinetBankQuery(ProbeCommand::protocolTimeoutMs)
                    .then(
                        [this, &p, path](const auto& list)
                        {
                            if (!list.hasResult())
                                return p.failed("no cabinet list");
                            unit.unit->getCabinetBankManager().setBank(list->entries);
                            reportsBeforeStep = unit.simulated->receivedMessages().size();
                            return p.runSubCommand<T>([&p](const T&) { return p.done(); }, path);
                        });
            }));
    }

    // Installs a model tree whose setup set holds one text.
    void installSetup()
    {
        auto root = std::make_unique<model::ParameterSet>("root", "root");
        auto setup = std::make_unique<model::ParameterSet>("calvora-setup", "setup");
        auto owner = std::make_unique<model::StringParameter>("owner", "text", "");
        owner->setValue(juce::String("Studio B"));
        setup->addParameter(std::move(owner));
        root->addParameterSet(std::move(setup));
        unit.unitModel->setParameterSet(std::move(root));
    }

    sim::BusScope bus;
    MessageUnit unit{"BACKUPS1"};
    testsupport::TempFolder folder;
    size_t reportsBeforeStep = 0;
};

TEST_F(BackupCommands, CabinetsAreRecordedInSlotOrder)
{
    unit.banks->setCabinets({cabinet(2, "Marrow 1x12"), cabinet(0, "Ashbourne 4x12"), cabinet(1, "Corvid Blue")});
    ASSERT_TRUE(index().replaceWithText(completeIndex));

    const auto outcome = runAfterCabinetList<remote::BackupCabinetsCommand>();
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_EQ(unit.simulated->receivedMessages().size(), reportsBeforeStep); // the step sent nothing

    remote::BackupDetails details(folder.get());
    ASSERT_TRUE(details.load());
    const auto* cabinets = details.getRoot()->getChildByName("cabinets");
    ASSERT_NE(cabinets, nullptr);
    juce::StringArray recorded;
    for (const auto* entry : cabinets->getChildIterator())
        recorded.add(entry->getStringAttribute("slot") + ":" + entry->getChildElementAllSubText("name", {}));
    EXPECT_EQ(recorded, juce::StringArray({"0:Ashbourne 4x12", "1:Corvid Blue", "2:Marrow 1x12"}));
}

TEST_F(BackupCommands, AUnitWithoutCabinetsAddsNoCabinetsSection)
{
    unit.banks->setCabinets({});
    ASSERT_TRUE(index().replaceWithText(completeIndex));
    const auto outcome = runAfterCabinetList<remote::BackupCabinetsCommand>();
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    remote::BackupDetails details(folder.get());
    ASSERT_TRUE(details.load());
    EXPECT_EQ(details.getRoot()->getChildByName("cabinets"), nullptr);
}

TEST_F(BackupCommands, TheSetupIsStoredWithBothVersions)
{
    installSetup();
    ASSERT_TRUE(index().replaceWithText(completeIndex));
    const auto outcome = runAfterCabinetList<remote::BackupSetupParametersCommand>();
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.status, Status::done) << outcome.error;
    EXPECT_EQ(unit.simulated->receivedMessages().size(), reportsBeforeStep);

    remote::BackupDetails details(folder.get());
    ASSERT_TRUE(details.load());
    ASSERT_TRUE(details.hasParameters("setup"));
    const auto setup = details.getParameters("setup");
    EXPECT_EQ(setup->getStringAttribute("firmware"), unit.unit->getHardwareDescription().firmwareVersion.toString());
    EXPECT_EQ(setup->getStringAttribute("remote"), "5.0.9");
    EXPECT_TRUE(setup->toString().contains("Studio B"));
}

// An incomplete index, or none, fails both steps with the same text and leaves the file as it
// was; a model without a setup fails the setup step clearly.
TEST_F(BackupCommands, FailuresLeaveTheIndexAsItWas)
{
    unit.banks->setCabinets({cabinet(0, "Ashbourne 4x12")});
    installSetup();
    for (const char* text : {incompleteIndex, ""})
    {
        if (*text != 0)
            ASSERT_TRUE(index().replaceWithText(text));
        else
            ASSERT_TRUE(index().deleteFile());
        const auto before = index().loadFileAsString();
        for (const bool setup : {false, true})
        {
            const auto outcome = setup ? runAfterCabinetList<remote::BackupSetupParametersCommand>()
                                       : runAfterCabinetList<remote::BackupCabinetsCommand>();
            EXPECT_EQ(outcome.status, Status::failed);
            EXPECT_EQ(outcome.error, "Invalid backup details");
            EXPECT_EQ(index().loadFileAsString(), before);
            EXPECT_EQ(index().existsAsFile(), *text != 0);
        }
    }

    ASSERT_TRUE(index().replaceWithText(completeIndex));
    const auto complete = index().loadFileAsString();
    unit.unitModel->setParameterSet(std::make_unique<model::ParameterSet>("root", "root"));
    const auto outcome = runAfterCabinetList<remote::BackupSetupParametersCommand>();
    EXPECT_EQ(outcome.status, Status::failed);
    EXPECT_EQ(outcome.error, "Cannot find setup parameters");
    EXPECT_EQ(index().loadFileAsString(), complete);
}

// A backup folder inside base whose index path is as long as a path may be: the index reads, but the
// temporary file a save writes beside it has a longer path than the system takes, which no
// permission (not even the super-user's, under which the tests may run) gets round.
juce::File folderAtThePathLimit(const juce::File& base)
{
    const int longest = PATH_MAX - 1; // characters, without the terminating zero
    const int indexPart = 1 + (int) std::strlen(remote::BackupDetails::fileName);
    juce::String path = base.getFullPathName();
    for (int left = longest - indexPart - path.length(); left > 0; left = longest - indexPart - path.length())
    {
        // "/" and a name; never leave room for a separator alone.
        int name = juce::jmin(200, left - 1);
        if (left - 1 - name == 1)
            --name;
        path << "/" << juce::String::repeatedString("d", name);
    }
    return juce::File(path);
}

// A save that fails after a good index was read fails each step with its own text; the index
// stays as it was and no temporary file is left beside it.
TEST_F(BackupCommands, AnIndexThatCannotBeWrittenFailsTheStep)
{
    unit.banks->setCabinets({cabinet(0, "Ashbourne 4x12")});
    installSetup();
    const auto deep = folderAtThePathLimit(folder.get());
    ASSERT_TRUE(deep.createDirectory().wasOk());
    const auto deepIndex = deep.getChildFile(remote::BackupDetails::fileName);
    ASSERT_EQ(deepIndex.getFullPathName().length(), PATH_MAX - 1);
    {
        juce::FileOutputStream out(deepIndex);
        ASSERT_TRUE(out.openedOk());
        out << completeIndex;
    }
    const struct
    {
        bool setup;
        const char* error;
    } steps[] = {{false, "Cannot save cabinets"}, {true, "Cannot save setup parameters"}};
    for (const auto& step : steps)
    {
        const auto outcome = step.setup ? runAfterCabinetList<remote::BackupSetupParametersCommand>(deep)
                                        : runAfterCabinetList<remote::BackupCabinetsCommand>(deep);
        EXPECT_EQ(outcome.status, Status::failed) << step.error;
        EXPECT_EQ(outcome.error, step.error);
        EXPECT_EQ(deepIndex.loadFileAsString(), completeIndex);
        EXPECT_EQ(deep.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    }
}
} // namespace

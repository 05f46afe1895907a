/*
 * Drives the user-IR handler through a HandlerRig, which joins it to a simulated unit, a small
 * file library, scripted dialogs and a recorder of what the handler publishes. Requests go in
 * through the handler or as parameter changes, and the tests then look at the selections, the
 * recorded changes and waveforms, and the writes that reached the unit. Most work ends on the
 * message loop, so a test notes a counter, acts, and pumps until the counter moves. A published
 * waveform has status 0 for a slot with nothing to show, 1 for a previewed file, 2 for an IR read
 * from a bank and 3 for a slot without a bank.
 */
#include "HandlerRig.h"

#include "remote/UserIRHandlerKeys.h"

#include "common/UserMessageScope.h"

#include <gtest/gtest.h>

namespace
{
using namespace userirtest;
using ecosystemgui::UserIRSelection;
namespace keys = remote::userirhandler;

// The suffix is the slot, 0 or 1. The wave value is a position within the bank and the bank value
// counts from 0, with 4 standing for no bank.
const juce::String wave0 = keys::path("wave0"), wave1 = keys::path("wave1");
const juce::String bank0 = keys::path("wave0-bank"), bank1 = keys::path("wave1-bank");

// The identifier counts banks from 0, so "Bank0_1" is position 1 of the bank the handler calls
// number 1. The null source marks an IR that does not come from a file.
UserIRSelection unitSlot(const juce::String& name, const juce::String& identifier)
{
    return {UserIRSelection::unitBankSlot, name, identifier, nullptr};
}

// Previews the rig's library entry on the slot and waits for the preview to end.
bool preview(HandlerRig& rig, int slot, const juce::File& entry)
{
    // The answer to the progress box has to be scripted before selectFile opens it.
    rig.script.leaveOpen();
    // Taken before the call, so that a change published early is not missed.
    const auto changes = rig.published->changes;
    rig.handler->selectFile(slot, entry);
    return testsupport::pumpUntil([&] { return rig.published->changes > changes; });
}

TEST(UserIRHandler, ReadsWhatEachSlotPlaysFromTheUnitsBanks)
{
    HandlerRig rig("UIRH0001");
    ASSERT_TRUE(rig.ready());
    auto& handler = *rig.handler;
    EXPECT_TRUE(handler.isUserIRMode());
    EXPECT_EQ(handler.getPreviewSlot(), -1);
    EXPECT_EQ(handler.getDisabledSlot(), -1);
    EXPECT_EQ(handler.getSelection(0), unitSlot("Basement", "Bank0_1"));
    EXPECT_EQ(handler.getSelection(1), unitSlot("Dome", "Bank1_0"));
    // The number counts from 1 although the identifier above says Bank0.
    EXPECT_EQ(handler.getBankNumber(0), 1);
    EXPECT_EQ(handler.getSelectedSlotNumber(0), 1);

    const std::vector<UserIRSelection> all{unitSlot("Attic", "Bank0_0"), unitSlot("Basement", "Bank0_1"),
                                           unitSlot("Cellar", "Bank0_2"), unitSlot("Dome", "Bank1_0"),
                                           unitSlot("Echo", "Bank1_1")};
    EXPECT_EQ(handler.getUnitSelections(), all);
    // Emptying the banks after the first query shows that the list is built from the bank manager
    // on each call and not kept.
    for (int bank = 1; bank <= 4; ++bank)
        rig.bankManager().setBank(bank, {});
    EXPECT_TRUE(handler.getUnitSelections().empty());
    EXPECT_EQ(&handler.getLibrary(), &rig.library);
}

TEST(UserIRHandler, ASlotWithoutABankShowsItsSpeakerFileName)
{
    HandlerRig::Setup setup;
    // Value 4 is one past the four banks. Slot 0 then takes its name from the speaker file and its
    // identifier from both values, "Bank4_6"; slot 1 keeps wave 0 and gives "Bank4_0".
    setup.bank0 = 4;
    setup.wave0 = 6;
    setup.bank1 = 4;
    HandlerRig rig("UIRH0002", setup);
    ASSERT_TRUE(rig.ready());
    EXPECT_EQ(rig.handler->getSelection(0), unitSlot("Warm Room", "Bank4_6"));
    EXPECT_EQ(rig.handler->getSelection(1), unitSlot("Bright Room", "Bank4_0"));
    rig.handler->requestWaveform(0);
    ASSERT_EQ(rig.published->waveforms.size(), 1u) << "answered before the call returns";
    EXPECT_EQ(rig.published->waveforms[0].slot, 0);
    EXPECT_TRUE(rig.published->waveforms[0].samples.empty());
    EXPECT_EQ(rig.published->waveforms[0].status, 3);
    // Stepping has nothing to step through.
    rig.handler->selectNext(0);
    rig.handler->selectPrevious(0);
    testsupport::pumpFor(50);
    EXPECT_TRUE(rig.parameterWrites().empty());

    // A new file name from the unit renames the slot.
    const auto changes = rig.published->changes;
    // Only the bare name is shown: "D:/Impulses/Church.wav" becomes "Church". The checks follow
    // without pumping, so the handler has to react within the parameter change.
    rig.parameter(keys::path("speaker_filename1")).setFromString("D:/Impulses/Church.wav");
    EXPECT_EQ(rig.handler->getSelection(1).name, "Church");
    EXPECT_GT(rig.published->changes, changes);
}

TEST(UserIRHandler, ABankSlotIsReadFromTheUnitOnceUntilItsBankChanges)
{
    HandlerRig rig("UIRH0003");
    ASSERT_TRUE(rig.ready());
    auto& published = *rig.published;
    // Without a dialog parent the read starts from the message loop.
    rig.handler->requestWaveform(0);
    // Still empty because the read has only been posted; it starts once the loop is pumped.
    EXPECT_TRUE(published.waveforms.empty());
    ASSERT_TRUE(rig.waitForWaveforms(1));
    EXPECT_EQ(published.waveforms[0].slot, 0);
    EXPECT_EQ(published.waveforms[0].status, 2);
    EXPECT_EQ(published.waveforms[0].samples, samplesOf(1));
    EXPECT_EQ(rig.readBacks(), 1u);
    // The cache is keyed by bank number from 1 and slot number from 0, so this is "Bank0_1", the
    // IR slot 0 plays.
    EXPECT_TRUE(rig.handler->isCached(1, 1));

    rig.handler->requestWaveform(0);
    ASSERT_EQ(published.waveforms.size(), 2u) << "a kept waveform is answered before the call returns";
    EXPECT_EQ(published.waveforms[1].samples, samplesOf(1));
    testsupport::pumpFor(50);
    // The count stays at one, so the second answer came from the cache and not from another read.
    EXPECT_EQ(rig.readBacks(), 1u);

    // Another bank changing keeps it; its own bank changing drops it.
    rig.bankManager().setBank(3, {});
    EXPECT_TRUE(rig.handler->isCached(1, 1));
    // The same entries are put back: replacing the bank is enough to drop its waveforms, whether
    // or not the contents differ.
    auto entries = rig.bankManager().getBank(1);
    rig.bankManager().setBank(1, std::move(entries));
    EXPECT_FALSE(rig.handler->isCached(1, 1));

    // With a dialog parent the read is queued at once.
    juce::Component parent;
    rig.handler->setDialogParent(&parent);
    rig.handler->requestWaveform(0);
    ASSERT_TRUE(rig.waitForWaveforms(3));
    EXPECT_EQ(published.waveforms[2].samples, samplesOf(1));
    // The second read-back is needed because the bank change dropped the kept waveform.
    EXPECT_EQ(rig.readBacks(), 2u);
    EXPECT_EQ(rig.script.getShown().size(), 0u);
}

TEST(UserIRHandler, ARetrievalPostedAfterTheHandlerWentDoesNothing)
{
    HandlerRig rig("UIRH0004");
    ASSERT_TRUE(rig.ready());
    rig.handler->requestWaveform(0);
    // The request is still only posted at this point, so its callback comes due after the handler
    // is gone.
    rig.published.reset();
    rig.handler.reset();
    // Runs the loop long enough for the posted retrieval to fire. It has to notice that the
    // handler no longer exists and send no request.
    testsupport::pumpFor(200);
    EXPECT_EQ(rig.readBacks(), 0u);
}

TEST(UserIRHandler, ALostReadBackShowsItsBoxAndKeepsNothing)
{
    HandlerRig::Setup setup;
    // Drops the unit's first answer to the read-back request, so the read can only end through the
    // link's time-out.
    setup.faults.exchangeFaults.push_back({4, 21, 0, sim::ExchangeFault::Kind::dropReply, 0});
    HandlerRig rig("UIRH0005", setup);
    ASSERT_TRUE(rig.ready());
    // Scripted in advance to close the error box, which would otherwise wait for a user.
    rig.script.escape();
    rig.handler->requestWaveform(0);
    // The limit is long because the box appears only after the link has given up.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rig.script.getShown().size() == 1; }, 90000));
    EXPECT_EQ(rig.script.getShown()[0].title, "Cannot read the IR from the unit");
    EXPECT_FALSE(rig.script.getShown()[0].message.isEmpty());
    testsupport::pumpFor(50);
    // A failed read is neither published nor cached, so a later request is free to ask the unit
    // again.
    EXPECT_TRUE(rig.published->waveforms.empty());
    EXPECT_FALSE(rig.handler->isCached(1, 1));
}

TEST(UserIRHandler, APreviewPlaysTheFileOnItsSlotAndDisablesTheOther)
{
    HandlerRig rig("UIRH0006");
    ASSERT_TRUE(rig.ready());
    const auto& entry = *rig.entries[1];
    ASSERT_TRUE(preview(rig, 1, entry));
    ASSERT_EQ(rig.script.getShown().size(), 1u);
    EXPECT_EQ(rig.script.getShown()[0].kind, "progress");
    EXPECT_EQ(rig.handler->getPreviewSlot(), 1);
    EXPECT_EQ(rig.handler->getDisabledSlot(), 0);
    // The disabled slot has kind 0, no identifier and no source, so only its name tells it apart
    // from an empty selection.
    EXPECT_EQ(rig.handler->getSelection(0), (UserIRSelection{0, "Disabled (Preview mode)", {}, nullptr}));
    // The source is compared by address, so the selection has to point at the library's own entry
    // and not at a copy.
    EXPECT_EQ(rig.handler->getSelection(1), (UserIRSelection{0, "Spring Box", {}, &entry}));
    // parameterWrites() leaves out the leading message byte: {7, 1} switches the preview on, and
    // it has to come first.
    EXPECT_EQ(rig.parameterWrites().front(), (std::vector<int>{7, 1}));
    const auto stored = rig.transfers->stored(5, 0);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->samples.size(), 1792u);

    // The previewed file's waveform, and nothing for the disabled slot.
    rig.handler->requestWaveform(0);
    // The disabled slot is answered before the call returns, while the file's waveform below has
    // to be waited for.
    ASSERT_EQ(rig.published->waveforms.size(), 1u);
    EXPECT_EQ(rig.published->waveforms[0].slot, 0);
    EXPECT_EQ(rig.published->waveforms[0].status, 0);
    rig.handler->requestWaveform(1);
    ASSERT_TRUE(rig.waitForWaveforms(2));
    EXPECT_EQ(rig.published->waveforms[1].slot, 1);
    EXPECT_EQ(rig.published->waveforms[1].status, 1);
    EXPECT_EQ(rig.published->waveforms[1].samples.size(), 1792u);

    // The unit reporting its preview again gives the disabled slot's clearing and the file's
    // waveform once more.
    rig.set("speaker_mode", 1);
    // Two waveforms were recorded before, so four means one more for each slot, the disabled one
    // first.
    ASSERT_TRUE(rig.waitForWaveforms(4));
    EXPECT_EQ(rig.published->waveforms[2].slot, 0);
    EXPECT_EQ(rig.published->waveforms[2].status, 0);
    EXPECT_EQ(rig.published->waveforms[3].slot, 1);
    EXPECT_EQ(rig.published->waveforms[3].status, 1);
    EXPECT_EQ(rig.handler->getPreviewSlot(), 1);

    // Any other speaker mode in user-IR mode ends the preview.
    const auto changes = rig.published->changes;
    // Mode 0 ends the preview within the parameter change and publishes exactly one change.
    rig.set("speaker_mode", 0);
    EXPECT_EQ(rig.handler->getPreviewSlot(), -1);
    EXPECT_EQ(rig.published->changes, changes + 1);
}

TEST(UserIRHandler, ASlotParameterChangeEndsAPreviewOnlyInUserIRMode)
{
    // Mode 2 is the user-IR mode; 0 stands for a mode in which the slot parameters do not affect a
    // preview.
    for (int mode : {2, 0})
    {
        HandlerRig::Setup setup;
        setup.mode = mode;
        HandlerRig rig("UIRH001" + std::to_string(mode), setup);
        ASSERT_TRUE(rig.ready());
        ASSERT_TRUE(preview(rig, 0, *rig.entries[0]));
        const auto changes = rig.published->changes;
        // The preview is on slot 0, yet a change to slot 1 is enough to end it.
        rig.set(wave1, 1);
        rig.set(bank0, 1);
        if (mode == 2)
        {
            EXPECT_EQ(rig.handler->getPreviewSlot(), -1);
            // Two parameters were set and each publishes one change; the first of them also ends
            // the preview.
            EXPECT_EQ(rig.published->changes, changes + 2);
        }
        else
        {
            EXPECT_EQ(rig.handler->getPreviewSlot(), 0);
            EXPECT_EQ(rig.published->changes, changes);
        }
    }
}

TEST(UserIRHandler, EnteringUserIRModeEndsAPreview)
{
    HandlerRig::Setup setup;
    // Starts outside the user-IR mode, where a preview can run too, so that the switch to mode 2
    // is what ends it.
    setup.mode = 1;
    HandlerRig rig("UIRH0020", setup);
    ASSERT_TRUE(rig.ready());
    EXPECT_FALSE(rig.handler->isUserIRMode());
    ASSERT_TRUE(preview(rig, 0, *rig.entries[0]));
    const auto changes = rig.published->changes;
    rig.set("mode", 2);
    EXPECT_TRUE(rig.handler->isUserIRMode());
    EXPECT_EQ(rig.handler->getPreviewSlot(), -1);
    EXPECT_EQ(rig.published->changes, changes + 1);
}

TEST(UserIRHandler, AFailedPreviewShowsItsBoxAndLeavesTheSlots)
{
    HandlerRig rig("UIRH0021");
    ASSERT_TRUE(rig.ready());
    // Answers are used in order: the progress box is left open, then the failure box is closed.
    rig.script.leaveOpen().escape();
    const auto& notAudio = rig.library.add(rig.files.text("Notes.wav"));
    rig.handler->selectFile(0, notAudio);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rig.script.getShown().size() == 2; }));
    // The title is looked up by key, so rewording the message does not break the test.
    const common::UserMessageScope texts(Handler::previewScope);
    EXPECT_EQ(rig.script.getShown()[1].title, texts.getString("Title"));
    EXPECT_TRUE(rig.script.getShown()[1].message.contains("Failed to read " + notAudio.getFullPathName()));
    EXPECT_EQ(rig.handler->getPreviewSlot(), -1);
    EXPECT_EQ(rig.published->changes, 0);
    EXPECT_EQ(rig.handler->getSelection(0), unitSlot("Basement", "Bank0_1"));
    // The conversion fails before the preview is switched on, so the unit receives no write and
    // both slots keep playing what they did.
    EXPECT_TRUE(rig.parameterWrites().empty());
}

TEST(UserIRHandler, SelectingABankSlotEndsAPreviewAndTellsTheUnit)
{
    HandlerRig rig("UIRH0022");
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(preview(rig, 0, *rig.entries[0]));
    // Marks where the preview's own writes end, so that the comparison below sees only those of
    // the selection.
    const auto before = rig.parameterWrites().size();
    const auto changes = rig.published->changes;
    rig.handler->select(1, unitSlot("Cellar", "Bank0_2"));
    // The handler drops the preview within select(), before the unit has answered; the new name
    // has to be waited for.
    EXPECT_EQ(rig.handler->getPreviewSlot(), -1);
    EXPECT_GE(rig.published->changes, changes + 1);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return rig.handler->getSelection(1).name == "Cellar"; }));
    const auto writes = rig.parameterWrites();
    // Preview off, then bank 0 on parameter 12 and position 2 on parameter 10, the pair that
    // belongs to slot 1.
    EXPECT_EQ(std::vector<std::vector<int>>(writes.begin() + (long) before, writes.end()),
              (std::vector<std::vector<int>>{{7, 0}, {12, 0}, {10, 2}}));

    // Nothing for a kind-0 selection or an identifier no unit could act on.
    const auto after = rig.published->changes;
    // Position 4 stands for no bank and "z" is no slot number, so neither can be sent to the unit.
    for (const auto& selection : {UserIRSelection{}, unitSlot("Odd", "Bank4_1"), unitSlot("Odd", "Bank1_z")})
        rig.handler->select(0, selection);
    testsupport::pumpFor(50);
    EXPECT_EQ(rig.published->changes, after);
    EXPECT_EQ(rig.parameterWrites().size(), writes.size());
}

TEST(UserIRHandler, StepsWrapInsideTheBank)
{
    struct Case
    {
        int wave;
        bool forward;
        int expected;
    };
    // Bank 1 holds three IRs; a slot number the bank does not list steps to its first (next) or
    // last (previous) IR.
    const Case cases[] = {{2, true, 0}, {0, false, 2}, {1, true, 2}, {1, false, 0}, {7, true, 0}, {7, false, 2}};
    int n = 0;
    for (const auto& c : cases)
    {
        HandlerRig::Setup setup;
        setup.wave0 = c.wave;
        HandlerRig rig("UIRH003" + std::to_string(n++), setup);
        ASSERT_TRUE(rig.ready());
        // An unlisted position shows an empty selection and an empty waveform, but stepping still
        // works from it.
        if (c.wave >= 3)
        {
            EXPECT_EQ(rig.handler->getSelection(0), UserIRSelection{});
            rig.handler->requestWaveform(0);
            ASSERT_EQ(rig.published->waveforms.size(), 1u);
            EXPECT_EQ(rig.published->waveforms[0].status, 0);
        }
        c.forward ? rig.handler->selectNext(0) : rig.handler->selectPrevious(0);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return rig.handler->getSelectedSlotNumber(0) == c.expected; }, 10000))
            << c.wave << (c.forward ? " next" : " previous");
        // Only the position on parameter 9 changes; the bank stays where it was.
        EXPECT_EQ(rig.parameterWrites().back(), (std::vector<int>{9, c.expected}));
        EXPECT_EQ(rig.handler->getBankNumber(0), 1);
    }
}

TEST(UserIRHandler, StepsWrapThroughTheLibraryWhilePreviewing)
{
    HandlerRig rig("UIRH0040");
    ASSERT_TRUE(rig.ready());
    const auto& entries = rig.entries;
    ASSERT_TRUE(preview(rig, 1, *entries[2]));
    const auto stepTo = [&](bool forward, const juce::File* expected)
    {
        // Each step starts a preview of its own with its own progress box, so an answer is
        // scripted for each.
        rig.script.leaveOpen();
        forward ? rig.handler->selectNext(1) : rig.handler->selectPrevious(1);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return rig.handler->getSelection(1).source == expected; }))
            << expected->getFileName();
        // Waits until the command has left the queue, so that the next step does not start while
        // this one is still running.
        testsupport::pumpUntil([&] { return rig.session.getModel()->getActiveExecutionContext() == nullptr; });
    };
    // Three files are listed and the preview starts on the last: next wraps to the first, previous
    // wraps back to the last, and one more goes to the middle one.
    stepTo(true, entries[0]);
    stepTo(false, entries[2]);
    stepTo(false, entries[1]);
    // A file no longer listed goes to the first (next) or the last (previous).
    rig.library.unlist(*entries[1]);
    stepTo(true, entries[0]);
    // The entry can still be previewed after it was unlisted, which puts the handler on an
    // unlisted file once more for the step back.
    ASSERT_TRUE(preview(rig, 1, *entries[1]));
    stepTo(false, entries[2]);
    // The disabled slot steps nowhere.
    const auto changes = rig.published->changes;
    rig.handler->selectNext(0);
    testsupport::pumpFor(50);
    EXPECT_EQ(rig.published->changes, changes);
}

TEST(UserIRHandler, ABankValueOutsideThePositionsCountsAsNoBank)
{
    HandlerRig::Setup setup;
    setup.bank0 = 9;
    HandlerRig rig("UIRH0050", setup);
    ASSERT_TRUE(rig.ready());
    // The model may limit the value to its range, and then the case cannot be set up.
    if (rig.parameter(bank0).toString().getIntValue() != 9)
        GTEST_SKIP() << "the model keeps the bank within its range";
    // Number 0 means no bank. The slot is then treated as with value 4: it shows the speaker
    // file's name and answers with status 3.
    EXPECT_EQ(rig.handler->getBankNumber(0), 0);
    EXPECT_EQ(rig.handler->getSelection(0).kind, UserIRSelection::unitBankSlot);
    EXPECT_EQ(rig.handler->getSelection(0).name, "Warm Room");
    rig.handler->requestWaveform(0);
    ASSERT_EQ(rig.published->waveforms.size(), 1u);
    EXPECT_EQ(rig.published->waveforms[0].status, 3);
}
} // namespace

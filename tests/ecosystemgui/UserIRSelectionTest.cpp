/*
 * Checks the plain value rules behind user IR selection: how a file becomes a selection, how a
 * bank slot is written as text and parsed again, and which waveform statuses are displayed. No
 * unit or view is involved, and the files named need not exist.
 */
#include "ecosystemgui/UserIRHandler.h"

#include <gtest/gtest.h>

using namespace ecosystemgui;

namespace
{
TEST(UserIRSelection, AFileEntryGivesItsDeviceSafeNamePathAndItself)
{
    const juce::File entry("/home/player/IRs/Vintage 4x12 (SM57).wav");
    const auto selection = UserIRSelection::fromFile(entry);
    EXPECT_EQ(selection.kind, UserIRSelection::computerFile);
    // The extension goes and each bracket becomes a space, hence two spaces before SM57 and one at
    // the end.
    EXPECT_EQ(selection.name, "Vintage 4x12  SM57 ");
    EXPECT_EQ(selection.path, entry.getFullPathName());
    // The selection points at the caller's File, which must outlive it.
    EXPECT_EQ(selection.source, &entry);
}

TEST(UserIRSelection, ALongFileNameIsCutToTheUnitsLength)
{
    const juce::File entry("/tmp/" + juce::String::repeatedString("b", 70) + ".kvu");
    // 70 letters are cut to 58, with the extension dropped.
    EXPECT_EQ(UserIRSelection::fromFile(entry).name, juce::String::repeatedString("b", 58));
}

TEST(UserIRSelection, TheSourceIsComparedByIdentity)
{
    const juce::File first("/tmp/room.wav");
    const juce::File sameFile("/tmp/room.wav");
    EXPECT_EQ(UserIRSelection::fromFile(first), UserIRSelection::fromFile(first));
    // Equal paths in two File objects still give different selections.
    EXPECT_NE(UserIRSelection::fromFile(first), UserIRSelection::fromFile(sameFile));
}

TEST(BankSlotIdentifier, IsWrittenAndReadBack)
{
    for (int position = 0; position < 4; ++position)
        for (int slot : {0, 7, 42, 127, 255})
        {
            const auto identifier = BankSlot{position, slot}.toIdentifier();
            EXPECT_EQ(identifier, "Bank" + juce::String(position) + "_" + juce::String(slot));
            const auto parsed = BankSlot::parse(identifier);
            ASSERT_TRUE(parsed.has_value()) << identifier;
            EXPECT_EQ(parsed->bankPosition, position);
            EXPECT_EQ(parsed->slot, slot);
        }
}

TEST(BankSlotIdentifier, AnIdentifierNoUnitCouldActOnIsRefused)
{
    // Covers the edges: position 4 and slot 256 are one too high, and '/' is the character just
    // before '0'.
    for (const char* identifier : {"", "Bank", "Bank2", "Bank2_", "Bank4_3", "Bank9_1", "Bank/_1", "BankA_1", "Bank2_x",
                                   "Bank2_-1", "Bank2_1x", "Bank2_ 3", "Bank2_256", "Bank2_99999", "Bank2-3", "bank2_3",
                                   "Bank12_3", "Slot2_3", "/home/player/Bank2_3.wav"})
        EXPECT_FALSE(BankSlot::parse(identifier).has_value()) << identifier;
}

TEST(UserIRWaveform, StatusesOutsideOneToThreeAreShownAsCleared)
{
    // 4 and -1 lie just outside the range and become 0.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {-1, 0}, {255, 0}};
    for (const auto& [status, variant] : cases)
        EXPECT_EQ(UserIRHandler::displayVariant(status), variant) << status;
}
} // namespace

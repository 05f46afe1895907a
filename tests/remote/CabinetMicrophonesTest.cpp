/*
 * Checks the free functions that pick a microphone out of a cabinet's list: by index, by likeness
 * to a microphone of another cabinet, and by stepping to a neighbour. The fixture fills two
 * cabinets with pointers to its own microphones and leaves a third empty, so every test also
 * covers the empty list.
 */
#include "remote/CabinetMicrophones.h"

#include "ecosystem/Cabinet.h"
#include "ecosystem/Microphone.h"

#include <gtest/gtest.h>

namespace
{
using ecosystem::Cabinet;
using ecosystem::Microphone;

juce::String nameOf(const Microphone* m)
{
    return m != nullptr ? m->getName() : juce::String("(none)");
}

class CabinetMicrophones : public ::testing::Test
{
protected:
    CabinetMicrophones()
    {
        // The lists hold addresses of fixture members. The microphones are declared before the
        // cabinets, so they are destroyed after them.
        full.microphones.setValue({&d7, &k9, &r12});
        other.microphones.setValue({&k9, &x3, &dyn});
    }

    Microphone d7{1, "D7", "Dyn 7", Microphone::Type(0)};
    Microphone k9{2, "K9", "Cond 9", Microphone::Type(1)};
    Microphone r12{3, "R12", "Ribbon 12", Microphone::Type(2)};
    Microphone x3{4, "X3", "Ribbon X", Microphone::Type(2)};
    Microphone dyn{5, "Dyn", "Dyn", Microphone::Type(0)};
    // In neither list and of a type no listed microphone has, so both name and type matching must
    // fail for it.
    Microphone lone{6, "Lone", "Lone", Microphone::Type(3)};
    Cabinet full, other, empty;
};

TEST_F(CabinetMicrophones, AnIndexOutsideTheListGivesNoMicrophone)
{
    EXPECT_EQ(nameOf(remote::microphoneAt(full, 0)), "D7");
    EXPECT_EQ(nameOf(remote::microphoneAt(full, 2)), "R12");
    // 3 is the first index past the three entries and 2147483647 the largest int.
    for (int index : {-1, 3, 15, 2147483647})
        EXPECT_EQ(remote::microphoneAt(full, index), nullptr) << index;
    EXPECT_EQ(remote::microphoneAt(empty, 0), nullptr);
}

TEST_F(CabinetMicrophones, TheNewCabinetsMicrophoneIsFoundByNameThenTypeThenFirst)
{
    EXPECT_EQ(remote::matchingMicrophoneIndex(other, &k9), 0);     // same name
    // No entry is called R12, but X3 at index 1 shares its Type(2).
    EXPECT_EQ(remote::matchingMicrophoneIndex(other, &r12), 1);    // same type (ribbon)
    EXPECT_EQ(remote::matchingMicrophoneIndex(other, &d7), 2);     // same type (dynamic)
    EXPECT_EQ(remote::matchingMicrophoneIndex(other, &lone), 0);   // neither
    EXPECT_EQ(remote::matchingMicrophoneIndex(other, nullptr), 0); // nothing current
    EXPECT_EQ(remote::matchingMicrophoneIndex(empty, &k9), 0);
}

TEST_F(CabinetMicrophones, SteppingWrapsAndStartsAtAnEndWhenTheCurrentIsNotListed)
{
    EXPECT_EQ(nameOf(remote::adjacentMicrophone(full, &d7, true)), "K9");
    EXPECT_EQ(nameOf(remote::adjacentMicrophone(full, &r12, true)), "D7");
    EXPECT_EQ(nameOf(remote::adjacentMicrophone(full, &d7, false)), "R12");
    // An unlisted microphone has no neighbours, so forward begins at the first entry and, below,
    // backward at the last.
    EXPECT_EQ(nameOf(remote::adjacentMicrophone(full, &lone, true)), "D7");
    EXPECT_EQ(nameOf(remote::adjacentMicrophone(full, nullptr, false)), "R12");
    EXPECT_EQ(remote::adjacentMicrophone(empty, &d7, true), nullptr);
}
} // namespace

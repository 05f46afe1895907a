#pragma once

#include "common/Subject.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace ecosystem
{
class UserIRLibrary;
}

namespace ecosystemgui
{
// What one of a unit's two user-IR slots plays, as the views show it. A plain value, copied
// freely. `source` is the user-IR library's entry a file was chosen from (not owned; compared by
// identity only): set for a file, and for the nameless entry of a slot that plays a preview.
struct UserIRSelection
{
    enum Kind
    {
        nothing = 0, // an empty or disabled slot, or the preview entry: nothing to select
        computerFile = 1,
        unitBankSlot = 2
    };

    int kind = nothing;
    // The name shown: the file's device-safe name, the IR's name on the unit, or a state text.
    juce::String name;
    // A file: its full path; a bank slot: its identifier "Bank<b>_<s>"; otherwise empty.
    juce::String path;
    const juce::File* source = nullptr;

    // The selection of a library entry: its device-safe name, its full path and the entry.
    static UserIRSelection fromFile(const juce::File& entry);

    bool operator==(const UserIRSelection& other) const
    {
        return kind == other.kind && name == other.name && path == other.path && source == other.source;
    }
    bool operator!=(const UserIRSelection& other) const { return !(*this == other); }
};

// The identifier of a slot within one of the unit's user-IR banks: "Bank" + the bank's position
// (0 to 3 for the banks 1 to 4) + "_" + the slot number, both decimal. Every reader and writer of
// the identifier goes through these two.
struct BankSlot
{
    static constexpr int bankPositions = 4;
    // A slot number travels to the unit as one byte.
    static constexpr int maxSlot = 255;

    int bankPosition = 0;
    int slot = 0;

    juce::String toIdentifier() const;
    // The bank position and slot of an identifier; nothing unless the text is exactly "Bank",
    // one digit 0 to 3, "_" and a slot number of 0 to 255 in decimal digits. An identifier a
    // unit could not act on (the "no bank" position 4, a slot that is not a number) selects
    // nothing.
    static std::optional<BankSlot> parse(const juce::String& identifier);
};

// The views' access to the two user-IR slots of a unit (slot 0 and 1): what each plays, a change
// of it (a file of the computer previewed, or a slot of one of the unit's banks), stepping through
// IRs, and the waveform of what a slot plays. Implemented once per connected unit. Message thread
// only, events included.
//
// Observers attach to both subjects, read the selection of their slot, and ask for its waveform
// again after each UserIRChangedEvent.
class UserIRHandler
{
public:
    // What a slot plays may have changed: observers read their selections again.
    struct UserIRChangedEvent
    {
        UserIRHandler* handler = nullptr;
    };

    // Values of IRWaveformReceivedEvent::status.
    enum WaveformStatus
    {
        cleared = 0,         // nothing to show
        previewWaveform = 1, // the previewed computer file
        bankWaveform = 2,    // a slot of one of the unit's banks
        noBankWaveform = 3   // the slot has no bank selected
    };

    struct IRWaveformReceivedEvent
    {
        int slot = -1;            // 0 or 1; -1 when no slot is concerned
        std::vector<int> samples; // signed 24-bit values; empty when there is nothing to show
        int status = cleared;
    };

    virtual ~UserIRHandler() = default;

    // What the slot plays now, as shown to the user.
    virtual UserIRSelection getSelection(int slot) = 0;
    // A file: previewed on the slot; a bank slot: the unit plays it there; anything else is
    // ignored.
    virtual void select(int slot, const UserIRSelection& selection) = 0;
    // The answer is an IRWaveformReceivedEvent: before the call returns when the samples are at
    // hand, later when they are read from a file or the unit.
    virtual void requestWaveform(int slot) = 0;
    // The next (previous) IR of the slot's current source, the same bank or the library's files,
    // wrapping around.
    virtual void selectNext(int slot) = 0;
    virtual void selectPrevious(int slot) = 0;
    // The user-IR files from which file selections are made.
    virtual ecosystem::UserIRLibrary& getLibrary() = 0;
    // One bank-slot selection for every IR of every user-IR bank of the unit, banks 1 to 4 in
    // order, IRs in the unit's order.
    virtual std::vector<UserIRSelection> getUnitSelections() = 0;
    virtual common::Subject<UserIRChangedEvent>& getUserIRChangedSubject() = 0;
    virtual common::Subject<IRWaveformReceivedEvent>& getWaveformReceivedSubject() = 0;

    // How a view draws a waveform of the status: 1 to 3 as they are, anything else as 0.
    static int displayVariant(int status);
};
} // namespace ecosystemgui

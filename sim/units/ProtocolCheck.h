#pragma once

#include "units/Report.h"
#include "units/UnitDescription.h"

#include <cstddef>
#include <string>

namespace sim
{
// What a unit of a given type and firmware accepts from the editor. check() gives an empty text
// for a report the unit takes and otherwise what is wrong with it: the report's length, an
// unknown mode or command, a command the firmware does not know, an index, bank, slot or
// position outside the unit's range, or bytes that must be zero and are not.
class ProtocolCheck
{
public:
    explicit ProtocolCheck(const UnitDescription& description);

    // `length` is the number of bytes the write carried after the report id.
    std::string check(const Report& report, std::size_t length) const;

    // The unit type's capacities.
    static int storedPresetCountOf(int type);
    static int cabinetSlotCountOf(int type);
    static bool hasUserIRBanks(int type, int subType);

    // A speaker-name write [4, 15] in its short form [4, 15, 58 bytes of text] (the position -1
    // of a preset with one speaker, whose full values follow), not a valid long form.
    bool isShortSpeakerName(const Report& report) const;

private:
    std::string checkCommand(const Report& report) const;
    std::string checkPosition(const char* what, int position, bool starAllowed) const;
    std::string checkLongSpeakerName(const Report& report) const;
    std::string checkText(const Report& report, std::size_t from, std::size_t maxBytes) const;
    int versionCode() const;

    UnitDescription description;
};
} // namespace sim

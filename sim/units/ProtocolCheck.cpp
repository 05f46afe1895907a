/*
 * Decides whether a unit of one type and firmware would take a report, and words the reason when
 * it would not. check() tests the length, lets the all-zero report through and then branches on
 * the mode in byte 0; command reports go on to checkCommand(), which branches on byte 1. Both test
 * the arguments first and, for most layouts, end by requiring zeros after the last one. An empty
 * string means accepted throughout, so helper results can be returned as they are, and the first
 * problem found is the one reported.
 */
#include "units/ProtocolCheck.h"

#include "units/UnitContent.h"
#include "units/Wire.h"

#include <algorithm>

namespace sim
{
namespace
{
std::string number(int value)
{
    return std::to_string(value);
}

// The first byte from `from` on that is not zero, or the report's size.
std::size_t firstNonZero(const Report& report, std::size_t from)
{
    for (std::size_t i = from; i < report.size(); ++i)
        if (report[i] != 0)
            return i;
    return report.size();
}

// Checks the unused tail of a report. With 7 in byte 5 and `from` at 3, the result is "byte 5 is 7
// where the unit expects 0"; a tail of zeros gives an empty text.
std::string zerosFrom(const Report& report, std::size_t from)
{
    const auto at = firstNonZero(report, from);
    if (at == report.size())
        return {};
    return "byte " + number((int) at) + " is " + number(report[at]) + " where the unit expects 0";
}

// Whether the bytes are whole UTF-8 characters.
bool isWholeUtf8(const Report& report, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to;)
    {
        const auto lead = report[i];
        // The high bits of the lead byte give the length of the character. A continuation byte
        // (0x80 to 0xBF) in this place matches no pattern and gets 0, which is refused below.
        std::size_t length = lead < 0x80             ? 1
                             : (lead & 0xE0) == 0xC0 ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
        // Leads 0xC0 and 0xC1 could only encode ASCII in two bytes, which UTF-8 forbids. The last
        // test refuses a character cut by the end of the range: C3 A9 with room for just C3 fails,
        // as 0 + 2 > 1.
        if (length == 0 || (length > 1 && lead < 0xC2 && length == 2) || i + length > to)
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((report[i + k] & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}
} // namespace

ProtocolCheck::ProtocolCheck(const UnitDescription& unitDescription) : description(unitDescription) {}

// Counts the ordinary slots, so valid positions run from 0 to the count less 1. The star position
// is handled apart from them, in checkPosition().
int ProtocolCheck::storedPresetCountOf(int type)
{
    switch (type)
    {
        case 7:
            return 99;
        case UnitDescription::partnerType:
            return 3;
        default:
            return 128;
    }
}

int ProtocolCheck::cabinetSlotCountOf(int type)
{
    return type == UnitDescription::partnerType ? 8 : 32;
}

// Among embedded units the sub type decides; for the remaining types it plays no part.
bool ProtocolCheck::hasUserIRBanks(int type, int subType)
{
    if (type == UnitDescription::partnerType)
        return false;
    if (type == UnitDescription::embeddedType)
        return subType == 4;
    return true;
}

int ProtocolCheck::versionCode() const
{
    return description.firmware.majorNumber * 10000 + description.firmware.minorNumber * 100;
}

// For type 7 positions 0 to 98 pass; a higher one passes only if it is the star position and the
// caller allows that. `what` opens the message.
std::string ProtocolCheck::checkPosition(const char* what, int position, bool starAllowed) const
{
    const int star = UnitContent::starPositionOf(description.type);
    if (position < storedPresetCountOf(description.type) || (starAllowed && position == star))
        return {};
    return std::string(what) + " " + number(position) + " is outside the unit's presets (0 to " +
           number(storedPresetCountOf(description.type) - 1) + (starAllowed ? ", star " + number(star) : "") + ")";
}

// A text field: at most maxBytes bytes of whole UTF-8 characters, then zeros to the end of the report.
std::string ProtocolCheck::checkText(const Report& report, std::size_t from, std::size_t maxBytes) const
{
    // Finds the end of the text: the first zero, the size limit or the report's end. All bytes
    // from there on must be zero, which refuses both stray bytes after a terminator and text
    // longer than maxBytes. From byte 4 with a limit of 10, byte 14 must already be zero.
    std::size_t end = from;
    while (end < report.size() && end < from + maxBytes && report[end] != 0)
        ++end;
    if (!isWholeUtf8(report, from, end))
        return "text from byte " + number((int) from) + " is not whole UTF-8 characters";
    return zerosFrom(report, end);
}

std::string ProtocolCheck::checkLongSpeakerName(const Report& report) const
{
    // An accepted long form has the position in byte 2, the speaker (0 or 1) in byte 3 and the
    // text from byte 4.
    if (auto problem = checkPosition("preset position", report[2], true); !problem.empty())
        return problem;
    if (report[3] > 1)
        return "speaker " + number(report[3]) + " on a unit with 2 speakers";
    return checkText(report, 4, wire::speakerNamePartBytes);
}

bool ProtocolCheck::isShortSpeakerName(const Report& report) const
{
    // A name begins with a printable character, where a position or speaker number would not.
    return report[2] >= 0x20 && !checkLongSpeakerName(report).empty() &&
           checkText(report, 2, wire::speakerNamePartBytes).empty();
}

std::string ProtocolCheck::check(const Report& report, std::size_t length) const
{
    // Has to come first: the checks after it read fixed byte positions without looking at the size
    // again.
    if (length != wire::reportSize || report.size() != wire::reportSize)
        return "report of " + number((int) length) + " bytes after the report id instead of " +
               number((int) wire::reportSize);

    const int mode = report[0];
    if (firstNonZero(report, 0) == report.size())
        return {}; // the open probe
    if (mode == wire::acknowledgement)
    {
        const auto extra = zerosFrom(report, 1);
        return extra.empty() ? std::string() : "acknowledgement with more than the byte 0x7E: " + extra;
    }

    const int type = description.type;
    switch (mode)
    {
        // Only the index in byte 1 is held against a range; the value in byte 2 is taken whatever
        // it is.
        case wire::parameterMode:
            if (report[1] >= UnitContent::parameterCountOf(type))
                return "parameter index " + number(report[1]) + " is outside 0 to " +
                       number(UnitContent::parameterCountOf(type) - 1);
            return zerosFrom(report, 3);
        case wire::setupMode:
        {
            // With a count of 0 every index is refused, and the message says so instead of giving
            // a range of 0 to -1.
            const int count = UnitContent::setupCountOf(type, description.subType);
            if (report[1] >= count)
                return count == 0 ? "setup value on a unit without setup values"
                                  : "setup index " + number(report[1]) + " is outside 0 to " + number(count - 1);
            return zerosFrom(report, 3);
        }
        case wire::fullPresetMode:
        {
            if (auto problem = checkPosition("preset position", report[1], true); !problem.empty())
                return problem;
            if (report[2] != 0)
                return zerosFrom(report, 2);
            // The values fill one byte per parameter and the rest must be zero. With 51 values
            // from byte 3 they end at byte 53, and byte 54 is the first that has to be zero.
            return zerosFrom(report, wire::fullPresetValuesOffset + (std::size_t) UnitContent::parameterCountOf(type));
        }
        case wire::presetNameMode:
        {
            if (auto problem = checkPosition("preset position", report[1], true); !problem.empty())
                return problem;
            return checkText(report, 2, wire::presetNameBytes);
        }
        case wire::commandMode:
            return checkCommand(report);
        case wire::transferHeaderMode:
            if (report[1] != 0)
                return "transfer header with byte 1 " + number(report[1]) + " where the unit expects 0";
            if (report[2] != wire::firmwareCode && report[2] != wire::cabinetCode && report[2] != wire::userIRCode)
                return "transfer header with the unknown code " + number(report[2]);
            // Only the firmware header has its tail checked; for the other two codes the remaining
            // bytes are accepted as they come.
            if (report[2] == wire::firmwareCode)
                return zerosFrom(report, wire::firmwareHeaderReportBytes);
            return {};
        case wire::transferDataMode:
            return {};
        case wire::transferEndMode:
            return zerosFrom(report, 1);
        default:
            return "unknown mode " + number(mode);
    }
}

// Relies on check() having established the report's size. Each case checks its own arguments and
// then the bytes after them, so a new command needs the offset of its first unused byte.
std::string ProtocolCheck::checkCommand(const Report& report) const
{
    const int command = report[1];
    const int type = description.type;
    const bool paths = versionCode() >= wire::speakerPathsFromVersion;
    switch (command)
    {
        case wire::identificationCommand:
        case wire::rebootCommand:
        case wire::parametersCommand:
        case wire::endOfBatchCommand:
            return zerosFrom(report, 2);
        case wire::setupCommand:
            if (UnitContent::setupCountOf(type, description.subType) == 0)
                return "setup query on a unit without setup values";
            return zerosFrom(report, 2);
        case wire::command40:
            if (versionCode() < wire::command40FromVersion)
                return "command 40 is unknown to firmware " + number(description.firmware.majorNumber) + "." +
                       number(description.firmware.minorNumber);
            return zerosFrom(report, 2);
        case wire::presetNamesCommand:
        {
            // The listing must ask for every position up to and including the star preset, hence
            // one more than its position: a star at 128 would need 129.
            const int expected = UnitContent::starPositionOf(type) + 1;
            if (report[2] != expected)
                return "preset-name listing for " + number(report[2]) + " presets instead of " + number(expected);
            return zerosFrom(report, 3);
        }
        case wire::bankQueryCommand:
        {
            const int bank = report[2];
            // Bank 0 passes on every unit, while the higher ones need a type with user banks.
            if (bank > wire::userIRBankCount || (bank > 0 && !hasUserIRBanks(type, description.subType)))
                return "bank " + number(bank) + " does not exist on this unit";
            return zerosFrom(report, 3);
        }
        case wire::clearSlotCommand:
        {
            const int slot = report[2];
            const int bank = report[3];
            if (bank > wire::userIRBankCount || (bank > 0 && !hasUserIRBanks(type, description.subType)))
                return "bank " + number(bank) + " does not exist on this unit";
            // The cabinet limit applies to bank 0 only, as the other banks hold user impulse
            // responses.
            if (bank == 0 && slot >= cabinetSlotCountOf(type))
                return "cabinet slot " + number(slot) + " is outside 0 to " + number(cabinetSlotCountOf(type) - 1);
            return zerosFrom(report, 4);
        }
        case wire::readBackCommand:
        {
            const int bank = report[2];
            // Unlike the bank query, a read-back has no use for bank 0 and refuses it.
            if (bank < 1 || bank > wire::userIRBankCount || !hasUserIRBanks(type, description.subType))
                return "read-back of bank " + number(bank) + ", which holds no user impulse responses on this unit";
            if (report[3] >= wire::userIRSlotsPerBank)
                return "read-back of slot " + number(report[3]) + ", outside the bank's slots 0 to " +
                       number(wire::userIRSlotsPerBank - 1);
            return zerosFrom(report, 4);
        }
        case wire::presetCommand:
        {
            if (auto problem = checkPosition("preset position", report[2], true); !problem.empty())
                return problem;
            return zerosFrom(report, 3);
        }
        // The star position is refused here and for moves, though the preset query above accepts
        // it.
        case wire::saveCommand:
        case wire::clearCommand:
        {
            if (auto problem = checkPosition("preset position", report[2], false); !problem.empty())
                return problem;
            return zerosFrom(report, 3);
        }
        case wire::moveCommand:
        {
            // Bytes 2 and 3 are both positions. Equal ones pass.
            for (std::size_t at : {2u, 3u})
                if (auto problem = checkPosition("preset position", report[at], false); !problem.empty())
                    return problem;
            return zerosFrom(report, 4);
        }
        case wire::speakerNameCommand:
        {
            // [4, 15, position, speaker, 58 bytes], or the short form [4, 15, 58 bytes] (the
            // position -1) of a preset's single speaker name, which its full values follow.
            const auto problem = checkLongSpeakerName(report);
            // When neither form fits, the problem reported is the one found with the long form.
            return problem.empty() || isShortSpeakerName(report) ? std::string() : problem;
        }
        case wire::speakerPathCommand:
        {
            if (!paths)
                return "speaker-name continuation is unknown to firmware " + number(description.firmware.majorNumber) +
                       "." + number(description.firmware.minorNumber);
            if (auto problem = checkPosition("preset position", report[2], true); !problem.empty())
                return problem;
            if (report[3] > 1)
                return "speaker " + number(report[3]) + " on a unit with 2 speakers";
            // Part 0 travels with the speaker-name command, so continuations start at 1. The
            // partner type gets max(1, 1 - 1) = 1 and accepts part 1 alone; for the others the
            // last part is one less than the constant, but at least 1.
            const int continuations = type == UnitDescription::partnerType ? 1 : wire::speakerPathContinuations;
            const int lastPart = std::max(1, continuations - 1);
            if (report[4] < 1 || report[4] > lastPart)
                return "speaker-name part " + number(report[4]) + " is outside 1 to " + number(lastPart);
            return checkText(report, 5, wire::speakerNamePartBytes);
        }
        case wire::firstSpeakerPathCommand:
        case wire::secondSpeakerPathCommand:
            if (!paths)
                return "speaker-path query is unknown to firmware " + number(description.firmware.majorNumber) + "." +
                       number(description.firmware.minorNumber);
            return zerosFrom(report, 2);
        default:
            return "unknown command " + number(command);
    }
}
} // namespace sim

/*
 * Turns one line of text into unit specifications and refuses the whole list at the first error.
 * parse cuts the text at ";" into units, parseUnit cuts a unit at "," into key=value fields, and
 * small converters turn a value into its type and report failure by returning false. parseUnit
 * collects a unit's fields before it applies them, because the defaults depend on the type. Errors
 * gain detail on the way up: parseUnit names the field, then parse adds the variable's name and
 * the unit's number. parseEnvironment feeds the same path from the process environment.
 */
#include "units/UnitList.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>

namespace sim
{
namespace
{
// Text made of blanks alone comes back empty, which parse and parseUnit use to skip blank entries.
std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Empty parts are kept, so the result has one part more than there are separators: "4.12" gives
// two, "4." gives "4" and "", and empty text gives one empty part. Callers can therefore check the
// number of parts and leave an empty number to toInteger, which refuses it.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;)
    {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// A whole decimal or 0x-hexadecimal integer.
bool toInteger(const std::string& text, long& value)
{
    if (text.empty())
        return false;
    // strtol sets errno on overflow but does not clear it, so a value left by an earlier call
    // would make a good number fail.
    errno = 0;
    char* end = nullptr;
    // The base is chosen by hand because base 0 would read a leading zero as octal; here "010" is
    // 10. A bare "0x" goes to base 10, where parsing stops at the "x" and the text is refused.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    value = std::strtol(text.c_str(), &end, hex ? 16 : 10);
    // The text must be used up to its end, so "12ms" fails at the "m". The int range matters where
    // long is wider than int: callers cast the result to int and rely on it fitting.
    return errno == 0 && end != nullptr && *end == '\0' && value >= INT_MIN && value <= INT_MAX;
}

// The parts are two separate integers, not a decimal fraction: "4.9" and "4.09" both give minor 9,
// while "4.90" gives minor 90. A refused text leaves the version unchanged.
bool toVersion(const std::string& text, Version& version)
{
    const auto parts = split(text, '.');
    long majorNumber = 0, minorNumber = 0;
    if (parts.size() != 2 || !toInteger(parts[0], majorNumber) || !toInteger(parts[1], minorNumber))
        return false;
    version = {(int) majorNumber, (int) minorNumber};
    return true;
}

// Matches exact lower-case words, so "Yes" or "on" is refused and the flag keeps its value.
bool toFlag(const std::string& text, bool& flag)
{
    if (text == "1" || text == "true" || text == "yes")
        flag = true;
    else if (text == "0" || text == "false" || text == "no")
        flag = false;
    else
        return false;
    return true;
}

bool toId(const std::string& text, std::uint16_t& id)
{
    long value = 0;
    // The range is checked before the cast, which would otherwise wrap 0x10000 to 0.
    if (!toInteger(text, value) || value < 0 || value > 0xFFFF)
        return false;
    id = (std::uint16_t) value;
    return true;
}

// "<kind>[:<ms>]@<where>": the kind with its optional delay, and what follows the "@".
bool splitFault(const std::string& text, std::string& kind, int& delayMs, std::string& where)
{
    const auto at = text.find('@');
    if (at == std::string::npos)
        return false;
    // The colon is looked for in front of the "@" only. "delay-answer:300@3" gives the kind
    // "delay-answer", 300 ms and "3"; without a colon the delay is 0.
    kind = text.substr(0, at);
    where = text.substr(at + 1);
    delayMs = 0;
    if (const auto colon = kind.find(':'); colon != std::string::npos)
    {
        long ms = 0;
        if (!toInteger(kind.substr(colon + 1), ms) || ms < 0)
            return false;
        delayMs = (int) ms;
        // Cut after the delay has been read out of the same string, so that the bare kind can be
        // looked up by the caller.
        kind.resize(colon);
    }
    return true;
}

// transfer-fault=<kind>[:<ms>]@<report>, e.g. "refuse@12" or "delay-answer:300@3".
bool toTransferFault(const std::string& text, std::optional<TransferFault>& fault)
{
    static const std::map<std::string, TransferFault::Kind> kinds{{"drop-answer", TransferFault::Kind::dropAnswer},
                                                                  {"garble", TransferFault::Kind::garbleReport},
                                                                  {"delay-answer", TransferFault::Kind::delayAnswer},
                                                                  {"disconnect", TransferFault::Kind::disconnect},
                                                                  {"refuse", TransferFault::Kind::refuse}};
    std::string kind, where;
    int delayMs = 0;
    long report = 0;
    // The order of the tests matters: splitFault fills kind and where before they are examined,
    // and the count test guarantees that at finds its entry below. Report numbers start at 0, as
    // UnitTransfers::onReport counts them, so "refuse@0" meets the first header report.
    if (!splitFault(text, kind, delayMs, where) || kinds.count(kind) == 0 || !toInteger(where, report) || report < 0)
        return false;
    fault = TransferFault{kinds.at(kind), (int) report, delayMs};
    return true;
}

// exchange-fault=<kind>[:<ms>]@<mode>.<command>[.<index>], several joined by "+"; the command
// "*" is any command of the mode.
bool toExchangeFaults(const std::string& text, std::vector<ExchangeFault>& faults)
{
    using Kind = ExchangeFault::Kind;
    static const std::map<std::string, Kind> kinds{
        {"drop-reply", Kind::dropReply},           {"corrupt-reply", Kind::corruptReply},
        {"delay-reply", Kind::delayReply},         {"lose-ack", Kind::loseAcknowledgement},
        {"delay-ack", Kind::delayAcknowledgement}, {"lose-write", Kind::loseWrite}};
    for (const auto& one : split(text, '+'))
    {
        std::string kind, where;
        ExchangeFault fault;
        if (!splitFault(one, kind, fault.delayMs, where) || kinds.count(kind) == 0)
            return false;
        fault.kind = kinds.at(kind);
        const auto numbers = split(where, '.');
        long mode = 0, command = ExchangeFault::anyCommand, index = 0;
        if (numbers.size() < 2 || numbers.size() > 3 || !toInteger(numbers[0], mode) ||
            (numbers[1] != "*" && !toInteger(numbers[1], command)) ||
            (numbers.size() == 3 && !toInteger(numbers[2], index)) || mode < 0 || mode > 255 || index < 0)
            return false;
        fault.mode = (int) mode;
        fault.command = (int) command;
        fault.index = (int) index;
        // Faults of earlier parts stay in the list when a later part fails; parseUnit then fails
        // too, and parse drops the unit along with them.
        faults.push_back(fault);
    }
    return true;
}

// continuation=<byte 0>.<byte 1> of the speaker-name continuation reports, e.g. "0x2A.0".
bool toContinuation(const std::string& text, std::array<std::uint8_t, 2>& header)
{
    const auto parts = split(text, '.');
    long first = 0, second = 0;
    // Checked before the narrowing casts: "0x2A.0" gives 42 and 0, while "0x100.0" is refused
    // instead of becoming 0.
    if (parts.size() != 2 || !toInteger(parts[0], first) || !toInteger(parts[1], second) || first < 0 || first > 255 ||
        second < 0 || second > 255)
        return false;
    header = {(std::uint8_t) first, (std::uint8_t) second};
    return true;
}

// unknown-command=<mode>.<command>, several joined by "+".
bool toCommands(const std::string& text, std::vector<std::pair<int, int>>& commands)
{
    // Both numbers must lie between 0 and 255. The "*" of exchange faults has no meaning here and
    // fails in toInteger.
    for (const auto& one : split(text, '+'))
    {
        const auto numbers = split(one, '.');
        long mode = 0, command = 0;
        if (numbers.size() != 2 || !toInteger(numbers[0], mode) || !toInteger(numbers[1], command) || mode < 0 ||
            mode > 255 || command < 0 || command > 255)
            return false;
        commands.emplace_back((int) mode, (int) command);
    }
    return true;
}

bool toFirmwareOutcome(const std::string& text, FirmwareOutcome& outcome)
{
    // Both drop-off outcomes restart the unit without an answer; "drop-off-unchanged" also
    // withholds the new version (see UnitTransfers::takeEnd).
    static const std::map<std::string, FirmwareOutcome> outcomes{
        {"confirm", FirmwareOutcome::confirm},
        {"drop-off", FirmwareOutcome::dropOffSilently},
        {"drop-off-unchanged", FirmwareOutcome::dropOffNotApplied}};
    const auto it = outcomes.find(text);
    if (it == outcomes.end())
        return false;
    outcome = it->second;
    return true;
}

// Parses one unit; the type (and sub-type) come first so that forType gives the defaults that
// the other fields then change.
bool parseUnit(const std::string& text, UnitSpec& spec, std::string& error)
{
    // The map finds a field by its key, while order keeps the keys as written, so that the first
    // bad field in the text is the one reported.
    std::map<std::string, std::string> fields;
    std::vector<std::string> order;
    for (const auto& part : split(text, ','))
    {
        const auto field = trim(part);
        if (field.empty())
            continue;
        // The first "=" divides the field, so a value may contain another: "product=A=B" gives
        // "A=B".
        const auto equals = field.find('=');
        if (equals == std::string::npos)
        {
            error = "field \"" + field + "\" is not key=value";
            return false;
        }
        const auto key = trim(field.substr(0, equals));
        if (fields.count(key) > 0)
        {
            error = "field \"" + key + "\" given twice";
            return false;
        }
        fields[key] = trim(field.substr(equals + 1));
        order.push_back(key);
    }

    // A sub-type of -1 stands for one that was not given.
    long type = 0, subType = -1;
    if (fields.count("type") == 0 || !toInteger(fields["type"], type))
    {
        error = "a unit needs type=<number>";
        return false;
    }
    if (fields.count("subtype") > 0 && !toInteger(fields["subtype"], subType))
    {
        error = "subtype is not a number";
        return false;
    }
    // A missing serial reaches forType as an empty string, because operator[] creates the entry.
    // The new key is not in order, so the loop below does not meet it.
    spec.description = UnitDescription::forType((int) type, fields["serial"], (int) subType);
    spec.description.subType = (int) subType; // kept even where the type has none, so validation refuses it
    spec.faults = FaultProfile();
    auto& d = spec.description;
    auto& f = spec.faults;

    for (const auto& key : order)
    {
        const auto& value = fields[key];
        auto toInt = [&value](int& target)
        {
            long number = 0;
            if (!toInteger(value, number))
                return false;
            target = (int) number;
            return true;
        };
        // Reports per second, at most one per millisecond.
        auto toRate = [&toInt](int& target) { return toInt(target) && target >= 0 && target <= 1000; };
        // Plain text fields leave this true: they take any value here, and validate judges the
        // finished description.
        bool ok = true;
        if (key == "type" || key == "subtype" || key == "serial")
            continue;
        else if (key == "answer-serial")
            d.answerSerial = value;
        else if (key == "manufacturer")
            d.manufacturer = value;
        else if (key == "product")
            d.product = value;
        else if (key == "vid")
            ok = toId(value, d.vendorId);
        else if (key == "pid")
            ok = toId(value, d.productId);
        else if (key == "release")
            ok = toId(value, d.releaseNumber);
        else if (key == "fw")
            ok = toVersion(value, d.firmware);
        else if (key == "boot")
            ok = toVersion(value, d.bootLoader);
        else if (key == "code")
            ok = toInt(d.answerCode);
        else if (key == "busy")
            ok = toFlag(value, f.busy);
        else if (key == "refuse-open")
            ok = toFlag(value, f.refuseOpen);
        else if (key == "reboot-ms")
            ok = toInt(f.rebootDownMs);
        else if (key == "disconnect-after")
            ok = toInt(f.disconnectAfterReceived);
        else if (key == "reboot-stay-ms")
            ok = toInt(f.rebootStayMs);
        else if (key == "upgrade-after-reboot")
            ok = toFlag(value, f.upgradeModeAfterReboot);
        else if (key == "content")
            ok = toFlag(value, spec.content);
        else if (key == "strict")
            ok = toFlag(value, spec.link.strictInput);
        else if (key == "pacing")
            ok = toFlag(value, spec.link.acknowledgementPacing);
        else if (key == "pace-us")
        {
            // One key sets the pace of both directions; a negative time refuses the unit.
            ok = toInt(spec.link.toUnitMicros) && spec.link.toUnitMicros >= 0;
            spec.link.toEditorMicros = spec.link.toUnitMicros;
        }
        else if (key == "transfer-fault")
            ok = toTransferFault(value, spec.transferFault);
        else if (key == "firmware-outcome")
            ok = toFirmwareOutcome(value, spec.firmwareOutcome);
        else if (key == "exchange-fault")
            ok = toExchangeFaults(value, f.exchangeFaults);
        else if (key == "meter-rate")
            ok = toRate(spec.meterRate);
        else if (key == "status-rate")
            ok = toRate(spec.statusRate);
        else if (key == "ping-rate")
            ok = toRate(spec.pingRate);
        else if (key == "unknown-command")
            ok = toCommands(value, spec.unknownCommands);
        else if (key == "continuation")
            ok = toContinuation(value, d.continuationHeader);
        else if (key == "fw-after-reboot")
        {
            Version v;
            ok = toVersion(value, v);
            f.firmwareAfterReboot = v;
        }
        else
        {
            error = "unknown field \"" + key + "\"";
            return false;
        }
        if (!ok)
        {
            error = "field " + key + " has the invalid value \"" + value + "\"";
            return false;
        }
    }

    // Validation comes last because it needs the description with its changes applied. It returns
    // the reason, so an empty string means success.
    error = d.validate();
    return error.empty();
}
} // namespace

bool UnitList::parse(const std::string& text, std::vector<UnitSpec>& units, std::string& error)
{
    units.clear();
    int number = 0;
    for (const auto& part : split(text, ';'))
    {
        if (trim(part).empty())
            continue;
        // Blank entries are skipped before counting, so in "type=3;;type=4" the second unit is
        // number 2 and a trailing ";" does no harm.
        ++number;
        UnitSpec spec;
        std::string reason;
        if (!parseUnit(part, spec, reason))
        {
            error = std::string(environmentVariable) + ": unit " + std::to_string(number) + " (\"" + trim(part) +
                    "\"): " + reason;
            units.clear();
            return false;
        }
        // Serial numbers must be unique within the list. They are compared after parseUnit has
        // finished, so the description's final serial number counts, not the raw field.
        for (const auto& earlier : units)
        {
            if (earlier.description.serialNumber == spec.description.serialNumber)
            {
                error = std::string(environmentVariable) + ": unit " + std::to_string(number) + ": serial number " +
                        spec.description.serialNumber + " is already used";
                units.clear();
                return false;
            }
        }
        units.push_back(spec);
    }
    return true;
}

bool UnitList::parseEnvironment(std::vector<UnitSpec>& units, std::string& error)
{
    // Cleared here as well, because parse is not reached when the variable is unset. That case
    // succeeds with no units.
    units.clear();
    const char* text = std::getenv(environmentVariable);
    return text == nullptr || parse(text, units, error);
}
} // namespace sim

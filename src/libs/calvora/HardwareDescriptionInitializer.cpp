/*
 * Builds a unit's description in one pass over the identification answer: versions first, then the
 * type check, the per-type capacities, the index tables, the name and a log line. No state is kept
 * here between calls; everything goes into the caller's description. The table step reads the type
 * and sub-type back from that description, so both must be stored before it runs.
 */
#include "calvora/HardwareDescriptionInitializer.h"

#include "calvora/SerialNumberConverter.h"
#include "calvora/UnitCatalogue.h"
#include "calvora/symbolic/IndexTableSet.h"
#include "common/Logger.h"

namespace calvora
{
namespace
{
// Points all four tables at one variant's set. The set must be taken by reference: the description
// keeps plain addresses, and those of a local copy would dangle on return.
void setTables(HardwareDescription& description, symbolic::TableVariant variant)
{
    const auto& tables = symbolic::IndexTableSet::forVariant(variant);
    description.parameterTable = &tables.parameters;
    description.setupTable = &tables.setup;
    description.informationTable = &tables.information;
    description.stringTable = &tables.strings;
}

// Serial numbers come from the device: control characters are shown as "?" in log lines, so
// that a unit cannot break or fake a line of the log.
juce::String printable(const juce::String& text)
{
    // Replaces character by character, so the length stays the same: "AB", a line feed and "1"
    // give "AB?1".
    juce::String result;
    for (auto c : text)
        result += (c < 0x20 || c == 0x7F) ? juce::String("?") : juce::String::charToString(c);
    return result;
}

// Clears all four together, because hasIndexTables() looks at the parameter table alone and stands
// for the whole group.
void clearTables(HardwareDescription& description)
{
    description.parameterTable = nullptr;
    description.setupTable = nullptr;
    description.informationTable = nullptr;
    description.stringTable = nullptr;
}
} // namespace

bool HardwareDescriptionInitializer::initializeDescription(const juce::String& channelIdentifier,
                                                           const protocol::IdentificationQuery::Result& answer,
                                                           HardwareDescription& description)
{
    description.bootLoaderVersion = {answer.bootLoaderMajor, answer.bootLoaderMinor, 0};
    description.firmwareVersion = {answer.firmwareMajor, answer.firmwareMinor, 0};
    description.hasBuildDate = answer.hasBuildDate;
    description.buildDate = answer.buildDate;
    description.code = answer.code;

    // Type 0 ends the work here: the versions, build date and code are already copied, while type,
    // serial number, capacities and tables keep what the description held before.
    if (answer.type == 0)
    {
        VQ_LOG_ERROR("Invalid Calvora type !!!");
        return false;
    }

    const int type = answer.type;
    // An unknown type is logged but not refused: the switch below still gives it the default
    // capacities.
    if (!UnitCatalogue::isKnownType(type))
        VQ_LOG_WARNING("Unknown Calvora type " + juce::String(type) + ": no parameter tables");

    description.type = type;
    description.channelIdentifier = channelIdentifier;
    description.serialNumber = getCalvoraSerialNumber(answer.serial, type);
    description.notPartnerUnit = type != UnitCatalogue::partnerType;

    switch (type)
    {
        case 7:
            description.starPresetPosition = 128;
            description.presetCount = 99;
            description.cabinetSlotCount = 32;
            description.hasUserIRBanks = true;
            description.variant = 2;
            description.sections = {HardwareDescription::arcadeSection, HardwareDescription::simulationSection,
                                    HardwareDescription::userIRSection};
            break;
        case UnitCatalogue::embeddedType:
            description.embedded = true;
            description.subType = answer.subType;
            description.starPresetPosition = 128;
            description.presetCount = 128;
            description.cabinetSlotCount = 32;
            // Sub-type 4 alone among the embedded units is given user IR banks. Sub-type 5, for
            // example, shares its index tables but is given just the arcade and simulation
            // sections.
            if (answer.subType == 4)
            {
                description.hasUserIRBanks = true;
                description.variant = 1;
                description.sections.insert({HardwareDescription::arcadeSection, HardwareDescription::simulationSection,
                                             HardwareDescription::userIRSection});
            }
            else
            {
                description.hasUserIRBanks = false;
                description.sections.insert(
                    {HardwareDescription::arcadeSection, HardwareDescription::simulationSection});
            }
            break;
        case UnitCatalogue::partnerType:
            description.starPresetPosition = 3;
            description.presetCount = 3;
            description.cabinetSlotCount = 8;
            description.hasUserIRBanks = false;
            description.sections.insert(HardwareDescription::arcadeSection);
            break;
        default:
            description.starPresetPosition = 128;
            description.presetCount = 128;
            description.cabinetSlotCount = 32;
            description.hasUserIRBanks = true;
            description.variant = 0;
            description.sections.insert({HardwareDescription::arcadeSection, HardwareDescription::simulationSection,
                                         HardwareDescription::userIRSection});
            break;
    }

    chooseIndexTables(description);

    // The partner type gets 0 whatever its version, as the type test comes first and skips the
    // comparison.
    description.firmwareAtLeast412 =
        (type != UnitCatalogue::partnerType && description.firmwareVersion.getCode() >= 41200) ? 1 : 0;

    // The embedded type is named by sub-type, so it is tested before the general lookup by type.
    if (type == UnitCatalogue::embeddedType)
        description.name = UnitCatalogue::embeddedName(description.subType);
    else if (UnitCatalogue::isKnownType(type))
        description.name = UnitCatalogue::modelName(type);
    else
        description.name = UnitCatalogue::unknownTypeName;

    // Only the logged text goes through printable(); the description keeps the serial number as
    // received or converted.
    juce::String line = description.name + " #" + printable(description.serialNumber) +
                        " firmware: " + description.firmwareVersion.toShortString();
    // juce::Time takes milliseconds since 1970 and formats them in local time.
    if (description.hasBuildDate)
        line << " build date:" << juce::Time(description.buildDate).formatted("%d/%m/%Y %H:%M:%S");
    line << " boot loader:" << description.bootLoaderVersion.toShortString();
    VQ_LOG_INFO(line);
    return true;
}

juce::String HardwareDescriptionInitializer::getCalvoraSerialNumber(const juce::String& serial, int type)
{
    // Converters are keyed by the type number as decimal text, so type 7 looks up "7"; null means
    // that the serial number is shown unconverted.
    auto converter = SerialNumberConverterFactory::getInstance().create(juce::String(type));
    if (converter == nullptr)
        return serial;
    const auto conversion = converter->convert(serial);
    if (conversion.ok)
        return conversion.text;
    VQ_LOG_ERROR(printable(converter->getError()));
    return serial;
}

void HardwareDescriptionInitializer::chooseIndexTables(HardwareDescription& description)
{
    using symbolic::TableVariant;
    switch (description.type)
    {
        case 3:
        case 4:
            setTables(description, TableVariant::A);
            break;
        case 7:
            setTables(description, TableVariant::B);
            break;
        case UnitCatalogue::partnerType:
            setTables(description, TableVariant::C);
            break;
        case UnitCatalogue::embeddedType:
            // Sub-type -1 is the field's default value and takes the same set as 4 and 5; sub-type
            // 3 has its own, and a value such as 6 ends without tables.
            if (description.subType == 3)
                setTables(description, TableVariant::D);
            else if (description.subType == 4 || description.subType == 5 || description.subType == -1)
                setTables(description, TableVariant::E);
            else
            {
                // Tables of another sub-type (from an earlier identification) would address the
                // wrong wire positions: an unknown sub-type has none.
                VQ_LOG_WARNING("Unknown embedded sub-type " + juce::String(description.subType) +
                               ": no parameter tables");
                clearTables(description);
            }
            break;
        default:
            clearTables(description);
            break;
    }

    // Each branch above sets or clears all four pointers, so one null test is enough before the
    // other tables are used; without the return, the lines below would dereference null.
    if (description.parameterTable == nullptr)
    {
        description.parameterCount = description.setupCount = description.informationCount = 0;
        return;
    }
    description.parameterCount = description.parameterTable->getEntryCount();
    description.setupCount = description.setupTable->getEntryCount();
    description.informationCount = description.informationTable->getEntryCount();
}
} // namespace calvora

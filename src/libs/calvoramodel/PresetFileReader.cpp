/*
 * Builds a preset from the element tree of a preset file and checks that it covers the unit it is
 * meant for. The read starts from defaults, takes the product and version numbers from the header,
 * then goes through the elements of the first INSTANCE. A converter registered for an element's
 * name gets its value first; otherwise the name table and the unit's index table lead to the
 * parameter. The header must come before the values, because the converters use it to tell old
 * files from new ones. Ranges, when wanted, must be set before the read.
 */
#include "calvoramodel/PresetFileReader.h"

#include "calvoramodel/IntParameter.h"
#include "calvoramodel/Model.h"
#include "calvoramodel/PresetFileNameTable.h"

#include "calvora/protocol/PresetKind.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "common/Logger.h"
#include "model/ParameterSet.h"

#include <algorithm>
#include <limits>

namespace calvoramodel
{
namespace
{
using namespace calvora::symbolic;

constexpr int oldProductCode = 3;
constexpr int firstNewSoftwareVersion = 50000; // 5.0.0
// Stands in for the gains and frequencies of an old file's equaliser, whatever numbers the file
// gave.
constexpr int oldEqualiserValue = 63;
constexpr int wireMinimum = 0;
constexpr int wireMaximum = 255;

// Decimal integer text: optional sign and digits, with blanks around them. Very long numbers
// saturate instead of wrapping.
std::optional<juce::int64> parseInteger(const juce::String& text)
{
    const auto trimmed = text.trim();
    auto p = trimmed.getCharPointer();
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    // Refuses empty text as well as a sign with no digits after it.
    if (p.isEmpty())
        return std::nullopt;
    juce::int64 value = 0;
    // The cap is 2147483648, one more than the largest 32-bit integer. Capping after each digit
    // keeps value * 10 far inside 64 bits: "99999999999" ends as 2147483648, and later digits
    // leave it there.
    constexpr juce::int64 cap = (juce::int64) std::numeric_limits<juce::int32>::max() + 1;
    for (; !p.isEmpty(); ++p)
    {
        const auto c = *p;
        // Any other character refuses the whole text, so "12.5" and "1 2" are not numbers.
        if (c < '0' || c > '9')
            return std::nullopt;
        value = std::min(cap, value * 10 + (juce::int64)(c - '0'));
    }
    return negative ? -value : value;
}

bool isNewUnitVersion(const calvora::HardwareDescription& description)
{
    return description.firmwareVersion.getMajor() >= 4;
}
} // namespace

// The description is copied, but the index table is only pointed to and must outlive the reader.
// Converters are looked up by file name. One that returns true has dealt with the value, even if
// it stored nothing; false lets read store the raw value through the name table. The lambdas
// capture this and so are tied to this one object.
PresetFileReader::PresetFileReader(const calvora::HardwareDescription& unitDescription)
    : description(unitDescription), table(unitDescription.parameterTable)
{
    // The file counts the other way round from the unit: 1 in the file is stored as 0, and any
    // other number as 1.
    converters["KVP_FRONTBACK"] = [this](juce::int64 value)
    {
        store(PARAM_SIMUHP_POSITION, value != 1 ? 1 : 0, "KVP_FRONTBACK");
        return true;
    };
    // For an older unit the value is dropped, and returning true keeps read from storing it raw.
    converters["KVP_FRONTBACK_2"] = [this](juce::int64 value)
    {
        if (isNewUnit())
            store(PARAM_SIMUHP_POSITION_2, value != 1 ? 1 : 0, "KVP_FRONTBACK_2");
        return true;
    };
    // Decibels become the unit's level by adding 95: 0 gives 95 and -6 gives 89. A value of -100
    // gives -5, which store raises to 0 and lists as -5, not as -100.
    converters["KVP_LEVEL_OUT_L_DB"] = [this](juce::int64 value)
    {
        store(PARAM_PRESET_LEVEL, value + unityPresetLevel, "KVP_LEVEL_OUT_L_DB");
        return true;
    };
    // Newer files already use the unit's numbers and fall through to the name table. In old files
    // the meaning depends on the product: with code 3, file values 0, 2 and 3 become 0, 1 and 2,
    // while for other products 0 and 1 stay and both 2 and 3 become 2. Anything else becomes 3. A
    // result of 2 matters again at the end of read, where it causes the gains to be reset.
    converters["KVP_EQ_MODE"] = [this](juce::int64 value)
    {
        if (!isOldFile())
            return false;
        int mapped = 3;
        if (productCode == oldProductCode)
            mapped = value == 0 ? 0 : value == 2 ? 1 : value == 3 ? 2 : 3;
        else
            mapped = value == 0 ? 0 : value == 1 ? 1 : (value == 2 || value == 3) ? 2 : 3;
        store(PARAM_EQ_MODE, mapped, "KVP_EQ_MODE");
        return true;
    };
    // The file numbers the bands from 1 and the unit from 0, so KVP_EQ_FREQ1 belongs to
    // PARAM_EQ_FREQ_F0. Adding the band to that index needs the five constants to be consecutive.
    // The number in an old file is ignored, and in a newer file these names have no row in the
    // name table, so they have no effect.
    for (int band = 0; band < 5; ++band)
    {
        const juce::String name = "KVP_EQ_FREQ" + juce::String(band + 1);
        converters[name] = [this, band, name](juce::int64)
        {
            if (!isOldFile())
                return false;
            store(PARAM_EQ_FREQ_F0 + band, oldEqualiserValue, name);
            return true;
        };
    }
    // Scales a range of 0 to 127 down to 0 to 107 for product code 3. The integer division rounds
    // toward zero: 127 gives 107, and 64 gives 53.
    converters["KVP_ARCADE_LEVEL"] = [this](juce::int64 value)
    {
        if (productCode != oldProductCode)
            return false;
        store(PARAM_ARCADE_LEVEL, value * 107 / 127, "KVP_ARCADE_LEVEL");
        return true;
    };
}

PresetFileReader::ParameterRanges PresetFileReader::rangesOf(const Model& unitModel)
{
    ParameterRanges result;
    // The cast is needed because getChangeManager cannot be called on a const model; here the
    // manager is only asked for its parameters.
    auto& manager = const_cast<Model&>(unitModel).getChangeManager();
    for (int index = 0; index < PARAM_COUNT; ++index)
    {
        for (auto* parameter : manager.getBoundParameters(IntParameter::parameterTable, index))
        {
            // A parameter skipped here gets no entry, so store limits its values to one byte only.
            if (parameter == nullptr || !parameter->hasRange())
                continue;
            // Several parameters bound to one index are merged into the span that covers them all:
            // 0 to 100 and 10 to 127 give 0 to 127.
            const auto it = result.find(index);
            if (it == result.end())
                result[index] = {parameter->getMin(), parameter->getMax()};
            else
                it->second = {std::min(it->second.minimum, parameter->getMin()),
                              std::max(it->second.maximum, parameter->getMax())};
        }
    }
    return result;
}

// Replaces any earlier ranges. read does not clear them, and values already stored are not clamped
// again.
void PresetFileReader::setParameterRanges(ParameterRanges newRanges)
{
    ranges = std::move(newRanges);
}

bool PresetFileReader::isNewUnit() const
{
    return isNewUnitVersion(description);
}

// Meaningful only after readHeader has run, as the numbers are 0 until then. Version 4.12.3 gives
// 41203, which is below 50000 and therefore old.
bool PresetFileReader::isOldFile() const
{
    return productCode == oldProductCode ||
           softwareMajor * 10000 + softwareMinor * 100 + softwarePatch < firstNewSoftwareVersion;
}

// Returns false so that a caller can set the text and leave in one statement.
bool PresetFileReader::fail(const juce::String& text)
{
    error = text;
    return false;
}

// An empty result has two meanings, which callers tell apart by valueRefused: unset for a missing
// attribute, set for text that is not a number. An attribute that is present but empty counts as
// the latter.
std::optional<juce::int64> PresetFileReader::valueOf(const juce::XmlElement& element)
{
    if (!element.hasAttribute("value"))
        return std::nullopt;
    const auto text = element.getStringAttribute("value");
    const auto value = parseInteger(text);
    if (!value.has_value())
    {
        // The first bad value keeps its message; later ones do not replace it. Text and tag name
        // are cut to keep the message short.
        if (!valueRefused)
            error = "The value \"" + text.substring(0, 32) + "\" of " + element.getTagName().substring(0, 64) +
                    " is not a number";
        valueRefused = true;
    }
    return value;
}

// Compares positions, so it depends on the order in which the symbolic constants are numbered.
bool PresetFileReader::keepsIndex(int symbolicIndex) const
{
    return isNewUnit() || symbolicIndex <= PARAM_PRESET_MODE;
}

// The byte limit is applied first and the parameter's range second. With a range of 0 to 127, a
// value of 300 becomes 255, then 127, and is listed once as 300 and 127. A second value for the
// same parameter replaces the first.
void PresetFileReader::store(int symbolicIndex, juce::int64 value, const juce::String& fileName)
{
    auto kept = std::clamp<juce::int64>(value, wireMinimum, wireMaximum);
    // std::clamp is undefined when the upper bound lies below the lower one; the std::max turns
    // such a range into its minimum.
    if (const auto range = ranges.find(symbolicIndex); range != ranges.end())
        kept = std::clamp<juce::int64>(kept, range->second.minimum,
                                       std::max(range->second.minimum, range->second.maximum));
    if (kept != value)
        clamped.push_back({fileName, symbolicIndex, value, (int) kept});
    preset.parameters[symbolicIndex] = (int) kept;
}

// A parameter given a value here may be missing from the file without failing the completeness
// check. This is needed even for new files, as the writer leaves out the speaker and both wave
// parameters. The values go straight into the map, without clamping, and the file's own values
// replace them later.
void PresetFileReader::putDefaults()
{
    auto& values = preset.parameters;
    for (int index : {PARAM_SIMUHP_WAVE0, PARAM_SIMUHP_WAVE1, PARAM_SIMUHP_FOLDER_IR_0, PARAM_SIMUHP_FOLDER_IR_1,
                      PARAM_SIMUHP_SPEAKER})
        values[index] = 0;
    if (isNewUnit())
    {
        values[PARAM_SIMUHP_LEVEL] = unityPresetLevel;
        // Covers every index between the two constants, so renumbering them changes which
        // parameters get a default.
        for (int index = PARAM_SIMUHP_PHASE; index <= PARAM_SIMUHP_PHASE_2; ++index)
            values[index] = 0;
        // Set after the loop, so that the 1 stands even if this index lies between the two phase
        // constants.
        values[PARAM_SIMUHP_MUTE_2] = 1;
        for (int index = PARAM_EQ_FREQ_LOW; index <= PARAM_EQ_FREQ_F4; ++index)
            values[index] = 0;
    }
    values[PARAM_PRESET_LEVEL] = unityPresetLevel;
    values[PARAM_REVERB] = 1;
    values[PARAM_REVERB_ROOM] = 0;
    values[PARAM_REVERB_DRYWET] = 64;
    values[PARAM_ARCADE_GUITARBASS] = 0;
    values[PARAM_ARCADE_POWERAMP] = 1;
    values[PARAM_ARCADE_DISTANCE] = 0;
    values[PARAM_ARCADE_TONE] = 20;
    values[PARAM_ARCADE_CONTOUR] = 20;
    values[PARAM_ARCADE_LEVEL] = 95;
}

// The product is read first because it decides whether the hardware version may be missing: with
// code 3 both numbers then stay 0. If only one of the two is present, neither is used.
bool PresetFileReader::readHeader(const juce::XmlElement& root)
{
    // A present element without a "value" reads as 0, as older software wrote some.
    auto header = [&](const char* name) -> std::optional<int>
    {
        const auto* element = root.getChildByName(name);
        if (element == nullptr)
            return std::nullopt;
        const auto value = valueOf(*element).value_or(0);
        return (int) std::clamp<juce::int64>(value, std::numeric_limits<int>::min() / 2,
                                             std::numeric_limits<int>::max() / 2);
    };

    const auto product = header("KVP_PRODUCT");
    if (!product.has_value())
        return fail("The preset file names no product (KVP_PRODUCT)");
    productCode = *product;

    const auto hardMajor = header("KVP_VER_HARD_MAJ");
    const auto hardMinor = header("KVP_VER_HARD_MIN");
    if (hardMajor.has_value() && hardMinor.has_value())
    {
        hardwareMajor = *hardMajor;
        hardwareMinor = *hardMinor;
    }
    else if (productCode != oldProductCode)
        return fail("The preset file gives no hardware version (KVP_VER_HARD_MAJ, KVP_VER_HARD_MIN)");

    // INT is the middle number here and MIN the last one, whereas in the hardware version MIN is
    // the second number.
    const auto softMajor = header("KVP_VER_SOFT_MAJ");
    const auto softMinor = header("KVP_VER_SOFT_INT");
    const auto softPatch = header("KVP_VER_SOFT_MIN");
    if (!softMajor.has_value() || !softMinor.has_value() || !softPatch.has_value())
        return fail("The preset file gives no software version (KVP_VER_SOFT_MAJ, KVP_VER_SOFT_INT, "
                    "KVP_VER_SOFT_MIN)");
    softwareMajor = *softMajor;
    softwareMinor = *softMinor;
    softwarePatch = *softPatch;
    // Text that is not a number was read as 0 above, so the refusal has to be passed on here.
    return !valueRefused;
}

bool PresetFileReader::read(const juce::XmlElement& root)
{
    using calvora::protocol::PresetKind;
    // Clears the results of an earlier read; the ranges and the converters stay.
    preset = calvora::Preset();
    complete = false;
    equaliserConverted = false;
    productCode = softwareMajor = softwareMinor = softwarePatch = hardwareMajor = hardwareMinor = 0;
    valueRefused = false;
    error.clear();
    clamped.clear();

    if (!root.hasTagName("KVP"))
        return fail("Not a unit preset file: its root element is \"" + root.getTagName().substring(0, 64) +
                    "\", not \"KVP\"");
    // Must come before the loop below and the completeness check, which use the table without
    // testing it.
    if (table == nullptr)
        return fail("The unit has no parameters to read a preset file for");

    // Defaults go in first so that anything the file gives overrides them.
    putDefaults();
    if (!readHeader(root))
        return false;

    // The mode, from the first of its three names that the file has.
    const juce::XmlElement* modeElement = nullptr;
    // The order of the names is their priority: once one is found, the others are not looked up.
    for (const char* name : {"KVP_MODE_PRESET", "KVP_MODE_JEU", "KVP_IS_ARCADE_PRESET"})
        if (modeElement == nullptr)
            modeElement = root.getChildByName(name);
    const juce::int64 mode = modeElement != nullptr ? valueOf(*modeElement).value_or(0) : 0;
    if (valueRefused)
        return false;
    store(PARAM_PRESET_MODE, mode,
          modeElement != nullptr ? modeElement->getTagName() : juce::String("KVP_MODE_PRESET"));
    // The kind comes from the number before clamping: a mode of 300 makes the kind unknown, while
    // the stored parameter is at most 255.
    preset.kind = mode == 0   ? (int) PresetKind::speakerSimulation
                  : mode == 1 ? (int) PresetKind::arcade
                  : mode == 2 ? (int) PresetKind::userIR
                              : (int) PresetKind::unknown;

    const auto* instances = root.getChildByName("INSTANCES");
    const auto* instance = instances != nullptr ? instances->getChildByName("INSTANCE") : nullptr;
    if (instance == nullptr)
        return fail("The preset file holds no parameters (INSTANCES, INSTANCE)");

    const auto& names = PresetFileNameTable::getInstance();
    for (const auto* element : instance->getChildIterator())
    {
        const auto name = element->getTagName();
        // These two hold text, so they must be taken before the number parsing, which would refuse
        // the file because of them.
        if (name == "KVP_NOM_MESURE" || name == "KVP_NOM_MESURE2")
        {
            preset.speakerNames[name == "KVP_NOM_MESURE" ? 0 : 1] = element->getStringAttribute("value");
            continue;
        }
        // An element can be known in two ways: by a converter, or by the chain from file name to
        // parameter name to wire index to symbolic index. Any link of the chain may be missing for
        // this unit.
        const auto converter = converters.find(name);
        const auto parameterName = names.toParameterName(name);
        const auto wire = parameterName.isNotEmpty() ? table->find(parameterName) : std::nullopt;
        // A plain int and a flag rather than an optional, which GCC 12 at -O2 takes for possibly
        // uninitialised where it is read.
        int index = 0;
        bool hasIndex = false;
        if (wire.has_value())
            if (const auto symbolic = table->symbolicOf(*wire))
            {
                index = *symbolic;
                hasIndex = true;
            }
        // Elements of names this unit does not use are ignored, whatever they hold.
        if (converter == converters.end() && !hasIndex)
            continue;
        const auto value = valueOf(*element);
        if (valueRefused)
            return false;
        // A skipped element leaves the default in place. Without a default the parameter stays
        // absent, and the completeness check refuses the file.
        if (!value.has_value() || *value == missingValue)
            continue;
        if (converter != converters.end() && converter->second(*value))
            continue;
        // Parameters that an older unit does not keep are left out, as they would upset the count
        // compared at the end.
        if (hasIndex && keepsIndex(index))
            store(index, *value, name);
    }

    // Runs after the loop because the elements may come in any order and both modes must be known.
    // The gains are set to 63 when the converted equaliser mode is 2, except in arcade presets
    // (mode 1). Reading the mode with operator[] also adds it to the map, so an old file without
    // KVP_EQ_MODE can still be complete.
    if (isOldFile())
    {
        auto& values = preset.parameters;
        const int equaliserMode = values[PARAM_EQ_MODE]; // a missing value is stored as 0
        const int presetMode = values[PARAM_PRESET_MODE];
        if (equaliserMode == 2 && presetMode != 1)
        {
            for (int index = PARAM_EQ_F0; index <= PARAM_EQ_F4; ++index)
                store(index, oldEqualiserValue, "KVP_EQ_MODE");
            equaliserConverted = true;
        }
    }

    // Logged before the completeness check, so the clamped values of an incomplete file appear
    // too.
    logClamped();
    // Only the numbers of entries are compared, not the indices. An entry for a parameter that the
    // unit does not keep would therefore also make the read fail.
    complete = (int) preset.parameters.size() == keptParameterCount();
    if (!complete)
        return fail("The preset file does not give a value for every parameter of the unit (" +
                    juce::String((int) preset.parameters.size()) + " of " + juce::String(keptParameterCount()) + ")");
    return true;
}

// Counts the parameters that have a wire index in the unit's table and pass keepsIndex. The table
// must not be null.
int PresetFileReader::keptParameterCount() const
{
    int count = 0;
    for (int index = 0; index < PARAM_COUNT; ++index)
        if (table->wireOf(index).has_value() && keepsIndex(index))
            ++count;
    return count;
}

void PresetFileReader::logClamped() const
{
    if (clamped.empty())
        return;
    juce::StringArray parts;
    // Each part reads like "KVP_LEVEL_OUT_L_DB 295 -> 255", with the number after conversion.
    for (const auto& c : clamped)
        parts.add(c.fileName + " " + juce::String(c.fileValue) + " -> " + juce::String(c.keptValue));
    VQ_LOG_WARNING("Preset file values out of range were clamped: " + parts.joinIntoString(", "));
}
} // namespace calvoramodel

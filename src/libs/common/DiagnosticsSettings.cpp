/*
 * Keeps a trace level per code category in an array of atomics and translates between names and
 * indexes. getInstance builds the shared object from the environment variable's text; the
 * constructor zeroes the levels first and then lets applyLogLevels overwrite them pair by pair.
 * Category indexes are checked before the array is touched, while setLevel stores the level number
 * as given.
 */
#include "common/DiagnosticsSettings.h"

#include "common/Environment.h"

#include <iostream>

namespace common
{
namespace
{
// Indexed by the Category values, so a new category needs its name at the same position here.
const char* const categoryNames[DiagnosticsSettings::numCategories] = {"DEF", "AUD", "NET", "GUI", "COM", "ECO",
                                                                       "REM", "MOD", "USB", "CAL", "BLE"};
// The position of a name is the number that gets stored, so "HIGH" means 2; the order must match
// Level.
const char* const levelNames[DiagnosticsSettings::numLevels] = {"VLOW", "LOW", "HIGH", "VHIGH", "NOVERB"};
} // namespace

DiagnosticsSettings& DiagnosticsSettings::getInstance()
{
    // Deliberately never destroyed: log lines and assertions may come until the process ends.
    static auto* settings = new DiagnosticsSettings(getEnvironmentVariable(environmentVariable));
    return *settings;
}

DiagnosticsSettings::DiagnosticsSettings(const juce::String& logLevels)
{
    for (auto& level : levels)
        level = 0;
    applyLogLevels(logLevels);
}

void DiagnosticsSettings::applyLogLevels(const juce::String& logLevels)
{
    if (logLevels.isEmpty())
        return;
    // Pairs apply from left to right: "AUD:HIGH,ALL:LOW" first sets AUD to 2, then every category
    // to 1, AUD included.
    for (const auto& token : juce::StringArray::fromTokens(logLevels, ",", ""))
    {
        const int colon = token.indexOfChar(':');
        if (colon < 0)
            continue;
        // Nothing is trimmed, so in "DEF:LOW, AUD:HIGH" the second category reads " AUD" with its
        // space and matches no name.
        const auto category = token.substring(0, colon);
        const int level = findLevel(token.substring(colon + 1));
        if (level < 0)
            continue;
        for (int c = 0; c < numCategories; ++c)
            if (category == "ALL" || category == categoryNames[c])
                levels[(size_t) c] = level;
    }
}

juce::String DiagnosticsSettings::getCategoryName(int category)
{
    return category >= 0 && category < numCategories ? juce::String(categoryNames[category]) : juce::String();
}

juce::String DiagnosticsSettings::getLevelName(int level)
{
    return level >= 0 && level < numLevels ? juce::String(levelNames[level]) : juce::String();
}

int DiagnosticsSettings::findCategory(const juce::String& name)
{
    for (int c = 0; c < numCategories; ++c)
        if (name == categoryNames[c])
            return c;
    return -1;
}

int DiagnosticsSettings::findLevel(const juce::String& name)
{
    for (int l = 0; l < numLevels; ++l)
        if (name == levelNames[l])
            return l;
    return -1;
}

int DiagnosticsSettings::getLevel(int category) const
{
    // The fallback 0 is also the index of VLOW, so callers cannot tell an invalid category from
    // that level.
    return category >= 0 && category < numCategories ? levels[(size_t) category].load() : 0;
}

void DiagnosticsSettings::setLevel(int category, int level)
{
    if (category >= 0 && category < numCategories)
        levels[(size_t) category] = level;
}

std::ostream& DiagnosticsSettings::getConsoleStream() const
{
    return std::cout;
}
} // namespace common

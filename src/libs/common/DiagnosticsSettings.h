#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <ostream>

namespace common
{
// The editor's diagnostic switches, one record per process, read from the environment once
// when first needed:
// - a trace level per code category, from VQ_LOG_LEVELS: comma-separated "CATEGORY:LEVEL"
//   pairs, where CATEGORY is one of the category names or "ALL" and LEVEL one of the level
//   names; later pairs override earlier ones, anything else is skipped. The levels are kept
//   for whoever asks; no log line is filtered by them.
// - whether a failed assertion may end the process on a build server,
// - whether console log lines are echoed to the debugger output.
// Both switches start on. All getters and setters may be used from any thread.
class DiagnosticsSettings
{
public:
    enum Category
    {
        DEF,
        AUD,
        NET,
        GUI,
        COM,
        ECO,
        REM,
        MOD,
        USB,
        CAL,
        BLE,
        numCategories
    };

    enum Level
    {
        VLOW,
        LOW,
        HIGH,
        VHIGH,
        NOVERB,
        numLevels
    };

    static constexpr const char* environmentVariable = "VQ_LOG_LEVELS";

    // Created from the environment on the first call, never destroyed.
    static DiagnosticsSettings& getInstance();

    // Every level 0, both switches on, then the given VQ_LOG_LEVELS text applied.
    explicit DiagnosticsSettings(const juce::String& logLevels = {});
    DiagnosticsSettings(const DiagnosticsSettings&) = delete;
    DiagnosticsSettings& operator=(const DiagnosticsSettings&) = delete;

    // Applies a VQ_LOG_LEVELS text on top of the current levels.
    void applyLogLevels(const juce::String& logLevels);

    // "DEF" ... "BLE"; empty for a value out of range.
    static juce::String getCategoryName(int category);
    // "VLOW" ... "NOVERB"; empty for a value out of range.
    static juce::String getLevelName(int level);
    // The index of an exact (case-sensitive) name, or -1.
    static int findCategory(const juce::String& name);
    static int findLevel(const juce::String& name);

    // 0 for a category out of range; setting one out of range does nothing.
    int getLevel(int category) const;
    void setLevel(int category, int level);

    bool isAssertionTerminationEnabled() const { return assertionTermination.load(); }
    void setAssertionTerminationEnabled(bool enabled) { assertionTermination = enabled; }
    bool isDebuggerOutputEnabled() const { return debuggerOutput.load(); }
    void setDebuggerOutputEnabled(bool enabled) { debuggerOutput = enabled; }

    // Where console log lines go: the standard output.
    std::ostream& getConsoleStream() const;

private:
    std::array<std::atomic<int>, numCategories> levels{};
    std::atomic<bool> assertionTermination{true};
    std::atomic<bool> debuggerOutput{true};
};
} // namespace common

/*
 * Turns the tokens of a start into options, and joins tokens back into one line for an instance
 * that is already running. parseCommandLine() walks the list once and leaves the number check to
 * parseClockCorrection(), whose refusals become problem lines rather than stopping the walk.
 */
#include "CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <limits>

bool parseClockCorrection(const juce::String& text, float& value)
{
    value = 0.0f;
    const auto trimmed = text.trim();
    // Both start and end point into trimmed, so it must outlive the checks below. Trimming also
    // removes trailing spaces, which would otherwise count as text after the number.
    const char* start = trimmed.toRawUTF8();
    char* end = nullptr;
    const double parsed = std::strtod(start, &end);
    if (end == start)
        return true; // no number: no correction
    // Text after the number ("1.5x") makes the whole value unreadable, not a smaller one.
    if (*end != '\0' || !std::isfinite(parsed) || std::fabs(parsed) > std::numeric_limits<float>::max())
        return false;
    value = static_cast<float>(parsed);
    return true;
}

CommandLineOptions parseCommandLine(const juce::StringArray& tokens)
{
    CommandLineOptions options;
    for (int i = 0; i < tokens.size(); ++i)
    {
        const auto& token = tokens[i];
        const bool hasValue = i + 1 < tokens.size();
        if (token == "-exitall")
            options.exitAll = true;
        else if (token == "--tests")
            options.runTests = true;
        else if (token == "--gui-type=modern" || token == "--gui-type=classic")
            options.guiTypes.add(token.fromFirstOccurrenceOf("=", false, false));
        else if (token == "--preset" && hasValue)
            options.presetPath = tokens[++i];
        else if (token == "--clock-correction" && hasValue)
        {
            // Advancing i consumes the value, so it is never read as a switch itself.
            const auto& text = tokens[++i];
            float value = 0.0f;
            if (parseClockCorrection(text, value))
                options.clockCorrection = value;
            else
            {
                // Also drops an earlier accepted value: 1.5 followed by nan ends at 0 with one
                // problem line.
                options.clockCorrection = 0.0f;
                options.problems.add("Clock correction \"" + text + "\" refused: not a finite number");
            }
        }
    }
    return options;
}

juce::String joinCommandLine(const juce::StringArray& tokens)
{
    juce::StringArray quoted;
    for (const auto& token : tokens)
        quoted.add(token.isEmpty() || token.containsChar(' ') ? token.quoted() : token);
    return quoted.joinIntoString(" ");
}

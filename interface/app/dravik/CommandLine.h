#pragma once

#include <juce_core/juce_core.h>

// What the program's command line asks for. Switches are whole, case-sensitive tokens; a token
// that matches none is ignored, and a switch that needs a value and has none is ignored.
struct CommandLineOptions
{
    bool exitAll = false;         // "-exitall"
    bool runTests = false;        // "--tests"
    juce::StringArray guiTypes;   // "--gui-type=classic" / "--gui-type=modern", in order
    juce::String presetPath;      // "--preset PATH", the last one given
    float clockCorrection = 0.0f; // "--clock-correction VALUE"; 0 means none
    juce::StringArray problems;   // values refused, as lines for the diagnostic output
};

CommandLineOptions parseCommandLine(const juce::StringArray& tokens);

// A clock-correction value: a decimal number (text that is no number reads as 0). A value that
// is not a finite 32-bit float (nan, inf, 1e40) is refused: false, and the value is 0.
bool parseClockCorrection(const juce::String& text, float& value);

// The command line a second start hands over, as one text: the tokens joined by spaces, a token
// holding a space or nothing in double quotes.
juce::String joinCommandLine(const juce::StringArray& tokens);

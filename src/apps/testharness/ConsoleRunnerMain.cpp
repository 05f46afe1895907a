#include "vqtesting/ConsoleTestProgram.h"

#include <juce_events/juce_events.h>

int main(int argc, char* argv[])
{
    // The message manager exists for code under test that posts to the message thread.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add(juce::String::fromUTF8(argv[i]));
    return testing::ConsoleTestProgram::run(arguments);
}

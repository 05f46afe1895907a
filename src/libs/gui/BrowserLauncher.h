#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace gui
{
// Every page the kit opens in the user's browser (social, knowledge-base and support
// buttons...) goes through here, so that tests record the address instead of starting a
// browser.
namespace browser
{
using Opener = std::function<void(const juce::String& address)>;

// Opens the address with the installed opener; by default JUCE's default browser. An empty
// address opens nothing.
void open(const juce::String& address);
// Installs an opener (an empty function restores the default) and returns the previous one.
Opener setOpener(Opener opener);

// Records the addresses instead of opening them, for its lifetime.
class Recorder
{
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    const juce::StringArray& getOpened() const { return opened; }

private:
    Opener previous;
    juce::StringArray opened;
};
} // namespace browser
} // namespace gui

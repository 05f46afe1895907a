/*
 * Sends addresses to one replaceable opener, which Recorder swaps for its own list and puts back
 * when destroyed.
 */
#include "gui/BrowserLauncher.h"

namespace gui
{
namespace browser
{
namespace
{
void launch(const juce::String& address)
{
    juce::URL(address).launchInDefaultBrowser();
}

Opener& installed()
{
    static Opener opener = launch;
    return opener;
}
} // namespace

void open(const juce::String& address)
{
    if (address.isNotEmpty())
        installed()(address);
}

Opener setOpener(Opener opener)
{
    auto previous = std::move(installed());
    // The slot never holds an empty function, so open can call it without a test.
    installed() = opener ? std::move(opener) : Opener(launch);
    return previous;
}

Recorder::Recorder() : previous(setOpener([this](const juce::String& address) { opened.add(address); })) {}

// Recorders that overlap must end in reverse order, or an outdated opener is restored.
Recorder::~Recorder()
{
    setOpener(std::move(previous));
}
} // namespace browser
} // namespace gui

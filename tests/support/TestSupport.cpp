/*
 * Helpers that let a test wait on the JUCE message loop, find the optional test files, and hold a
 * temporary folder or a changed environment variable. The last two act in their constructors and
 * are undone in their destructors, so a test needs no clean-up of its own.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <unistd.h>

namespace testsupport
{
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    auto* mm = juce::MessageManager::getInstance();
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!condition())
    {
        // One last look at the deadline, as the condition may have come true since the loop tested
        // it.
        if (juce::Time::getMillisecondCounter() >= deadline)
            return condition();
        // Short slices let the condition be tested again between batches of messages.
        mm->runDispatchLoopUntil(5);
    }
    return true;
}

void pumpFor(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

juce::File extraCorpus(const juce::String& subfolder)
{
    const juce::String root(VQ_EXTRA_TESTDATA);
    return root.isEmpty() ? juce::File() : juce::File(root).getChildFile(subfolder);
}

bool hasExtraCorpus(const juce::String& subfolder)
{
    return extraCorpus(subfolder) != juce::File() && extraCorpus(subfolder).isDirectory();
}

TempFolder::TempFolder()
{
    // Test binaries run in parallel: the name carries the process id and a random part, and
    // the folder must not exist before, so two processes never share one.
    const auto base = juce::File::getSpecialLocation(juce::File::tempDirectory);
    for (;;)
    {
        folder = base.getChildFile("vqtest-" + juce::String(::getpid()) + "-" +
                                   juce::String::toHexString(juce::Random::getSystemRandom().nextInt64()));
        // createDirectory also succeeds on an existing folder, hence the exists() test first;
        // otherwise a new name is drawn.
        if (!folder.exists() && folder.createDirectory().wasOk())
            return;
    }
}

TempFolder::~TempFolder()
{
    folder.deleteRecursively();
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* n, const char* value) : name(n)
{
    // Copied before the change below, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv(n))
    {
        hadValue = true;
        oldValue = old;
    }
    // A null value removes the variable for the object's lifetime.
    if (value != nullptr)
        ::setenv(n, value, 1);
    else
        ::unsetenv(n);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable()
{
    // An unset variable is removed again, not left empty.
    if (hadValue)
        ::setenv(name.toRawUTF8(), oldValue.toRawUTF8(), 1);
    else
        ::unsetenv(name.toRawUTF8());
}
} // namespace testsupport

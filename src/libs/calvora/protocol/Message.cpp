/*
 * Gives messages a log name and a failure state that setError never clears.
 */
#include "calvora/protocol/Message.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace calvora::protocol
{
juce::String Message::getName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    juce::String name = "class " + juce::String(status == 0 && demangled != nullptr ? demangled : mangled);
    // The demangler allocates this buffer with malloc; the string holds its own copy, and free
    // accepts null.
    std::free(demangled);
    return name;
}

void Message::setError(const juce::String& text)
{
    hasFailed = true;
    errorMessage = text;
}
} // namespace calvora::protocol

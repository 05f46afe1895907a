/*
 * Gives a command the shared way to record a failure, keeping its status and text for whoever
 * reads them later, and turns its runtime type into a readable class name.
 */
#include "model/Command.h"

#include "common/Logger.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace model
{
Command::Status Command::failed(const juce::String& text)
{
    status = Status::failed;
    errorText = text;
    VQ_LOG_ERROR("Command " + getTypeName() + " failed:" + text);
    return status;
}

juce::String Command::getTypeName() const
{
    const char* mangled = typeid(*this).name();
    int outcome = 0;
    // With a null buffer the demangler allocates the result itself, so it must be freed once
    // copied.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &outcome);
    juce::String name = outcome == 0 && demangled != nullptr ? juce::String(demangled) : juce::String(mangled);
    std::free(demangled);
    return name;
}
} // namespace model

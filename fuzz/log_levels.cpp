// The VQ_LOG_LEVELS list, as read from the environment.
#include "FuzzInput.h"

#include "common/DiagnosticsSettings.h"
#include "common/Environment.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Through the environment, as the program reads it (a zero byte ends the value there).
    const std::string value(reinterpret_cast<const char*>(data), size);
    ::setenv("VQ_FUZZ_LOG_LEVELS", value.c_str(), 1);
    common::DiagnosticsSettings settings(common::getEnvironmentVariable("VQ_FUZZ_LOG_LEVELS"));
    for (int category = 0; category < common::DiagnosticsSettings::numCategories; ++category)
    {
        const int level = settings.getLevel(category);
        if (level < 0 || level >= common::DiagnosticsSettings::numLevels)
            __builtin_trap();
    }
    return 0;
}

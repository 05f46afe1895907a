/*
 * Runs the set-up of the common and model modules at most once, behind a flag held in a
 * function-local static.
 */
#include "gui/GuiModule.h"

#include "common/CommonModule.h"
#include "model/ModelModule.h"

namespace gui
{
namespace
{
struct ModuleGuard
{
    bool initialized = false;
};

ModuleGuard& guard()
{
    static ModuleGuard instance;
    return instance;
}
} // namespace

void initializeModule()
{
    auto& once = guard();
    if (once.initialized)
        return;
    // Set before the calls, so a nested call returns at once.
    once.initialized = true;
    common::initializeModule();
    model::initializeModule();
}

bool isModuleInitialized()
{
    return guard().initialized;
}
} // namespace gui

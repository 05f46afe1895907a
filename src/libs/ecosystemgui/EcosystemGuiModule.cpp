#include "ecosystemgui/EcosystemGuiModule.h"

#include "common/CommonModule.h"
#include "ecosystem/EcosystemModule.h"
#include "gui/GuiModule.h"

namespace ecosystemgui
{
namespace
{
// Each library below is initialised by the construction of one process-wide object, made the
// first time it is asked for.
struct FoundationInitialiser
{
    FoundationInitialiser() { common::initializeModule(); }
};
struct AccountInitialiser
{
    AccountInitialiser() { ecosystem::initializeModule(); }
};
struct WidgetKitInitialiser
{
    WidgetKitInitialiser() { gui::initializeModule(); }
};

bool& initialized()
{
    static bool flag = false;
    return flag;
}
} // namespace

void initializeModule()
{
    if (initialized())
        return;
    initialized() = true;
    static FoundationInitialiser foundation;
    static AccountInitialiser account;
    static WidgetKitInitialiser widgetKit;
}

bool isModuleInitialized()
{
    return initialized();
}
} // namespace ecosystemgui

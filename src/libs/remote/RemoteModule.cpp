#include "remote/RemoteModule.h"

#include "calvoramodel/CalvoramodelModule.h"
#include "common/CommonModule.h"
#include "ecosystemgui/EcosystemGuiModule.h"

namespace remote
{
namespace
{
// Each library below is initialised by the construction of one process-wide object, made the
// first time it is asked for.
struct FoundationInitialiser
{
    FoundationInitialiser() { common::initializeModule(); }
};
struct ViewsInitialiser
{
    ViewsInitialiser() { ecosystemgui::initializeModule(); }
};
struct UnitModelInitialiser
{
    UnitModelInitialiser() { calvoramodel::initializeModule(); }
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
    static ViewsInitialiser views;
    static UnitModelInitialiser unitModel;
}

bool isModuleInitialized()
{
    return initialized();
}
} // namespace remote

#pragma once

namespace ecosystemgui
{
// Once-only initialisation of the account and cabinet views: the foundation, the account
// library and the widget kit, in this order, each through its own guard. Later calls return at
// once. Message thread.
void initializeModule();

// Whether initializeModule has run in this process.
bool isModuleInitialized();
} // namespace ecosystemgui

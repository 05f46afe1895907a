#pragma once

namespace remote
{
// Once-only initialisation of the unit operations: the foundation, the account and cabinet
// views (with the account library and the widget kit) and the unit model, in this order, each
// through its own guard. Later calls return at once. Message thread.
void initializeModule();

// Whether initializeModule has run in this process.
bool isModuleInitialized();
} // namespace remote

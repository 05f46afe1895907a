#pragma once

namespace gui
{
// Once-only initialisation of the widget kit: the foundation and the parameter model first,
// each through its own guard. The kit registers nothing of its own. Message thread.
void initializeModule();

// Whether initializeModule has run in this process.
bool isModuleInitialized();
} // namespace gui

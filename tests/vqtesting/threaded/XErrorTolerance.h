#pragma once

namespace harnesstest
{
// Lets windows be opened in a test binary on a display without a window manager.
void tolerateXErrors();
} // namespace harnesstest

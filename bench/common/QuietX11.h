#pragma once

#include <dlfcn.h>

namespace bench
{
// A program that is no JUCE application keeps Xlib's default error handler, which ends the
// process on the harmless property errors of a first window under a bare X server.
inline void ignoreXErrors()
{
    using Handler = int (*)(void*, void*);
    if (void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL))
        if (auto set = reinterpret_cast<Handler (*)(Handler)>(dlsym(x11, "XSetErrorHandler")))
            set([](void*, void*) { return 0; });
}
} // namespace bench

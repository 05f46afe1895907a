/*
 * Reads and sets what the X server knows of the tray icon's window. The icon first polls
 * isEmbeddedInTray, then asks for its size while the window is hidden, and reads the size given
 * when it paints. Without a display or a window each call returns false and changes nothing.
 */
#include "TrayWindowSize.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <memory>

namespace
{
struct DisplayCloser
{
    void operator()(Display* d) const { XCloseDisplay(d); }
};

// A connection of our own for the one property we write; opened on first use, closed at exit.
Display* display()
{
    static std::unique_ptr<Display, DisplayCloser> connection(XOpenDisplay(nullptr));
    return connection.get();
}

Window toWindow(void* nativeWindow)
{
    return static_cast<Window>(reinterpret_cast<std::uintptr_t>(nativeWindow));
}
} // namespace

bool askTrayForIconSize(void* nativeWindow, int width, int height)
{
    auto* d = display();
    if (d == nullptr || nativeWindow == nullptr || width <= 0 || height <= 0)
        return false;
    const auto window = toWindow(nativeWindow);
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr)
        return false;
    long supplied = 0;
    // The present hints are read first because the write below replaces the whole property; other
    // hints already set are thus kept.
    XGetWMNormalHints(d, window, hints, &supplied);
    hints->flags |= PMinSize | PBaseSize;
    hints->min_width = hints->base_width = width;
    hints->min_height = hints->base_height = height;
    XSetWMNormalHints(d, window, hints);
    XFree(hints);
    // Xlib buffers requests, and no event loop runs on this connection to send them.
    XFlush(d);
    return true;
}

bool getTrayWindowSize(void* nativeWindow, int& width, int& height)
{
    auto* d = display();
    if (d == nullptr || nativeWindow == nullptr)
        return false;
    Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (XGetGeometry(d, toWindow(nativeWindow), &root, &x, &y, &w, &h, &border, &depth) == 0)
        return false;
    // Written only on success, so a caller's fallback values survive a failed read.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool isEmbeddedInTray(void* nativeWindow)
{
    auto* d = display();
    if (d == nullptr || nativeWindow == nullptr)
        return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, toWindow(nativeWindow), &root, &parent, &children, &count) == 0)
        return false;
    // The child list comes with the answer and belongs to the caller, though only the parent is
    // wanted.
    if (children != nullptr)
        XFree(children);
    return parent != 0 && parent != root;
}

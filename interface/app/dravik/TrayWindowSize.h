#pragma once

// The size of the tray icon's window as the system tray host sees it. A host docks an icon's
// window at the minimum size of the window's normal hints and resizes it as it likes, but the
// framework's tray window gives that minimum too late (so a host may dock it one pixel wide) and
// never hears of the host's resizing. nativeWindow is the X window of the tray icon's component.

// Asks the tray host for a window of that size (the minimum size of the normal hints). Returns
// false when there is no display to tell.
bool askTrayForIconSize(void* nativeWindow, int width, int height);

// The window's size now, as the tray host made it; false when it cannot be read.
bool getTrayWindowSize(void* nativeWindow, int& width, int& height);

// True once a tray host has taken the window in (its parent is no longer the root window).
bool isEmbeddedInTray(void* nativeWindow);

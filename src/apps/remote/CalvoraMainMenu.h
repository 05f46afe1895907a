#pragma once

#include "gui/MenuBarModel.h"

namespace vq
{
class CalvoraWindow;

// The menu bar of a unit window. Stand-in for replacement: the unit's menus (backups, factory
// reset, firmware, options) are not built yet, so it has no menus.
class CalvoraMainMenu : public gui::MenuBarModel
{
public:
    explicit CalvoraMainMenu(CalvoraWindow& window);
    ~CalvoraMainMenu() override;

    CalvoraWindow& getWindow() const { return window; }

protected:
    void createMenus() override {}

private:
    CalvoraWindow& window;
};
} // namespace vq

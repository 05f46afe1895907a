#pragma once

#include "gui/MenuBarModel.h"

namespace vq
{
class CalvoraWindow;

// The menu bar of a unit window: the unit's setup, its backups, its firmware and its factory
// reset. It builds the menus when the bar first asks for them (the feature flags, the unit's
// type and its factory data are read then) and starts the operations, which tell their own
// ends. Every text comes from the "Menus/CalvoraWindow" scopes:
//   - Edit: Setup (always);
//   - Backup: Preset, IR, Full (with the feature "ExperimentalBackup");
//   - Firmware: Upgrade and InstallFromPackage (units that take firmware updates), Downgrade
//     (also with the feature "EnableArvoAndVantorDowngrade", unit types 3 and 4 only) and
//     FactoryReset (unit types with factory data); no menu when none of them is present.
// Message thread only.
class CalvoraMainMenu : public gui::MenuBarModel
{
public:
    static constexpr const char* menuScope = "Menus/CalvoraWindow";
    static constexpr const char* packageScope = "Dialogs/UpdateFirmwareFromPackage";
    static constexpr const char* packagePatterns = "*.vqf;*.vqfc";
    static constexpr const char* backupFeature = "ExperimentalBackup";
    static constexpr const char* downgradeFeature = "EnableArvoAndVantorDowngrade";

    explicit CalvoraMainMenu(CalvoraWindow& window);
    ~CalvoraMainMenu() override;

    CalvoraWindow& getWindow() const { return window; }

    // The items' handlers.
    // The setup dialog of the window's unit over the window.
    void showSetup();
    // A backup of the presets, the user IRs or everything, over the window.
    void backupPresets();
    void backupIRs();
    void backupFull();
    // The newest firmware of the firmware folder newer than the unit's, after the question;
    // otherwise the "NoNewFirmware" box over the rack.
    void upgradeFirmware();
    // A package the user chooses, read and installed in a progress window over the window; its
    // end is told in the "Error" or "Done" box. A package that cannot be read is refused with
    // the reader's text.
    void installFromPackage();
    // The unit back to firmware generation 3 from the firmware folder's "Legacy".
    void downgradeFirmware();
    // The unit's factory content, after the reset's own questions.
    void factoryReset();

protected:
    void createMenus() override;

private:
    void backUp(int kind);

    CalvoraWindow& window;
};
} // namespace vq

#pragma once

#include "gui/MenuBarModel.h"

namespace vq
{
// The menu bar of the main window: File, the user account, the user folders and Help (the
// maker's pages, the log export, the update check and the About box). Every text comes from
// "Menus/MainWindow"; the states of the account items are read from the registered user
// session each time their menu opens. Message thread only.
class MainMenu : public gui::MenuBarModel
{
public:
    static constexpr const char* textScope = "Menus/MainWindow";
    static constexpr const char* loginResourceFolder = "ui/default/dialogs/common";

    // The window is the parent of the menu's boxes and choosers; not owned.
    explicit MainMenu(juce::Component* mainWindow);
    ~MainMenu() override;

    // The interactive login, and the logout, each with a login manager of its own.
    void login();
    void logout();
    // The user's account page on the maker's store, as the web service names it.
    void openMyAccount();
    // Copies the log file to a file the user chooses, then says whether it worked.
    void saveLogs();
    void showAbout();
    void openWebSite();
    void openSupportTicket();
    void openKnowledgeBase();
    // The software-update offer on a fresh check of the feed; says so when there is none.
    void checkForUpdates();

    // The texts of the About box.
    static juce::String aboutTitle();
    static juce::String aboutText();

protected:
    void createMenus() override;

private:
    juce::Component* mainWindow;
};
} // namespace vq

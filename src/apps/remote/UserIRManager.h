#pragma once

namespace vq
{
// The user-IR page of a unit window. For now its folder chooser alone, which the main menu and
// the folder-editing service call without a page.
class UserIRManager
{
public:
    // Lets the user choose the folder of impulse-response files ("Dialogs/UserIRDirectory",
    // folders only), starting at the current one; a confirmed choice becomes the runtime
    // environment's folder and the configuration is saved at once.
    static void chooseUserIRDirectory();
};
} // namespace vq

#include "gui/Theme.h"

namespace gui
{
namespace
{
Theme* instance = nullptr;
}

Theme& Theme::getInstance()
{
    if (instance == nullptr)
        instance = new Theme(); // deleted by JUCE at shutdown
    return *instance;
}

Theme::Theme() : lookAndFeel(std::make_unique<SarnetLookAndFeel>())
{
    // The one look the resources hold: boxes shown before (or without) a program setting it
    // find their pictures there, instead of under "/dialogs/...".
    lookAndFeel->setResourceFolder(defaultResourceFolder);
    font = SarnetLookAndFeel::loadResourceFont(16.0f);
}

// The application sets JUCE's default look and feel back before JUCE shuts down.
Theme::~Theme()
{
    instance = nullptr;
}
} // namespace gui

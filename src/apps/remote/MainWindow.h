#pragma once

#include "CalvoraRemoteApplication.h"

// The editor's main window. For now a plain document window under the application title with
// a short overview; the rack of connected units and the main menu replace its content.
class CalvoraRemoteApplication::MainWindow : public juce::DocumentWindow
{
public:
    explicit MainWindow(const juce::String& name);
    ~MainWindow() override;

    void closeButtonPressed() override;
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The faces shared by the classic and the modern firmware panels: what the firmware update
// window and the source chooser ask of their panel, and what the panels tell them.

// Every firmware panel, classic or modern, has this size.
inline constexpr int firmwarePanelWidth = 400, firmwarePanelHeight = 300;

// What a firmware update panel reports.
class FirmwareUpdateComponentListener
{
public:
    virtual ~FirmwareUpdateComponentListener() = default;
    // Cancel, or OK once the run has ended.
    virtual void firmwareCloseClicked() = 0;
    virtual void firmwareUpdateClicked() = 0;
};

// What the update window asks of its panel.
class FirmwareUpdateInterface
{
public:
    virtual ~FirmwareUpdateInterface() = default;
    virtual void setUpdateEnabled(bool enabled) = 0;
    virtual void setCancelEnabled(bool enabled) = 0;
    // OK instead of Update, "FAILED" on the progress bar.
    virtual void showFailed() = 0;
    // "INITIALISING" on the progress bar, Update and Cancel disabled.
    virtual void showInitialising() = 0;
    // 0.0 to 1.0; a value above 0 clears the bar's text.
    virtual void setProgress(double progress) = 0;
    // OK instead of Update, "COMPLETE" on the progress bar.
    virtual void showComplete() = 0;
    virtual void addListener(FirmwareUpdateComponentListener* listener) = 0;
};

// What a source chooser panel reports.
class UpdateSourceListener
{
public:
    virtual ~UpdateSourceListener() = default;
    virtual void updateSourceChosen() {}
    virtual void updateSourceCancelled() {}
};

// What the chooser window asks of its panel.
class UpdateSourceInterface
{
public:
    virtual ~UpdateSourceInterface() = default;
    // The firmware file the panel settled on; empty until one was settled.
    virtual juce::String getFirmwarePath() const = 0;
    virtual void addListener(UpdateSourceListener* listener) = 0;
};

// Calls every listener, last added first; stops when a listener deleted the component.
template <typename Listener, typename Call>
void notifyLastFirst(juce::Component& owner, const juce::Array<Listener*>& listeners, Call call)
{
    juce::Component::SafePointer<juce::Component> alive(&owner);
    for (int i = listeners.size(); --i >= 0 && alive != nullptr;)
        if (i < listeners.size())
            call(*listeners.getUnchecked(i));
}

#pragma once

#include "calvora/USBCalvoraScanner.h"
#include "common/Subject.h"
#include "common/Timer.h"
#include "gui/AsyncLoaderProgressComponent.h"
#include "gui/BackgroundImage.h"
#include "model/ModelCommandRunner.h"
#include "model/ParameterSetModel.h"
#include "usb/USBDeviceDescription.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

namespace vq
{
class RackedCalvora;

// The main window's content: a picture of a rack into which every connected unit is slotted,
// one below the other in the order of their serial numbers. It follows the USB scanner: a new
// device of a unit this editor knows is probed once, racked and opened at once as if clicked;
// a device that cannot be opened yet (held elsewhere, not ready) is tried again every 100 ms
// while the scanner still lists it; a unit whose device left goes, unless it is rebooting
// (a firmware upgrade), in which case it keeps its slot. The rack also owns the model on
// which the racked units run their connection commands, and a strip at the bottom that shows
// the background downloads of cabinets.
//
// One rack per process, on the message thread only.
class MainFlightCase : public juce::Component, public common::Observer<calvora::USBCalvoraScannerEvent>
{
public:
    static constexpr const char* picturePath = "ui/default/main-flightcase/rack_main.jpg";
    // Skips the product-name check: every device the scanner lists is racked.
    static constexpr const char* skipKnownUnitCheckFeature = "DoNotCheckKnownCalvora";
    static constexpr const char* downloadText = "Downloading cabinets...";
    static constexpr int retryPeriodMs = 100;
    // The rails around the units.
    static constexpr int margin = 37;
    static constexpr int downloadStripHeight = 25;

    MainFlightCase();
    ~MainFlightCase() override;
    MainFlightCase(const MainFlightCase&) = delete;
    MainFlightCase& operator=(const MainFlightCase&) = delete;

    // The rack, or null when there is none.
    static MainFlightCase* getInstance();

    void observe(const calvora::USBCalvoraScannerEvent& event) override;
    void onScannerEvent(const calvora::USBCalvoraScannerEvent& event);

    // Probes a new device and racks it (its opening is posted); busy devices are retried.
    void addUnit(const usb::USBDeviceDescription& device);
    // Forgets the device's pending retries and takes its unit out unless it is rebooting.
    void removeUnit(const usb::USBDeviceDescription& device);
    bool isKnownUnit(const usb::USBDeviceDescription& device) const;
    void retryLater(const usb::USBDeviceDescription& device);
    void retryPending();
    // Opens the racked unit with that serial number, if there is one.
    void openUnit(const juce::String& serialNumber);

    void resized() override;

    calvora::USBCalvoraScanner& getScanner() { return scanner; }
    model::ParameterSetModel& getRackModel() { return rackModel; }
    model::ModelCommandRunner& getCommandRunner() { return commandRunner; }
    gui::AsyncLoaderProgressComponent* getDownloadProgress() const { return downloadProgress.get(); }
    const gui::BackgroundImage& getPicture() const { return picture; }
    // The racked units in the order of their serial numbers.
    std::vector<RackedCalvora*> getUnits() const;
    RackedCalvora* getUnit(const juce::String& serialNumber) const;
    const std::vector<usb::USBDeviceDescription>& getPending() const { return pending; }
    bool isRetrying() const { return retryTimer.isTimerRunning(); }

private:
    void forgetPending(const juce::String& serialNumber);

    // Declared in the reverse of the order they go in.
    gui::BackgroundImage picture;
    calvora::USBCalvoraScanner scanner;
    std::map<juce::String, std::unique_ptr<RackedCalvora>> units;
    std::unique_ptr<gui::AsyncLoaderProgressComponent> downloadProgress;
    model::ParameterSetModel rackModel;
    model::ModelCommandRunner commandRunner{rackModel};
    std::vector<usb::USBDeviceDescription> pending;
    common::Timer retryTimer{[this] { retryPending(); }};
    bool skipKnownUnitCheck = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MainFlightCase)
};
} // namespace vq

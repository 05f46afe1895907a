/*
 * Shows the connected units as a column over a background picture, with a strip for download
 * progress at the bottom. Scanner events drive it: removed devices lose their slot unless they are
 * reconnecting, and added ones are probed, given a slot and opened a little later through the
 * message queue. A device that cannot be opened yet waits in a pending list, and retryPending()
 * sends it through addUnit() again. Serial numbers are the key everywhere, so a unit has at most
 * one slot and one pending entry.
 */
#include "MainFlightCase.h"

#include "RackedCalvora.h"
#include "ShellTables.h"

#include "calvora/Calvora.h"
#include "common/AsyncURILoader.h"
#include "common/FeatureFlagChecker.h"
#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "usb/USBChannel.h"

#include <algorithm>

namespace vq
{
namespace
{
MainFlightCase* instance = nullptr;
}

MainFlightCase::MainFlightCase() : picture(juce::String(picturePath))
{
    picture.setVisible(true);
    addAndMakeVisible(picture);

    // The latest rack constructed becomes the instance. The destructor clears the pointer only if
    // it still names that rack, so destroying an older one does not hide a newer one.
    instance = this;
    skipKnownUnitCheck = common::FeatureFlagChecker::isFeatureEnabled(skipKnownUnitCheckFeature);

    if (auto* loader =
            common::ServiceRegistry::getInstance().getService<common::AsyncURILoader>("common::AsyncURILoader"))
    {
        downloadProgress = std::make_unique<gui::AsyncLoaderProgressComponent>(*loader, downloadText);
        addAndMakeVisible(*downloadProgress);
    }
    else
    {
        VQ_LOG_ERROR("No URI loader: the rack shows no cabinet downloads");
    }

    // Setting the size triggers resized(), which also places the progress strip; that is why the
    // strip is created first.
    setSize(picture.getWidth(), picture.getHeight());

    scanner.addObserver(this);
    commandRunner.enable();
}

MainFlightCase::~MainFlightCase()
{
    if (instance == this)
        instance = nullptr;
    // Cleared before anything else goes, so that an opening still queued by addUnit finds a null
    // reference instead of a rack being destroyed.
    masterReference.clear();
    retryTimer.stopTimer();
    scanner.removeObserver(this);
}

MainFlightCase* MainFlightCase::getInstance()
{
    return instance;
}

void MainFlightCase::observe(const calvora::USBCalvoraScannerEvent& event)
{
    onScannerEvent(event);
}

void MainFlightCase::onScannerEvent(const calvora::USBCalvoraScannerEvent& event)
{
    // Removals come first: if one event lists a serial number in both groups, the old slot has to
    // be gone or addUnit would refuse the new device.
    for (const auto& device : event.removed)
        removeUnit(device);
    for (const auto& device : event.added)
        addUnit(device);
    resized();
}

void MainFlightCase::forgetPending(const juce::String& serialNumber)
{
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](const usb::USBDeviceDescription& d) { return d.serialNumber == serialNumber; }),
                  pending.end());
    if (pending.empty() && retryTimer.isTimerRunning())
        retryTimer.stopTimer();
}

void MainFlightCase::removeUnit(const usb::USBDeviceDescription& device)
{
    // Done before looking for a slot, because a device that has not been opened yet exists only in
    // the pending list.
    forgetPending(device.serialNumber);
    const auto found = units.find(device.serialNumber);
    if (found == units.end() || found->second == nullptr)
        return;
    // A unit that reboots (after a firmware upgrade, say) leaves the bus for a while and
    // comes back under the same serial number: it keeps its slot and its session.
    auto* unit = found->second->getUnitSession().getUnit();
    if (unit != nullptr && unit->isReconnecting())
        return;
    units.erase(found);
}

void MainFlightCase::addUnit(const usb::USBDeviceDescription& device)
{
    // A unit that kept its slot while reconnecting is still in the map, so its return ends here
    // without a second slot or probe.
    if (units.count(device.serialNumber) != 0 || !isKnownUnit(device))
        return;

    {
        // The probe: one attempt to open the device and write a report of zeros. The unit
        // gets a channel of its own afterwards.
        usb::USBChannel probe(device);
        if (probe.isDisconnected())
        {
            retryLater(device);
            return;
        }
    }

    // In the map before it becomes a child, so that the rack's listeners find it there.
    auto& racked = units[device.serialNumber];
    // The subscript above first inserts an empty entry, which stays null while RackedCalvora is
    // being constructed; getUnits and removeUnit therefore test for null.
    racked = std::make_unique<RackedCalvora>(rackModel, device);
    addAndMakeVisible(*racked);

    // Opened once the scanner's pass is over, as if clicked; nothing when the rack went.
    juce::WeakReference<MainFlightCase> rack(this);
    // Copied because the queued call runs after this function has returned, when the device
    // reference may no longer be valid. openUnit looks the number up again and does nothing if the
    // unit has left meanwhile.
    const auto serialNumber = device.serialNumber;
    juce::MessageManager::callAsync(
        [rack, serialNumber]
        {
            if (auto* r = rack.get())
                r->openUnit(serialNumber);
        });
}

bool MainFlightCase::isKnownUnit(const usb::USBDeviceDescription& device) const
{
    if (skipKnownUnitCheck)
        return true;
    // The product name must equal an entry exactly.
    return std::find(knownUnitProductNames.begin(), knownUnitProductNames.end(), device.product) !=
           knownUnitProductNames.end();
}

void MainFlightCase::retryLater(const usb::USBDeviceDescription& device)
{
    const bool listed =
        std::any_of(pending.begin(), pending.end(),
                    [&](const usb::USBDeviceDescription& d) { return d.serialNumber == device.serialNumber; });
    if (!listed)
        pending.push_back(device);
    // A running timer is left alone; restarting it at each failed attempt would keep pushing the
    // retry back.
    if (!retryTimer.isTimerRunning())
        retryTimer.startTimer(retryPeriodMs);
}

void MainFlightCase::retryPending()
{
    retryTimer.stopTimer();
    // The list is taken out before the loop because addUnit may call retryLater, which appends to
    // pending and starts the timer again. With A and B waiting and only A opening, pending ends up
    // holding B alone and the timer runs once more.
    auto taken = std::move(pending);
    pending.clear();
    for (const auto& device : taken)
        addUnit(device);
    resized();
}

void MainFlightCase::openUnit(const juce::String& serialNumber)
{
    if (auto* unit = getUnit(serialNumber))
        unit->open();
}

std::vector<RackedCalvora*> MainFlightCase::getUnits() const
{
    std::vector<RackedCalvora*> list;
    for (const auto& entry : units)
        if (entry.second != nullptr)
            list.push_back(entry.second.get());
    return list;
}

RackedCalvora* MainFlightCase::getUnit(const juce::String& serialNumber) const
{
    const auto found = units.find(serialNumber);
    return found != units.end() ? found->second.get() : nullptr;
}

void MainFlightCase::resized()
{
    picture.setBounds(getLocalBounds());

    const int innerWidth = std::max(getWidth() - 2 * margin, 0);
    const int innerHeight = std::max(getHeight() - 2 * margin, 0);

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::column;
    box.flexWrap = juce::FlexBox::Wrap::wrap;
    int unitsHeight = 0;
    for (auto* racked : getUnits())
    {
        auto& unit = *racked;
        box.items.add(juce::FlexItem(unit).withHeight((float) unit.getHeight()));
        unitsHeight += unit.getHeight();
    }
    // The box is as high as all units together, so they fit in one column without wrapping or
    // shrinking: heights of 90 and 60 give 150. It can reach below the inner area when there are
    // many units.
    box.performLayout(juce::Rectangle<int>(margin, margin, innerWidth, unitsHeight));

    if (downloadProgress != nullptr)
    {
        // The strip sits on the bottom edge of the inner area and gives way when that is too low.
        // With a margin of 10, an inner height of 300 and a strip of 40, it would start at 270 and
        // end at 310.
        const int stripHeight = std::min(innerHeight, downloadStripHeight);
        downloadProgress->setBounds(margin, margin + innerHeight - stripHeight, innerWidth, stripHeight);
    }
}
} // namespace vq

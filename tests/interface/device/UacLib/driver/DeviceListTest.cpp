/*
 * Runs the device list against the simulated driver, plugging and unplugging devices and watching
 * what the list holds and tells its listeners. A scan off the message thread notices the change,
 * then has the message thread notify, so tests must pump messages before they can expect an event.
 * The first scan is finished when makeDevices() returns, and devices plugged earlier are there at
 * once. The later tests go through a listed device to its control requests and descriptors. A
 * listener declared after the list is destroyed before it and has to be removed first.
 */
#include "SimDriverFixture.h"

#include "UacLib/UacTopology.h"
#include "UacLib/UsbDescriptor.h"

using namespace uaclibtest;
using namespace UacLib;

namespace
{
// Records what the device list tells, and what the listener saw at that moment.
class RecordingListener : public UsbDevices::Listener
{
public:
    struct Event
    {
        bool added;
        // Kept for comparing identities. After a removal it may point to a device that no longer
        // exists, so it must not be followed then.
        UsbDevice* device;
        bool onMessageThread;
        bool listedDuringCall;
        juce::String productText;
    };

    explicit RecordingListener(UsbDevices& d) : devices(d) {}

    void deviceAdded(UsbDevice* device) override { record(true, device); }
    void deviceRemoved(UsbDevice* device) override { record(false, device); }

    // Read on the message thread only, where the listener is called.
    std::vector<Event> events;

private:
    void record(bool added, UsbDevice* device)
    {
        // Everything is captured during the call, since the device may be gone when the test
        // looks. Asking the list from inside the callback also shows that a listener may do so
        // without a deadlock.
        events.push_back({added, device, juce::MessageManager::existsAndIsCurrentThread(),
                          devices.getAllDevices().contains(device), device->getImpl().getProductText()});
    }

    UsbDevices& devices;
};

UacSimDeviceSpec specNamed(const char* product)
{
    // Zero-initialised, so everything but the name keeps its zero value.
    UacSimDeviceSpec spec{};
    spec.productText = product;
    return spec;
}
} // namespace

TEST_F(SimDriverTest, DevicePluggedBeforeStartIsListedSilently)
{
    const int id = UACSIM_PlugDefault();
    // Has to exist before the list is made, as the line about connected devices is written during
    // the first scan.
    DiagnosticLines lines;
    auto devices = makeDevices();
    ASSERT_TRUE(devices->isDriverBound());
    auto* device = onlyDevice(*devices);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getImpl().getVendorId(), 0x2708);
    EXPECT_EQ(device->getImpl().getProductId(), 4);
    EXPECT_EQ(device->getImpl().getReleaseNumber(), 0x0102);
    EXPECT_EQ(device->getImpl().getVersionText(), "1.2");
    EXPECT_EQ(device->getImpl().getProductText(), "Dravik");
    EXPECT_EQ(device->getImpl().getConfigurationCount(), 1);
    EXPECT_EQ(lines.count("Num Connected Devices: 1"), 1);
    EXPECT_TRUE(devices->getDevices(0x2708, 5).isEmpty());

    RecordingListener listener(*devices);
    devices->addListener(&listener);
    // Gives a mistaken notification time to arrive; without pumping, the empty event list would
    // prove nothing.
    testsupport::pumpFor(100);
    EXPECT_TRUE(listener.events.empty()) << "registering tells nothing of devices already there";
    devices->removeListener(&listener);
    EXPECT_EQ(UACSIM_GetOpenCount(id), 0) << "scans never leave a handle open";
}

TEST_F(SimDriverTest, ArrivalAndRemovalReachListenersOnTheMessageThread)
{
    auto devices = makeDevices();
    RecordingListener first(*devices), second(*devices);
    devices->addListener(&first);
    devices->addListener(&second);
    // The repeated registration must not count twice, neither for the calls nor for the single
    // removeListener at the end.
    devices->addListener(&first);

    const int id = UACSIM_PlugDefault();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return first.events.size() == 1; }));
    // Only the first listener is waited for, so this also requires that both are told in the same
    // pass.
    ASSERT_EQ(second.events.size(), 1u) << "a listener added twice hears once";
    const auto added = first.events[0];
    EXPECT_TRUE(added.added);
    EXPECT_TRUE(added.onMessageThread);
    EXPECT_TRUE(added.listedDuringCall) << "announced after joining the list";
    EXPECT_EQ(added.productText, "Dravik");
    EXPECT_EQ(onlyDevice(*devices), added.device);

    UACSIM_Unplug(id);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return first.events.size() == 2; }));
    const auto removed = first.events[1];
    EXPECT_FALSE(removed.added);
    EXPECT_EQ(removed.device, added.device);
    EXPECT_TRUE(removed.onMessageThread);
    EXPECT_TRUE(removed.listedDuringCall) << "still listed while listeners hear of the removal";
    // Needs a wait of its own, because the device leaves the list only after the listeners have
    // heard of the removal.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return devices->getNumDevices() == 0; }));
    EXPECT_EQ(second.events.size(), 2u);
    devices->removeListener(&first);
    devices->removeListener(&second);
}

TEST_F(SimDriverTest, ListenersHearLastAddedFirstAndMayLeaveDuringThePass)
{
    auto devices = makeDevices();
    std::vector<int> order;
    struct Ordered : UsbDevices::Listener
    {
        Ordered(int n, std::vector<int>& o, UsbDevices& d, UsbDevices::Listener* leaving)
            : number(n), order(o), devices(d), toRemove(leaving)
        {
        }
        void deviceAdded(UsbDevice*) override
        {
            order.push_back(number);
            // Changes the listener list from inside the pass that is walking it, which is the case
            // under test.
            if (toRemove != nullptr)
                devices.removeListener(toRemove);
        }
        void deviceRemoved(UsbDevice*) override {}
        int number;
        std::vector<int>& order;
        UsbDevices& devices;
        UsbDevices::Listener* toRemove;
    };
    Ordered one(1, order, *devices, nullptr), two(2, order, *devices, nullptr);
    // Three is called first and removes two, which leaves only one to be called: the order is 3,
    // 1. A walk that lost its place would skip one or call a listener again.
    Ordered three(3, order, *devices, &two);
    devices->addListener(&one);
    devices->addListener(&two);
    devices->addListener(&three);

    UACSIM_PlugDefault();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return order.size() == 2; }));
    // The wait above ends as soon as two calls are in; pumping on would reveal a surplus third.
    testsupport::pumpFor(50);
    EXPECT_EQ(order, (std::vector<int>{3, 1})) << "the listener removed during the pass is not called, none twice";
    devices->removeListener(&one);
    devices->removeListener(&three);
}

TEST_F(SimDriverTest, RemovingOneOfTwinsRemovesThatOne)
{
    // Both devices come from the same spec, so they agree in every property and only their handles
    // tell them apart.
    auto spec = specNamed("Dravik");
    const int firstId = UACSIM_Plug(&spec);
    UACSIM_Plug(&spec);
    auto devices = makeDevices();
    ASSERT_EQ(devices->getNumDevices(), 2);
    auto* firstDevice = devices->getDevice(0);
    auto* secondDevice = devices->getDevice(1);
    EXPECT_EQ(firstDevice->getImpl().getHandle(), UACSIM_GetHandle(firstId));

    RecordingListener listener(*devices);
    devices->addListener(&listener);
    UACSIM_Unplug(firstId);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listener.events.size() == 1; }));
    EXPECT_FALSE(listener.events[0].added);
    EXPECT_EQ(listener.events[0].device, firstDevice) << "presence is decided by the handle, not the product text";
    ASSERT_TRUE(testsupport::pumpUntil([&] { return devices->getNumDevices() == 1; }));
    // The remaining device keeps its object and just moves down to index 0, so pointers to it stay
    // valid.
    EXPECT_EQ(devices->getDevice(0), secondDevice);
    devices->removeListener(&listener);
}

TEST_F(SimDriverTest, ArrivalIsAppendedWhateverTheEnumerationOrder)
{
    auto first = specNamed("First");
    UACSIM_Plug(&first);
    auto devices = makeDevices();
    RecordingListener listener(*devices);
    devices->addListener(&listener);

    // Switched only once the first device is listed. The next scan then meets Second ahead of
    // First, and a list rebuilt in driver order would swap them.
    UACSIM_SetEnumerationReversed(1);
    auto second = specNamed("Second");
    UACSIM_Plug(&second);
    ASSERT_TRUE(testsupport::pumpUntil([&] { return listener.events.size() == 1; }));
    EXPECT_EQ(listener.events[0].productText, "Second");
    ASSERT_EQ(devices->getNumDevices(), 2);
    EXPECT_EQ(devices->getDevice(1), listener.events[0].device);
    EXPECT_EQ(devices->getDevice(0)->getImpl().getProductText(), "First");
    devices->removeListener(&listener);
}

TEST_F(SimDriverTest, DeviceWithUnreadablePropertiesOrDescriptorIsNeverHandedOut)
{
    auto devices = makeDevices();
    RecordingListener listener(*devices);
    devices->addListener(&listener);

    // Both are faulty from their arrival on: the list's scan may run as soon as each is plugged.
    UacSimDeviceSpec unreadable{};
    unreadable.propertiesUnreadable = 1;
    UACSIM_Plug(&unreadable);
    UacSimDeviceSpec noDescriptor{};
    noDescriptor.descriptorVariant = "unreadable";
    UACSIM_Plug(&noDescriptor);
    // Plugged last, so its event shows that a scan has run since the faulty ones arrived. The
    // extra pumping then gives either of those a chance to appear by mistake.
    const int good = UACSIM_PlugDefault();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !listener.events.empty(); }));
    testsupport::pumpFor(100);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].device->getImpl().getHandle(), UACSIM_GetHandle(good));
    EXPECT_EQ(devices->getNumDevices(), 1);
    devices->removeListener(&listener);
}

TEST_F(SimDriverTest, DestroyingTheListWhileAScanWaitsForTheMessageThreadNeitherBlocksNorCallsLater)
{
    auto devices = makeDevices();
    RecordingListener listener(*devices);
    devices->addListener(&listener);

    // Taken before plugging, so that any change in the count must come from the scan of the new
    // device.
    const auto reads = UACSIM_GetCallCount("GetUsbConfigDescriptor");
    UACSIM_PlugDefault();
    // The scan reads the new device's descriptor, then waits for this (not pumping) thread.
    while (UACSIM_GetCallCount("GetUsbConfigDescriptor") == reads)
        juce::Thread::sleep(1);
    // Has to return although the scan is waiting for this very thread; a destructor that simply
    // joined the scan would hang. The pumping afterwards would deliver a notification still in the
    // queue, and the listener must not get it.
    devices.reset();
    testsupport::pumpFor(100);
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(SimDriverTest, DevicesAreReadFromOtherThreadsWhileScansChangeTheList)
{
    auto devices = makeDevices();
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread reader(
        [&]
        {
            while (!stop)
            {
                // Compares the pointers without following them, as a scan may remove a device at
                // the same time.
                for (auto* device : devices->getDevices(0x2708, 4))
                    reads += device != nullptr ? 1 : 0;
                juce::Thread::yield();
            }
        });
    RecordingListener listener(*devices);
    devices->addListener(&listener);
    for (int round = 0; round < 3; ++round)
    {
        const int id = UACSIM_PlugDefault();
        // Each change is waited for, so plugging and unplugging are seen by separate scans and
        // cannot cancel out.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return devices->getNumDevices() == 1; }));
        UACSIM_Unplug(id);
        ASSERT_TRUE(testsupport::pumpUntil([&] { return devices->getNumDevices() == 0; }));
    }
    stop = true;
    // The reader uses the list and must have ended before the list is destroyed.
    reader.join();
    // Three rounds of one arrival and one removal. Removals are told before the device leaves the
    // list, so once the count is zero no event is outstanding.
    EXPECT_EQ(listener.events.size(), 6u);
    devices->removeListener(&listener);
}

TEST_F(SimDriverTest, ControlRequestOnAClosedDeviceNeverReachesTheDriver)
{
    const int id = UACSIM_PlugDefault();
    auto devices = makeDevices();
    auto* device = onlyDevice(*devices);
    ASSERT_NE(device, nullptr);
    ControlRequest request;
    request.bmRequestType = 0xA1;
    request.bRequest = 1;
    // The high byte is selector 1 and the low byte channel 0, while wIndex carries entity 41 in
    // its high byte.
    request.wValue = 0x0100;
    request.wIndex = 41 << 8;
    request.data.assign(4, 0);
    // Compared as a count before and after, so the refusal with status 5 is shown to happen before
    // the driver is called.
    const auto calls = UACSIM_GetCallCount("AudioControlRequestGet");
    EXPECT_EQ(device->getImpl().controlRequest(request), 5);
    EXPECT_EQ(UACSIM_GetCallCount("AudioControlRequestGet"), calls);

    ASSERT_EQ(device->getImpl().open(), 0);
    EXPECT_EQ(device->getImpl().controlRequest(request), 0);
    // Low byte first: 0x80 + 0xBB x 256 = 128 + 47872 = 48000.
    EXPECT_EQ(request.data, (std::vector<std::uint8_t>{0x80, 0xBB, 0, 0})) << "48000 Hz";
    request.wIndex = 99 << 8;
    {
        // The inner scope limits the expected refusal to this one request for an entity that the
        // device does not have.
        uacsim::ExpectedRefusals expected;
        EXPECT_EQ(device->getImpl().controlRequest(request), 2) << "any driver refusal is 2";
        EXPECT_EQ(expected.count("entity 99"), 1);
    }
    EXPECT_EQ(device->getImpl().close(), 0);
    EXPECT_EQ(UACSIM_GetOpenCount(id), 0);
}

TEST_F(SimDriverTest, StringDescriptorsOpenAClosedDeviceForTheCall)
{
    const int id = UACSIM_PlugDefault();
    auto devices = makeDevices();
    auto* device = onlyDevice(*devices);
    ASSERT_NE(device, nullptr);
    const auto calls = UACSIM_GetCallCount("GetUsbStringDescriptorString");
    // In USB descriptors index 0 means that there is no string, so an empty text is the full
    // answer.
    EXPECT_EQ(device->getImpl().getStringDescriptor(0, 0), "");
    EXPECT_EQ(UACSIM_GetCallCount("GetUsbStringDescriptorString"), calls) << "index 0 asks nothing";

    const auto configuration = device->getImpl().getConfigurationDescriptor(0);
    ASSERT_NE(configuration, nullptr);
    EXPECT_TRUE(configuration->hasAudioInterface());
    EXPECT_EQ(device->getImpl().getConfigurationDescriptor(1), nullptr);

    UacTopology topology(device); // parsed from the descriptor read at arrival: no open needed
    ASSERT_TRUE(topology.parse());
    // Counted after parsing, so the one additional open belongs to fetching the name alone.
    const auto opens = UACSIM_GetCallCount("OpenDeviceByIndex");
    EXPECT_EQ(topology.getClockSource(0)->getName(), "Internal");
    EXPECT_EQ(UACSIM_GetCallCount("OpenDeviceByIndex"), opens + 1);
    EXPECT_EQ(UACSIM_GetOpenCount(id), 0) << "closed again after the call";
}

TEST_F(SimDriverTest, UnterminatedDriverTextsAreBoundedByTheirBuffers)
{
    // Set before plugging, so the first scan already receives texts without a terminator.
    UACSIM_SetQuirks(UACSIM_QUIRK_UNTERMINATED_TEXTS);
    UACSIM_PlugDefault();
    auto devices = makeDevices();
    auto* device = onlyDevice(*devices);
    ASSERT_NE(device, nullptr);
    // The text must stop at the buffer's end, 128 characters here and 512 for string descriptors.
    // What follows the name is not fixed, hence an upper limit and a check of the beginning.
    EXPECT_LE(device->getImpl().getProductText().length(), 128);
    EXPECT_TRUE(device->getImpl().getProductText().startsWith("Dravik"));
    EXPECT_LE(device->getImpl().getStringDescriptor(0, 1).length(), 512);
}

TEST_F(SimDriverTest, DescriptorTooLargeForTheBufferLeavesTheDeviceUnlisted)
{
    const int id = UACSIM_PlugDefault();
    // Changed before the list exists, so the first scan meets the oversized descriptor and the
    // count can be checked without pumping.
    UACSIM_SetDescriptorVariant(id, "oversized");
    auto devices = makeDevices();
    EXPECT_EQ(devices->getNumDevices(), 0);
}

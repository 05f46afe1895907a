// The hid_* entry points of hidapi, served by the bus of simulated units. Test binaries link this
// library in place of the system's hidapi; any program linked against hidapi runs against it with
// LD_PRELOAD. Only paths of the simulated bus ("sim:...") are ever opened: no device node of the
// machine is touched.

#include "units/UnitBus.h"

#include <hidapi/hidapi.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>

// The type behind hidapi's opaque hid_device pointer. hid_open_path() creates one per open and
// hid_close() deletes it, so one unit can have several handles, each with its own blocking mode
// and last error.
struct hid_device_
{
    // Shared ownership keeps the unit object alive for as long as the handle exists, whatever the
    // bus does with its own reference.
    std::shared_ptr<sim::SimulatedUnit> unit;
    // Filled in by unitAtPath() at open and handed to each receive() and deliver() call. It is not
    // refreshed afterwards, so a handle keeps the value it was opened with.
    std::uint64_t generation = 0;
    std::string path;
    bool nonBlocking = false;
    std::wstring lastError = L"Success";
    // Storage for the result of hid_get_device_info(). Its text pointers lead into the strings of
    // this same handle.
    hid_device_info info{};
    // Copied when the handle is opened. The string getters read these copies and do not ask the
    // unit again.
    std::wstring serial, manufacturer, product;
};

namespace
{
// One text per thread: hid_error(nullptr) reports the failure of the calling thread, and a failed
// open on another thread does not show here.
thread_local std::wstring globalError = L"Success";

std::wstring widen(const std::string& text)
{
    // The simulated texts are ASCII; anything else is shown as '?'.
    std::wstring wide;
    wide.reserve(text.size());
    for (unsigned char c : text)
        wide.push_back(c < 0x80 ? (wchar_t) c : L'?');
    return wide;
}

wchar_t* duplicate(const std::wstring& text)
{
    // One extra element holds the terminator. The copy comes from new[], which is why
    // hid_free_enumeration() has to use delete[] on it.
    auto* copy = new wchar_t[text.size() + 1];
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

char* duplicate(const std::string& text)
{
    auto* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The bus plugs the units of VQ_SIM_UNITS when it is created; a refused description fails the
// initialisation with the reason.
bool loadEnvironment()
{
    const auto& error = sim::UnitBus::instance().getEnvironmentError();
    if (error.empty())
        return true;
    globalError = widen(error);
    return false;
}

// Stores the text where hid_error() will look for it, in the handle or, without one, in the
// thread's global text. It returns -1 so that callers can fail in a single return statement.
int fail(hid_device* device, const wchar_t* text)
{
    if (device != nullptr)
        device->lastError = text;
    else
        globalError = text;
    return -1;
}

int copyText(const std::wstring& text, wchar_t* into, size_t maxLength)
{
    if (into == nullptr || maxLength == 0)
        return -1;
    // wcsncpy writes no terminator when the text fills the buffer, so the next line forces one.
    // With room for 4 characters, "Mixer" arrives as "Mix"; a shorter text is padded with zeros.
    std::wcsncpy(into, text.c_str(), maxLength);
    into[maxLength - 1] = L'\0';
    return 0;
}
} // namespace

extern "C"
{
    int HID_API_EXPORT HID_API_CALL hid_init(void)
    {
        // Noted before the environment is checked, so an initialisation that fails is counted too.
        sim::UnitBus::instance().noteHidInit();
        return loadEnvironment() ? 0 : -1;
    }

    int HID_API_EXPORT HID_API_CALL hid_exit(void)
    {
        // There is nothing to release: open handles hold their units themselves and go away in
        // hid_close().
        return 0;
    }

    struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_enumerate(unsigned short vendor_id,
                                                                      unsigned short product_id)
    {
        loadEnvironment();
        hid_device_info* first = nullptr;
        // Points at the link to fill next: at first the head, later the next field of the newest
        // entry. Entries thus keep the order of the bus, and an empty result needs no special
        // case.
        hid_device_info** next = &first;
        for (const auto& entry : sim::UnitBus::instance().enumerate(vendor_id, product_id))
        {
            // The braces zero the structure, so the last entry's next is null and ends the list.
            auto* info = new hid_device_info{};
            info->path = duplicate(entry.path);
            info->vendor_id = entry.listing.vendorId;
            info->product_id = entry.listing.productId;
            info->serial_number = duplicate(widen(entry.listing.serialNumber));
            info->release_number = entry.listing.releaseNumber;
            info->manufacturer_string = duplicate(widen(entry.listing.manufacturer));
            info->product_string = duplicate(widen(entry.listing.product));
            info->usage_page = entry.listing.usagePage;
            info->usage = entry.listing.usage;
            info->interface_number = entry.listing.interfaceNumber;
            info->bus_type = HID_API_BUS_USB;
            *next = info;
            next = &info->next;
        }
        // An empty result is returned as a null pointer, with this text to explain it.
        globalError = first != nullptr ? L"Success" : L"No HID devices with requested VID/PID found in the system.";
        return first;
    }

    void HID_API_EXPORT HID_API_CALL hid_free_enumeration(struct hid_device_info* devs)
    {
        // Releases a list made by hid_enumerate(), and a null list is fine. The result of
        // hid_get_device_info() must not come here, as its texts belong to the handle.
        while (devs != nullptr)
        {
            // Read before the entry is deleted, since the link is gone with it.
            auto* next = devs->next;
            delete[] devs->path;
            delete[] devs->serial_number;
            delete[] devs->manufacturer_string;
            delete[] devs->product_string;
            delete devs;
            devs = next;
        }
    }

    HID_API_EXPORT hid_device* HID_API_CALL hid_open_path(const char* path)
    {
        loadEnvironment();
        // Checked before the lookup, so that the path of a real device node gets its own message
        // instead of "No such device".
        if (!sim::UnitBus::isSimulatedPath(path))
        {
            fail(nullptr, L"simhid opens simulated devices only (paths beginning with \"sim:\")");
            return nullptr;
        }
        std::uint64_t generation = 0;
        // Also sets generation, which the new handle must carry for its later reads and writes.
        auto unit = sim::UnitBus::instance().unitAtPath(path, generation);
        if (unit == nullptr)
        {
            fail(nullptr, L"No such device");
            return nullptr;
        }
        if (!unit->acceptsOpen())
        {
            fail(nullptr, L"Permission denied");
            return nullptr;
        }

        // Held by a unique_ptr while the strings are copied, so an exception does not leak it.
        // release() then passes ownership to the caller, who gives it back through hid_close().
        auto device = std::make_unique<hid_device_>();
        device->unit = unit;
        device->generation = generation;
        device->path = path;
        const auto d = unit->description();
        device->serial = widen(d.serialNumber);
        device->manufacturer = widen(d.manufacturer);
        device->product = widen(d.product);
        globalError = L"Success";
        return device.release();
    }

    HID_API_EXPORT hid_device* HID_API_CALL hid_open(unsigned short vendor_id, unsigned short product_id,
                                                     const wchar_t* serial_number)
    {
        // Takes the first match in bus order; a null serial number accepts the first entry. If
        // that unit refuses to open, the result is null and later matches are not tried. Serial
        // numbers are compared after widen(), so a non-ASCII byte counts as '?'.
        for (const auto& entry : sim::UnitBus::instance().enumerate(vendor_id, product_id))
            if (serial_number == nullptr || widen(entry.listing.serialNumber) == serial_number)
                return hid_open_path(entry.path.c_str());
        fail(nullptr, L"No such device");
        return nullptr;
    }

    int HID_API_EXPORT HID_API_CALL hid_write(hid_device* dev, const unsigned char* data, size_t length)
    {
        if (dev == nullptr)
            return fail(nullptr, L"Invalid device");
        if (data == nullptr || length == 0)
            return fail(dev, L"Nothing to write");
        // The units have one output report of 64 bytes with report id 0: a write carries 65
        // bytes. Anything else is refused and recorded as the editor's fault.
        if (data[0] != 0)
        {
            // The whole buffer is recorded here, with the wrong id as its first byte. The refusal
            // for length below records only what follows the id.
            dev->unit->refuse(data, length, "report id " + std::to_string(data[0]) + " instead of 0");
            return fail(dev, L"The simulated units use report id 0 only");
        }
        // The id byte does not count: 65 bytes carry a payload of 64 and pass, 66 carry 65 and are
        // refused. Shorter payloads go on to the unit.
        if (length - 1 > sim::reportSize)
        {
            dev->unit->refuse(data + 1, length - 1,
                              "report of " + std::to_string(length - 1) + " bytes after the report id");
            return fail(dev, L"Report longer than 64 bytes");
        }

        switch (dev->unit->receive(data + 1, length - 1, dev->generation))
        {
            case sim::SimulatedUnit::WriteResult::accepted:
                dev->lastError = L"Success";
                // Counts the report id as well, as hidapi does: a full report returns 65, not 64.
                return (int) length;
            case sim::SimulatedUnit::WriteResult::busy:
                return fail(dev, L"Device or resource busy");
            case sim::SimulatedUnit::WriteResult::gone:
            default:
                return fail(dev, L"Device disconnected");
        }
    }

    int HID_API_EXPORT HID_API_CALL hid_read_timeout(hid_device* dev, unsigned char* data, size_t length,
                                                     int milliseconds)
    {
        if (dev == nullptr)
            return fail(nullptr, L"Invalid device");
        // A negative result means that the unit is gone for this handle. Zero, when nothing
        // arrived in time, is a success and not an error.
        const int result = dev->unit->deliver(data, length, milliseconds, dev->generation);
        if (result < 0)
            return fail(dev, L"Device disconnected");
        dev->lastError = L"Success";
        return result;
    }

    int HID_API_EXPORT HID_API_CALL hid_read(hid_device* dev, unsigned char* data, size_t length)
    {
        if (dev == nullptr)
            return fail(nullptr, L"Invalid device");
        // Zero returns at once even without a report; -1 waits until one arrives or the unit goes
        // away.
        return hid_read_timeout(dev, data, length, dev->nonBlocking ? 0 : -1);
    }

    int HID_API_EXPORT HID_API_CALL hid_set_nonblocking(hid_device* dev, int nonblock)
    {
        if (dev == nullptr)
            return fail(nullptr, L"Invalid device");
        dev->nonBlocking = nonblock != 0;
        return 0;
    }

    int HID_API_EXPORT HID_API_CALL hid_send_feature_report(hid_device* dev, const unsigned char*, size_t)
    {
        // Works with a null handle too, because fail() then writes the global text.
        return fail(dev, L"The simulated units have no feature reports");
    }

    int HID_API_EXPORT HID_API_CALL hid_get_feature_report(hid_device* dev, unsigned char*, size_t)
    {
        return fail(dev, L"The simulated units have no feature reports");
    }

    int HID_API_EXPORT HID_API_CALL hid_get_input_report(hid_device* dev, unsigned char*, size_t)
    {
        return fail(dev, L"The simulated units answer input reports through hid_read only");
    }

    void HID_API_EXPORT HID_API_CALL hid_close(hid_device* dev)
    {
        // Drops this handle's share of the unit. Pointers obtained from hid_error() or
        // hid_get_device_info() for this handle end with it.
        delete dev;
    }

    int HID_API_EXPORT_CALL hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen)
    {
        return dev != nullptr ? copyText(dev->manufacturer, string, maxlen) : fail(nullptr, L"Invalid device");
    }

    int HID_API_EXPORT_CALL hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen)
    {
        return dev != nullptr ? copyText(dev->product, string, maxlen) : fail(nullptr, L"Invalid device");
    }

    int HID_API_EXPORT_CALL hid_get_serial_number_string(hid_device* dev, wchar_t* string, size_t maxlen)
    {
        return dev != nullptr ? copyText(dev->serial, string, maxlen) : fail(nullptr, L"Invalid device");
    }

    struct hid_device_info HID_API_EXPORT* HID_API_CALL hid_get_device_info(hid_device* dev)
    {
        if (dev == nullptr)
        {
            fail(nullptr, L"Invalid device");
            return nullptr;
        }
        // The numbers are read afresh from the unit, while the texts below are the copies made at
        // open.
        const auto d = dev->unit->description();
        // Clears what an earlier call left. The next field stays null, so the result reads as a
        // list of one.
        dev->info = hid_device_info{};
        // Lent, not copied: the pointers are valid until hid_close(), and the caller must not free
        // them.
        dev->info.path = dev->path.data();
        dev->info.vendor_id = d.vendorId;
        dev->info.product_id = d.productId;
        dev->info.serial_number = dev->serial.data();
        dev->info.release_number = d.releaseNumber;
        dev->info.manufacturer_string = dev->manufacturer.data();
        dev->info.product_string = dev->product.data();
        dev->info.bus_type = HID_API_BUS_USB;
        return &dev->info;
    }

    int HID_API_EXPORT_CALL hid_get_indexed_string(hid_device* dev, int, wchar_t*, size_t)
    {
        return fail(dev, L"The simulated units have no indexed strings");
    }

    HID_API_EXPORT const wchar_t* HID_API_CALL hid_error(hid_device* dev)
    {
        // The pointer leads into the stored text, so it holds only until the next call that
        // changes the text of this handle or thread.
        return dev != nullptr ? dev->lastError.c_str() : globalError.c_str();
    }

    HID_API_EXPORT const struct hid_api_version* HID_API_CALL hid_version(void)
    {
        // The numbers come from the hidapi header this library was built with. The object is
        // static because callers receive its address.
        static const hid_api_version version{HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR, HID_API_VERSION_PATCH};
        return &version;
    }

    HID_API_EXPORT const char* HID_API_CALL hid_version_str(void)
    {
        return HID_API_VERSION_STR;
    }
}

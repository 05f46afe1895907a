// A plain hidapi program for the simulated-hid tests: it lists every HID device, opens each,
// asks it who it is and for the name of its first preset, and prints the answers. Linked against the system's hidapi,
// it meets the simulated units only when libsimhid.so is preloaded.

#include <hidapi/hidapi.h>

#include <cstdio>

int main()
{
    if (hid_init() != 0)
    {
        std::printf("hid_init failed: %ls\n", hid_error(nullptr));
        return 2;
    }

    auto* devices = hid_enumerate(0, 0);
    for (auto* d = devices; d != nullptr; d = d->next)
    {
        std::printf("device %s %ls|%ls|%ls %04x:%04x\n", d->path, d->serial_number, d->manufacturer_string,
                    d->product_string, d->vendor_id, d->product_id);
        auto* device = hid_open_path(d->path);
        if (device == nullptr)
        {
            std::printf("open failed: %ls\n", hid_error(nullptr));
            continue;
        }
        unsigned char query[65] = {0, 4, 1};
        if (hid_write(device, query, sizeof(query)) != (int) sizeof(query))
        {
            std::printf("write failed: %ls\n", hid_error(device));
        }
        else
        {
            unsigned char answer[64] = {};
            const int n = hid_read_timeout(device, answer, sizeof(answer), 5000);
            std::printf("answer %d:", n);
            for (int i = 0; i < 25 && i < n; ++i)
                std::printf(" %d", answer[i]);
            std::printf("\n");
            // Acknowledged, as the unit waits for it; then the name of the first preset.
            unsigned char acknowledgement[65] = {0, 0x7E};
            unsigned char presetQuery[65] = {0, 4, 107, 0};
            if (n > 0 && hid_write(device, acknowledgement, sizeof(acknowledgement)) == (int) sizeof(acknowledgement) &&
                hid_write(device, presetQuery, sizeof(presetQuery)) == (int) sizeof(presetQuery) &&
                hid_read_timeout(device, answer, sizeof(answer), 5000) > 3 && answer[0] == 3)
                std::printf("preset %d: %.32s\n", answer[1], reinterpret_cast<const char*>(answer + 3));
        }
        hid_close(device);
    }
    hid_free_enumeration(devices);
    hid_exit();
    std::printf("done\n");
    return 0;
}

#pragma once

#include <cstdint>

// The USB identities the editor looks for. These are build settings: the CMake cache variables
// VQ_UNIT_VENDOR_ID, VQ_UNIT_PRODUCT_ID, VQ_PARTNER_VENDOR_ID, VQ_PARTNER_PRODUCT_ID and
// VQ_UNIT_MANUFACTURER override the values below when they are set. The header uses nothing but
// the standard library, so the unit simulator shares it.

#ifndef VQ_UNIT_VENDOR_ID
#define VQ_UNIT_VENDOR_ID 0x3E57
#endif
#ifndef VQ_UNIT_PRODUCT_ID
#define VQ_UNIT_PRODUCT_ID 0x0C01
#endif
#ifndef VQ_PARTNER_VENDOR_ID
#define VQ_PARTNER_VENDOR_ID 0x2708
#endif
#ifndef VQ_PARTNER_PRODUCT_ID
#define VQ_PARTNER_PRODUCT_ID 0x0004
#endif
#ifndef VQ_UNIT_MANUFACTURER
#define VQ_UNIT_MANUFACTURER "Sarnet Audio Engineering"
#endif

namespace usb::ids
{
// The maker's units: every unit of the maker enumerates with this pair.
constexpr std::uint16_t unitVendorId = VQ_UNIT_VENDOR_ID;
constexpr std::uint16_t unitProductId = VQ_UNIT_PRODUCT_ID;
// The partner's audio interface with its built-in speaker simulator.
constexpr std::uint16_t partnerVendorId = VQ_PARTNER_VENDOR_ID;
constexpr std::uint16_t partnerProductId = VQ_PARTNER_PRODUCT_ID;
// The manufacturer text that the maker's units report.
constexpr const char* unitManufacturer = VQ_UNIT_MANUFACTURER;
} // namespace usb::ids

#pragma once

#include <cstddef>
#include <cstdint>

// What the simulated units know of the wire: USB identities, report modes, command and answer
// numbers, field sizes. Everything the simulator reads or writes on the link comes from here, and
// none of it from the editor's headers, so a wrong value on either side shows as a failing test.
namespace sim::wire
{
// ---- USB identities of the maker's units and of the partner's interface
constexpr std::uint16_t unitVendorId = 0x3E57;
constexpr std::uint16_t unitProductId = 0x0C01;
constexpr std::uint16_t partnerVendorId = 0x2708;
constexpr std::uint16_t partnerProductId = 0x0004;
constexpr const char* unitManufacturer = "Sarnet Audio Engineering";
constexpr const char* partnerManufacturer = "Ostrid";

// ---- identification answer: byte 1 tells what runs on the unit
constexpr int upgradeModeCode = 1;   // the boot loader (upgrade mode)
constexpr int userModeCode = 2;      // the application firmware (user mode)
constexpr int dspBootLoaderCode = 3; // the sound processor's loader (its firmware is missing)

// ---- reports
constexpr std::size_t reportSize = 64;
constexpr std::uint8_t acknowledgement = 0x7E;

// Report modes (byte 0).
constexpr int parameterMode = 1;
constexpr int fullPresetMode = 2;
constexpr int presetNameMode = 3;
constexpr int commandMode = 4;
constexpr int informationMode = 5;
constexpr int bankEntryMode = 6;
constexpr int statusMode = 8;
constexpr int errorMode = 9;
constexpr int identificationMode = 11;
constexpr int setupMode = 12;
// Bulk transfers in both directions: header, data and end reports.
constexpr int transferHeaderMode = 'n';
constexpr int transferDataMode = 'o';
constexpr int transferEndMode = 'p';

// Commands (byte 1 of a mode-4 report from the editor).
constexpr int identificationCommand = 1;
constexpr int rebootCommand = 3;
constexpr int bankQueryCommand = 8;
constexpr int presetNamesCommand = 9;
constexpr int parametersCommand = 10;
constexpr int setupCommand = 11;
constexpr int endOfBatchCommand = 14;
constexpr int speakerNameCommand = 15;
constexpr int command40 = 40;
constexpr int speakerPathCommand = 49;
constexpr int firstSpeakerPathCommand = 51;
constexpr int secondSpeakerPathCommand = 52;
constexpr int moveCommand = 104;
constexpr int clearCommand = 105;
constexpr int presetCommand = 107;
constexpr int clearSlotCommand = 108;
constexpr int saveCommand = 115;
constexpr int readBackCommand = 21;

// Answers (byte 1 of a mode-4 report from the unit).
constexpr int pingAnswer = 2;
constexpr int confirmation = 13;
constexpr int speakerNameAnswer = 15;
constexpr int endOfListing = 16;
constexpr int speakerContinuationAnswer = 49;
constexpr int firmwareAccepted = 5;
constexpr int partAcknowledged = 0x70;

// ---- bulk transfers
// Code byte of a header report: what the transfer carries.
constexpr int firmwareCode = 4;
constexpr int cabinetCode = 5;
constexpr int userIRCode = 6;
// Banks of the transfers: 0 the cabinet memory, 1 to 4 the user-IR banks, 5 a user IR
// selected without storing it, 6 and 7 a cabinet of the computer or of the store selected
// without storing it.
constexpr int cabinetBank = 0;
constexpr int selectedUserIRBank = 5;
constexpr int selectedCabinetBank = 6;
constexpr int storeCabinetBank = 7;
constexpr std::size_t firstHeaderPayloadOffset = 9;
constexpr std::size_t furtherHeaderPayloadOffset = 3;
constexpr std::size_t dataPayloadBytes = 60;
constexpr std::size_t firmwareHeaderReportBytes = 28;
constexpr std::size_t firmwareReportBytes = 61;
// Records: the cabinet sets and the user-IR records of version 2 and 3.
constexpr std::size_t cabinetHeaderBytes = 216;
constexpr std::size_t cabinetResponseBytes = 2992;
constexpr std::size_t cabinetFullSetBytes = 191704;
constexpr std::size_t cabinetMicPairBytes = 12184;
constexpr std::size_t userIRNameOffset = 2;
constexpr std::size_t userIRVersion2Bytes = 2787;
constexpr int userIRVersion2HeaderBytes = 95;
constexpr int userIRVersion3HeaderBytes = 96;
constexpr int userIRVersion2Samples = 896;
// Firmware part files: a 19-byte header XOR-ed with one key byte.
constexpr std::size_t firmwarePartHeaderBytes = 19;
constexpr std::uint8_t firmwarePartHeaderKey = 0xA7;
// Status reports of level 3 with which a unit refuses a transfer: [8, 3, code, detail].
constexpr int refusalLevel = 3;
constexpr int transferRefusal = 20;
constexpr int refusedSize = 1;
constexpr int refusedHeaderSum = 2;
constexpr int refusedHeaderFletcher = 3;
constexpr int refusedDataChecksum = 4;
constexpr int refusedByFault = 5;
constexpr int refusedFirmwareMode = 6;
constexpr int refusedEmptySlot = 7;

// ---- fields
constexpr std::size_t presetNameBytes = 32;
constexpr std::size_t speakerNamePartBytes = 58;
constexpr std::size_t fullPresetValuesOffset = 3;
// The value of a preset that tells its kind (0 speaker simulation, 1 arcade, 2 user IR, as the
// kind byte of its name reports).
constexpr int presetModeWire = 34;
constexpr std::size_t userIRNameBytes = 58;
constexpr std::size_t userIRSecondTextBytes = 32;
constexpr int speakerPathContinuations = 3;
constexpr int userIRBankCount = 4;
constexpr int userIRSlotsPerBank = 64;

// Firmware version codes (major * 10000 + minor * 100) from which a unit knows a feature.
constexpr int speakerPathsFromVersion = 41300;
constexpr int command40FromVersion = 40300;
} // namespace sim::wire

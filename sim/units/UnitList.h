#pragma once

#include "units/FaultProfile.h"
#include "units/LinkSettings.h"
#include "units/UnitDescription.h"
#include "units/UnitTransfers.h"

#include <string>
#include <utility>
#include <vector>

namespace sim
{
// Units described in one line of text, as a program started as a process gets them through
// the environment variable VQ_SIM_UNITS:
//
//     type=3,serial=ARVO0001,fw=4.12;type=14,serial=DRAVIK01,busy=1
//
// Units are separated by ";", fields by ","; each field is key=value (see sim/README.md for
// the keys). A list with any error is refused as a whole.
struct UnitSpec
{
    UnitDescription description;
    FaultProfile faults;
    LinkSettings link;
    // Values, presets with speaker names and banks to show, and the transfers (SampleContent).
    bool content = true;
    // The transfer engine's fault and firmware outcome (units with content).
    std::optional<TransferFault> transferFault;
    FirmwareOutcome firmwareOutcome = FirmwareOutcome::confirm;
    // Reports the unit streams of its own accord, per second (0: none).
    int meterRate = 0;
    int statusRate = 0;
    int pingRate = 0;
    // Requests {mode, command} the unit's firmware does not know: each one written is a violation.
    std::vector<std::pair<int, int>> unknownCommands;
};

class UnitList
{
public:
    static constexpr const char* environmentVariable = "VQ_SIM_UNITS";

    // Parses the text; false with the reason (naming the unit and the field) on any error.
    static bool parse(const std::string& text, std::vector<UnitSpec>& units, std::string& error);

    // The units that VQ_SIM_UNITS describes (none when it is unset); false with the reason when
    // the text has an error. The bus plugs them when it is created.
    static bool parseEnvironment(std::vector<UnitSpec>& units, std::string& error);
};
} // namespace sim

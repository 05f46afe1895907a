#pragma once

#include "common/ServiceRegistry.h"
#include "ecosystem/DefaultCabinetSizeLibrary.h"
#include "ecosystem/DefaultInstrumentLibrary.h"
#include "ecosystem/DefaultMicrophoneLibrary.h"

namespace ecosystemtest
{
// The three reference libraries registered as services for the test's life: microphones "D7"
// (id 0) and "K9" (id 3, also "COND9"), cabinet sizes 4 ("2x12") and 6 ("4x12"), and the
// instruments.
class ReferenceServices
{
public:
    ReferenceServices()
    {
        microphones.addMicrophone(0, "Dynamic D7", "D7", ecosystem::Microphone::Type(0), {});
        microphones.addMicrophone(3, "Condenser K9", "K9", ecosystem::Microphone::Type(1), {"COND9"});
        sizes.addCabinetSize(4, "2x12");
        sizes.addCabinetSize(6, "4x12");
        auto& registry = common::ServiceRegistry::getInstance();
        registry.registerService<ecosystem::MicrophoneLibrary>("ecosystem::MicrophoneLibrary", &microphones, false);
        registry.registerService<ecosystem::CabinetSizeLibrary>("ecosystem::CabinetSizeLibrary", &sizes, false);
        registry.registerService<ecosystem::InstrumentLibrary>(
            "ecosystem::InstrumentLibrary", &ecosystem::DefaultInstrumentLibrary::getInstance(), false);
    }

    common::ScopedServiceScope scope; // made first, dropped last
    ecosystem::DefaultMicrophoneLibrary microphones;
    ecosystem::DefaultCabinetSizeLibrary sizes;
};
} // namespace ecosystemtest

#pragma once

#include "cabinets/CabinetFileGenerator.h"
#include "webservice/WebServiceStandIn.h"

#include <string>

namespace sim
{
// A store cabinet as the demo programs offer it: its download, preview and information files are
// all generated from one description (the information file without impulse data).
inline WebServiceStandIn::StoreCabinet makeDemoStoreCabinet(CabinetFileDescription file, int id)
{
    file.seed = (std::uint32_t) id;
    file.description = std::string("Demo cabinet ") + file.name;

    WebServiceStandIn::StoreCabinet cabinet;
    cabinet.name = file.name;
    cabinet.id = id;
    cabinet.description = file.description;
    cabinet.fileBody = CabinetFileGenerator::makeFile(file);
    cabinet.previewBody = cabinet.fileBody;
    file.withLusk = false;
    cabinet.infoBody = CabinetFileGenerator::makeFile(file);
    return cabinet;
}
} // namespace sim

/*
 * Sends the chosen source code as a single byte through the extension unit and passes its status
 * back.
 */
#include "UacLib/UacExtensionUnits.h"

namespace UacLib
{
int UacXUOstridRoutingMatrix::setSource(UacExtensionUnit& unit, std::uint8_t outputChannel,
                                        std::uint8_t sourceCode) const
{
    return unit.setControl(sourceSelector, outputChannel, &sourceCode, 1);
}
} // namespace UacLib

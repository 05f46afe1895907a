/*
 * Keeps the sources of one output pair and sends them to the routing matrix as one byte per
 * output. Each setter ends in route(), which writes both outputs first and takes over the new mode
 * and sources only when both writes succeed; otherwise the remembered routing is written back.
 * Listeners are told after every attempt, refused or not, so a view can return to what the model
 * holds.
 */
#include "KivoModel/RoutingModel.h"

#include "KivoModel/ProductDefinition.h"

#include <UacLib/UacExtensionUnits.h>

RoutingModel::RoutingModel(UacLib::UacExtensionUnit& matrix, int left, int right,
                           const ProductRoutingDefinition* routingDefinition)
    : routingMatrix(matrix), leftOutput(left), rightOutput(right), definition(routingDefinition)
{
    // Until the device has taken a routing, the model shows the pair's default.
    if (definition != nullptr)
        leftSource = rightSource = definition->getDefaultSource(leftOutput);
}

void RoutingModel::addListener(Listener* listener)
{
    if (listener == nullptr)
        return;
    listeners.add(listener);
    notify();
}

void RoutingModel::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void RoutingModel::applyDefaultSources()
{
    const auto source = definition != nullptr ? definition->getDefaultSource(leftOutput)
                                              : KivoTypes::RoutingSource{KivoTypes::RoutingSource::direct, 0};
    setStereoSource(source.type, source.index);
}

void RoutingModel::setStereoSource(int type, int index)
{
    route(stereoMode, {type, index}, {type, index});
}

void RoutingModel::setSplitSources(int leftType, int leftIndex, int rightType, int rightIndex)
{
    route(splitMode, {leftType, leftIndex}, {rightType, rightIndex});
}

void RoutingModel::route(int newMode, KivoTypes::RoutingSource left, KivoTypes::RoutingSource right)
{
    // The fields change only after full success, because the restore below takes the old mode and
    // sources from them. Before the first accepted routing there is nothing on the device to
    // restore.
    if (write(newMode, left, right))
    {
        mode = newMode;
        leftSource = left;
        rightSource = right;
        routedOnDevice = true;
    }
    else if (routedOnDevice)
    {
        // The device refused part of it: put the pair back as it was, on the device too.
        write(mode, leftSource, rightSource);
    }
    notify();
}

bool RoutingModel::write(int writeMode, KivoTypes::RoutingSource left, KivoTypes::RoutingSource right)
{
    const bool split = writeMode == splitMode;
    // Without a definition an output is fed by its own number, so output 3 gets byte 3.
    auto code = [&](KivoTypes::RoutingSource s, int output)
    { return (uint8_t) (definition != nullptr ? definition->getSourceCode(s.type, s.index, output, split) : output); };
    const UacLib::UacXUOstridRoutingMatrix binding;
    // Both writes are made before the results are combined, so a refused left output does not skip
    // the right one.
    const bool leftOk = binding.setSource(routingMatrix, (uint8_t) leftOutput, code(left, leftOutput)) == 0;
    const bool rightOk = binding.setSource(routingMatrix, (uint8_t) rightOutput, code(right, rightOutput)) == 0;
    return leftOk && rightOk;
}

void RoutingModel::notify()
{
    listeners.call([this](Listener& l) { l.routingChanged(this); });
}

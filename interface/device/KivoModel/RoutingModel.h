#pragma once

#include "KivoModel/KivoTypes.h"
#include "KivoModel/ListenerArray.h"

#include <juce_core/juce_core.h>

class ProductRoutingDefinition;

namespace UacLib
{
class UacExtensionUnit;
}

// The sources of one output pair, written into the routing-matrix extension unit: one source for
// both outputs (stereo) or one for each (split).
class RoutingModel
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void routingChanged(RoutingModel* model) = 0;
    };

    enum Mode
    {
        splitMode = 0,
        stereoMode = 1
    };

    RoutingModel(UacLib::UacExtensionUnit& routingMatrix, int leftOutput, int rightOutput,
                 const ProductRoutingDefinition* definition);

    // Adds the listener, then tells every listener (not only the new one).
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    void applyDefaultSources();
    // Both outputs take the source. A write the device refuses restores the pair's previous routing.
    void setStereoSource(int type, int index);
    void setSplitSources(int leftType, int leftIndex, int rightType, int rightIndex);

    int getMode() const { return mode; }
    KivoTypes::RoutingSource getLeftSource() const { return leftSource; }
    KivoTypes::RoutingSource getRightSource() const { return rightSource; }
    int getLeftOutput() const { return leftOutput; }
    int getRightOutput() const { return rightOutput; }
    const ProductRoutingDefinition* getDefinition() const { return definition; }

private:
    void route(int newMode, KivoTypes::RoutingSource left, KivoTypes::RoutingSource right);
    bool write(int mode, KivoTypes::RoutingSource left, KivoTypes::RoutingSource right);
    void notify();

    ListenerArray<Listener> listeners;
    UacLib::UacExtensionUnit& routingMatrix;
    int mode = stereoMode;
    KivoTypes::RoutingSource leftSource;
    KivoTypes::RoutingSource rightSource;
    int leftOutput;
    int rightOutput;
    const ProductRoutingDefinition* definition;
    bool routedOnDevice = false;

    JUCE_DECLARE_NON_COPYABLE(RoutingModel)
};

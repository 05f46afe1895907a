#pragma once

#include "KivoModel/KivoTypes.h"

#include <juce_core/juce_core.h>

class OstridInterface;

namespace Product
{
// Writes the user-settable state of a connected interface (inputs and their mixes, outputs,
// monitor controller, optical format, output routing, preferred clock) as the children "mixer"
// and "system" of a given element. Holds the interface facade; owned by whoever asked the
// product's factory for it.
class SettingsSerialiser
{
public:
    explicit SettingsSerialiser(OstridInterface& facade) : interface(facade) {}
    virtual ~SettingsSerialiser() = default;

    virtual void serialise(juce::XmlElement& parent) = 0;

protected:
    OstridInterface& interface;
};

// Reads such an element and applies every value through the model setters, so each value is
// limited, sent to the device and announced to the views as if the user had set it. Absent
// elements leave their part of the device as it is; nothing is reported.
class SettingsDeserialiser
{
public:
    explicit SettingsDeserialiser(OstridInterface& facade) : interface(facade) {}
    virtual ~SettingsDeserialiser() = default;

    virtual void deserialise(const juce::XmlElement& element) = 0;

protected:
    OstridInterface& interface;
};

class dravikSettingsSerialiser : public SettingsSerialiser
{
public:
    using SettingsSerialiser::SettingsSerialiser;
    void serialise(juce::XmlElement& parent) override;
};

class dravikSettingsDeserialiser : public SettingsDeserialiser
{
public:
    using SettingsDeserialiser::SettingsDeserialiser;
    void deserialise(const juce::XmlElement& element) override;
};

// The words of the settings file for routing sources: "direct", "main-speakers",
// "alt-speakers", "cuea", "cueb".
juce::String getRoutingWord(const KivoTypes::RoutingSource& source);
// False, leaving source as it was, for a word that is none of them.
bool readRoutingWord(const juce::String& word, KivoTypes::RoutingSource& source);

// A level or pan as the file writes it: fixed-point with two decimals ("-128.00", "0.50").
juce::String formatTwoDecimals(double value);
} // namespace Product

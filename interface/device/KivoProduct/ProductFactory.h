#pragma once

#include "KivoProduct/SettingsSerialiser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class OstridInterface;

namespace Product
{
// A model's factory settings, applied through the model setters when a device connects and no
// stored settings exist.
class Defaults
{
public:
    explicit Defaults(OstridInterface& facade) : interface(facade) {}
    virtual ~Defaults() = default;

    virtual void apply() = 0;

protected:
    OstridInterface& interface;
};

class dravikDefaults : public Defaults
{
public:
    using Defaults::Defaults;
    void apply() override;
};
} // namespace Product

// Makes everything model-specific for one opened interface: the settings serialisers, the
// defaults, and (added by the views) the mixer window's sections and strips. Every object it
// makes is new and belongs to the caller. Holds the interface facade, which it does not own.
class ProductFactory
{
public:
    explicit ProductFactory(OstridInterface& facade) : interface(facade) {}
    virtual ~ProductFactory() = default;

    virtual std::unique_ptr<Product::SettingsSerialiser> createSettingsSerialiser() = 0;
    virtual std::unique_ptr<Product::SettingsDeserialiser> createSettingsDeserialiser() = 0;
    virtual std::unique_ptr<Product::Defaults> createDefaults() = 0;

    // The command target that follows the window manager in the command chain while the mixer
    // window shows this content; the interface facade in the base.
    virtual juce::ApplicationCommandTarget* getCommandTarget(juce::Component& windowContent);

    OstridInterface& getInterface() const { return interface; }

protected:
    OstridInterface& interface;
};

class dravikFactory : public ProductFactory
{
public:
    using ProductFactory::ProductFactory;

    std::unique_ptr<Product::SettingsSerialiser> createSettingsSerialiser() override;
    std::unique_ptr<Product::SettingsDeserialiser> createSettingsDeserialiser() override;
    std::unique_ptr<Product::Defaults> createDefaults() override;
    // The master section's strip ("ChannelView-master") when it is a command target, looked for
    // in the content and in its "Console Window Content" child; else the interface facade.
    juce::ApplicationCommandTarget* getCommandTarget(juce::Component& windowContent) override;

    static constexpr const char* masterSectionId = "ChannelView-master";
    static constexpr const char* consoleContentId = "Console Window Content";
};

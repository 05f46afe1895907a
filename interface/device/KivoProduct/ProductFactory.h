#pragma once

#include "KivoProduct/SettingsSerialiser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class InputChannelModel;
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

// The modern style's sections and strips of a model. They are views, which lie above this library:
// the program registers one with each factory it makes, and the model's factory answers its
// section and strip slots through it. The window content is the modern content asking.
class ModernViewMaker
{
public:
    virtual ~ModernViewMaker() = default;
    virtual std::unique_ptr<juce::Component> createMasterSection(OstridInterface&, juce::Component& windowContent) = 0;
    virtual std::unique_ptr<juce::Component> createMonitorSection(OstridInterface&, juce::Component& windowContent) = 0;
    // The strip of one channel, or of a linked pair when there is a second channel; it shows the
    // given mix.
    virtual std::unique_ptr<juce::Component> createChannelStrip(OstridInterface&, int mix, InputChannelModel& channel,
                                                                InputChannelModel* other) = 0;
    virtual std::unique_ptr<juce::Component> createTalkbackChannel(OstridInterface&, int mix,
                                                                   InputChannelModel& channel) = 0;
};

// The classic style's strips and sections of a model. They are views, which lie above this
// library: a program that offers a model in the classic style registers one of these with the
// model, and the model's factory answers its classic slots through it.
class ClassicViewMaker
{
public:
    virtual ~ClassicViewMaker() = default;
    virtual std::unique_ptr<juce::Component> createMonoStrip(OstridInterface&, InputChannelModel&) = 0;
    virtual std::unique_ptr<juce::Component> createTalkbackStrip(OstridInterface&, InputChannelModel&) = 0;
    virtual std::unique_ptr<juce::Component> createStereoStrip(OstridInterface&, InputChannelModel&,
                                                               InputChannelModel& partner) = 0;
    virtual std::unique_ptr<juce::Component> createSideSection(OstridInterface&) = 0;
    virtual std::unique_ptr<juce::Component> createSystemSection(OstridInterface&) = 0;
};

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
    // window shows this content: in the base, the content itself when it answers commands (the
    // classic content), else the interface facade.
    virtual juce::ApplicationCommandTarget* getCommandTarget(juce::Component& windowContent);

    // The modern style's views: the master section, the monitor section, the strip of one channel
    // or of a pair, the talkback strip. None in the base.
    virtual std::unique_ptr<juce::Component> createMasterSection(juce::Component& windowContent);
    virtual std::unique_ptr<juce::Component> createMonitorSection(juce::Component& windowContent);
    virtual std::unique_ptr<juce::Component> createChannelStrip(int mix, InputChannelModel& channel,
                                                                InputChannelModel* other);
    virtual std::unique_ptr<juce::Component> createTalkbackChannel(int mix, InputChannelModel& channel);
    // Not owned; it must outlive the factory's use. Null takes the modern views away.
    void setModernViewMaker(ModernViewMaker* maker) { modernViews = maker; }
    bool hasModernViews() const { return modernViews != nullptr; }

    // The classic style's views: the strip of one channel, the talkback strip of one channel, the
    // strip of a linked pair, the side section and the system section. None without a classic
    // view maker.
    virtual std::unique_ptr<juce::Component> createClassicMonoStrip(InputChannelModel& channel);
    virtual std::unique_ptr<juce::Component> createClassicTalkbackStrip(InputChannelModel& channel);
    virtual std::unique_ptr<juce::Component> createClassicStereoStrip(InputChannelModel& channel,
                                                                      InputChannelModel& partner);
    virtual std::unique_ptr<juce::Component> createClassicSideSection();
    virtual std::unique_ptr<juce::Component> createClassicSystemSection();
    // Whether the classic views exist for this model.
    bool hasClassicViews() const { return classicViews != nullptr; }
    // Not owned; null takes the classic views away.
    void setClassicViewMaker(ClassicViewMaker* maker) { classicViews = maker; }

    OstridInterface& getInterface() const { return interface; }

protected:
    OstridInterface& interface;
    ClassicViewMaker* classicViews = nullptr;
    ModernViewMaker* modernViews = nullptr;
};

class dravikFactory : public ProductFactory
{
public:
    using ProductFactory::ProductFactory;

    std::unique_ptr<Product::SettingsSerialiser> createSettingsSerialiser() override;
    std::unique_ptr<Product::SettingsDeserialiser> createSettingsDeserialiser() override;
    std::unique_ptr<Product::Defaults> createDefaults() override;
    // The modern sections and strips, through the registered modern view maker (none without).
    std::unique_ptr<juce::Component> createMasterSection(juce::Component& windowContent) override;
    std::unique_ptr<juce::Component> createMonitorSection(juce::Component& windowContent) override;
    std::unique_ptr<juce::Component> createChannelStrip(int mix, InputChannelModel& channel,
                                                        InputChannelModel* other) override;
    std::unique_ptr<juce::Component> createTalkbackChannel(int mix, InputChannelModel& channel) override;
    // The master section's strip ("ChannelView-master") when it is a command target, looked for
    // in the content and in its "Console Window Content" child; else as the base.
    juce::ApplicationCommandTarget* getCommandTarget(juce::Component& windowContent) override;

    static constexpr const char* masterSectionId = "ChannelView-master";
    static constexpr const char* consoleContentId = "Console Window Content";
};

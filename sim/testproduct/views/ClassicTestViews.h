// The classic views of the test product: channel strips (mono, talkback, linked pair), a side
// section with the monitor controls and output volumes, and a system section with the clock
// source, sample rate and optical modes, all drawn by the classic look.
#pragma once

#include "KivoProduct/ProductFactory.h"

namespace testproduct
{
class ClassicTestViews : public ClassicViewMaker
{
public:
    std::unique_ptr<juce::Component> createMonoStrip(OstridInterface&, InputChannelModel&) override;
    std::unique_ptr<juce::Component> createTalkbackStrip(OstridInterface&, InputChannelModel&) override;
    std::unique_ptr<juce::Component> createStereoStrip(OstridInterface&, InputChannelModel&,
                                                       InputChannelModel& partner) override;
    std::unique_ptr<juce::Component> createSideSection(OstridInterface&) override;
    std::unique_ptr<juce::Component> createSystemSection(OstridInterface&) override;
};
} // namespace testproduct

#pragma once

#include "ecosystemgui/CabinetHandler.h"

#include "gui/ParameterSetComponent.h"

namespace gui
{
class BackgroundImage;
class IntParameterMultiStateKnob;
} // namespace gui

namespace ecosystemgui
{
// Small pictures of the front and the back of the current cabinet, labelled "Front" and
// "Back", with a two-position switch between them over the set's "view-point" (0 front, 1
// back), on a translucent plate. It grows and shrinks upwards: its bottom edge stays where
// the owner put it. Hidden while the handler has no cabinet. Message thread only.
class FlipCabinetComponent : public gui::ParameterSetComponent,
                             private common::Observer<CabinetHandler::CabinetChangedEvent>
{
public:
    // The pictures are a quarter of the 341 x 360 canvas of cabinet pictures.
    static constexpr int scaleDivisor = 4;
    static constexpr int pictureWidth = 341 / scaleDivisor;
    static constexpr int pictureHeight = 360 / scaleDivisor;

    FlipCabinetComponent(model::ParameterSet* parameterSet, const juce::String& resourceFolder,
                         CabinetHandler* handler);
    ~FlipCabinetComponent() override;

    gui::BackgroundImage& getFrontPicture() const { return *front; }
    gui::BackgroundImage& getBackPicture() const { return *back; }
    juce::Label& getFrontLabel() const { return *frontLabel; }
    juce::Label& getBackLabel() const { return *backLabel; }
    gui::IntParameterMultiStateKnob* getSwitch() const { return viewSwitch; }

    void paint(juce::Graphics& g) override;

private:
    void observe(const CabinetHandler::CabinetChangedEvent& event) override;
    void update();

    CabinetHandler* handler;
    model::NumericalParameter<int>* viewPoint = nullptr;
    gui::BackgroundImage* front = nullptr;
    gui::BackgroundImage* back = nullptr;
    juce::Label* frontLabel = nullptr;
    juce::Label* backLabel = nullptr;
    gui::IntParameterMultiStateKnob* viewSwitch = nullptr;
};
} // namespace ecosystemgui

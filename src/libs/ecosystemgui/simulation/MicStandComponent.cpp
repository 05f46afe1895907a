/*
 * Stacks three pictures into a stand of variable height and lays a fourth, the microphone, over
 * its top. Height and microphone are set separately: setPoleHeight moves the lower parts and
 * resizes the stand, while setMicrophone only swaps or turns one picture. Both start by clearing
 * the old transform, so calls replace each other and do not add up.
 */
#include "ecosystemgui/simulation/MicStandComponent.h"

namespace ecosystemgui::simulation
{
MicStandComponent::MicStandComponent(model::ParameterSet* parameterSet, const juce::String& resourceFolder)
    : gui::ParameterSetComponent(parameterSet, resourceFolder)
{
    top = createChild<gui::BackgroundImage>(getResourcePath("micstand-top.png"));
    middle = createChild<gui::BackgroundImage>(getResourcePath("micstand-middle.png"));
    bottom = createChild<gui::BackgroundImage>(getResourcePath("micstand-bottom.png"));
    microphone = createChild<gui::BackgroundImage>(getResourcePath("mic_cond.png"));
    // Matches the picture loaded above, so a first setMicrophone call with type 0 does not load it
    // again.
    microphoneType = 0;
    top->setTopLeftPosition(0, 0);
    middle->setTopLeftPosition(0, top->getHeight());
    bottom->setTopLeftPosition(0, top->getHeight());
    microphone->setTopLeftPosition(microphoneX, microphoneY);
    parts = {top, middle, bottom, microphone};
    for (auto* part : parts)
        part->setInterceptsMouseClicks(false, false);
    setPoleHeight(100);
}

MicStandComponent::~MicStandComponent() = default;

void MicStandComponent::setPoleHeight(int height)
{
    // A speaker lower than the stand's own parts would ask for no pole or a negative one, which
    // would collapse or turn the middle picture over.
    poleLength = juce::jmax(1, height - poleAllowance);
    middle->setTransform({});
    // The centre lies half a pole below the top picture, so stretching about it fills exactly the
    // gap. Height 300 gives a pole of 250: a middle picture 100 high is scaled by 2.5 and the
    // tripod starts 250 below the top.
    middle->setCentrePosition(top->getWidth() / 2, top->getHeight() + poleLength / 2);
    if (middle->getHeight() > 0)
    {
        const auto centre = middle->getBounds().toFloat().getCentre();
        middle->setTransform(
            juce::AffineTransform::scale(1.0f, (float) poleLength / (float) middle->getHeight(), centre.x, centre.y));
    }
    bottom->setTopLeftPosition(0, top->getHeight() + poleLength);
    resizeToFitChildren();
    repaint();
}

void MicStandComponent::setMicrophone(int type, int angle)
{
    // A drag turns a dynamic microphone at every step: the picture is looked up only when the
    // kind changes.
    const bool newKind = type != microphoneType || !microphone->getImage().isValid();
    microphoneType = type;
    microphoneAngle = angle;
    microphone->setTransform({});
    if (newKind)
        microphone->setImage(getResourcePath(type == 1   ? "mic_dyn.png"
                                             : type == 2 ? "mic_ribbon.png"
                                                         : "mic_cond.png"),
                             true);
    if (angle != 0)
    {
        // Read after the picture change, since another kind may have a picture of another size.
        const auto centre = microphone->getBounds().toFloat().getCentre();
        microphone->setTransform(
            juce::AffineTransform::rotation(juce::degreesToRadians((float) angle), centre.x, centre.y));
    }
    repaint();
}

bool MicStandComponent::hitTestPoint(juce::Point<int> point) const
{
    for (const auto* part : parts)
        if (gui::hitTestImageAlpha(*this, point.x, point.y, *part))
            return true;
    return false;
}
} // namespace ecosystemgui::simulation

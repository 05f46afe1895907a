/*
 * Builds a small panel of tube pictures with a name label over it, driven by the "model" and
 * "on-off" parameters. A click or a wheel move only sets the model parameter; its change event
 * then comes back through the observer and renames the label. Either parameter may be missing:
 * then there are no tubes and no observer, and mouse input does nothing.
 */
#include "gui/TubeWindow.h"

#include "gui/CombinedValuesImage.h"
#include "gui/ValueMenu.h"

namespace gui
{
namespace
{
const juce::String modelNames = "Common/PowerAmpNames";
}

TubeWindow::TubeWindow(model::ParameterSet* set, const juce::String& folder)
    : ParameterSetComponent(set, folder), model(getIntParameter("model")), onOff(getIntParameter("on-off"))
{
    setBounds(0, 0, width, height);
    if (model != nullptr && onOff != nullptr)
    {
        const std::vector<juce::String> types = {"6l6", "el34", "el84", "kt88"};
        // Row 0 holds the unlit pictures and row 1 the lit ones. Each row runs through the four
        // types twice, so entry 5 is el34 again, like entry 1.
        CombinedValuesImage::ImageTable table(2);
        for (int copy = 0; copy < 2; ++copy)
            for (const auto& type : types)
            {
                table[0].push_back("tubes_" + type + "_off.png");
                table[1].push_back("tubes_" + type + ".png");
            }
        tubes = createChild<CombinedIntParametersImage>(*onOff, *model, folder, std::move(table));
        // Keeps the size the picture already has and moves it to the left edge, centred
        // vertically: a picture 49 high in the 69 high window gets y = 10.
        tubes->setBounds(juce::RectanglePlacement(juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid |
                                                  juce::RectanglePlacement::doNotResize)
                             .appliedTo(tubes->getBounds().toFloat(), getLocalBounds().toFloat())
                             .toNearestInt());
        // Tubes and label let clicks through, so that mouseUp of this window receives them.
        tubes->setInterceptsMouseClicks(false, false);
        observer = std::make_unique<common::ObserverFunction<model::ParameterValueChangedEvent>>(
            *model, [this](const model::ParameterValueChangedEvent&) { updateName(); });
    }
    nameLabel = createChild<juce::Label>();
    nameLabel->setBounds(getLocalBounds());
    nameLabel->setJustificationType(juce::Justification::centred);
    nameLabel->setFont(juce::Font(24.0f));
    nameLabel->setInterceptsMouseClicks(false, false);
    // The first name has to be set by hand, and only now, because updateName uses nameLabel
    // without a check.
    updateName();
}

TubeWindow::~TubeWindow() = default;

void TubeWindow::updateName()
{
    if (model != nullptr)
        nameLabel->setText(valuemenu::nameOf(modelNames, model->getValue(), model->getMin(), model->getMax()),
                           juce::dontSendNotification);
}

juce::PopupMenu TubeWindow::createModelMenu() const
{
    // The offset of 1 keeps model 0 from getting id 0, which show returns for a dismissed menu.
    return model != nullptr ? valuemenu::create(modelNames, model->getMin(), model->getMax(), 1) : juce::PopupMenu();
}

void TubeWindow::mouseUp(const juce::MouseEvent& event)
{
    if (event.mouseWasDraggedSinceMouseDown() || model == nullptr || onOff == nullptr || onOff->getValue() != 1)
        return;
    // The menu is modal and messages keep running while it is open; without this a click on the
    // window could open a second menu inside the first.
    setInterceptsMouseClicks(false, false);
    const int id = valuemenu::show(createModelMenu(), *this);
    setInterceptsMouseClicks(true, true);
    // Undoes the offset of createModelMenu: id 3 sets model 2, and 0 leaves the model alone.
    if (id > 0)
        model->setValue(id - 1);
}

void TubeWindow::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (model != nullptr && onOff != nullptr && onOff->getValue() != 0)
        model->setValue(valuemenu::wheelStep(model->getValue(), wheel, model->getMin(), model->getMax()));
}
} // namespace gui

/*
 * Builds the setup form from top to bottom, with rowCount as the running position: each row added
 * moves the next one down by rowPitch. The serial number and firmware version come first, then the
 * parameters of the setup set, if there is one, and last the Close button. showDialog() puts the
 * form into a modal window that deletes itself when dismissed.
 */
#include "remote/panels/SetupComponent.h"

#include "remote/UnitSession.h"

#include "calvora/Calvora.h"
#include "calvoramodel/Model.h"
#include "common/Logger.h"
#include "common/UIConverterFactory.h"
#include "common/UserMessageScope.h"
#include "gui/DialogButton.h"
#include "gui/DialogWindow.h"
#include "gui/IntParameterComboBox.h"
#include "model/NumericalParameter.h"

namespace remote
{
SetupComponent::SetupComponent(calvora::HardwareDescription unit, model::ParameterSet* unitRoot)
{
    const common::UserMessageScope messages("Dialogs/SetupManager");
    setupSet = unitRoot != nullptr ? unitRoot->getParameterSet("calvora-setup") : nullptr;

    auto* serial = createChild<juce::Label>(juce::String(), unit.serialNumber);
    addRow(messages.getString("SerialNumber"), serial);
    auto* firmware = createChild<juce::Label>(juce::String(), unit.firmwareVersion.toShortString());
    addRow(messages.getString("FirmwareVersion"), firmware);
    if (setupSet != nullptr)
        for (auto* parameter : setupSet->getParameters())
            addParameterRow(*parameter);
    ++rowCount; // an empty row above the button
    // Gives the form the width of its rows, which the centring of the button needs; the second
    // call below takes in the button as well.
    resizeToFitChildren();

    closeButton = createChild<gui::DialogButton>("Close");
    const int height = 31;
    const int width = closeButton->getWidthForHeight(height);
    // The button is centred on its row's y: with three parameter rows rowCount is 6 here, so the
    // centre is 6 * 34 + 10 = 214 and the top 214 - 15 = 199.
    closeButton->setBounds(getWidth() / 2 - width / 2, rowCount * rowPitch + firstRowY - height / 2, width, height);
    ++rowCount;
    closeButton->onClick = [this]
    {
        if (auto* window = findParentComponentOfClass<gui::DialogWindow>())
            window->exitModalState(0);
    };
    resizeToFitChildren();
}

SetupComponent::~SetupComponent() = default;

void SetupComponent::showDialog(UnitSession& session, juce::Component* parent)
{
    auto* unitModel = session.getModel();
    if (unitModel == nullptr)
        return;
    showDialog(unitModel->getCalvora().getHardwareDescription(), session.getRoot(), parent);
}

void SetupComponent::showDialog(const calvora::HardwareDescription& unit, model::ParameterSet* unitRoot,
                                juce::Component* parent)
{
    auto* window = new gui::DialogWindow("ui/default/dialogs/common",
                                         common::UserMessageScope("Dialogs/SetupManager").getString("Title"),
                                         new SetupComponent(unit, unitRoot), parent, false);
    // The last argument makes JUCE delete the window when its modal state ends, so the pointer is
    // not kept.
    window->enterModalState(true, nullptr, true);
}

// Only places the value component, which the caller has already made a child. The third row, for
// example, gets y = 2 * 34 + 10 = 78.
void SetupComponent::addRow(const juce::String& title, juce::Component* value)
{
    const int y = rowCount * rowPitch + firstRowY;
    auto* label = createChild<juce::Label>(title, title);
    label->setBounds(10, y, 120, 24);
    value->setBounds(180, y, 210, 24);
    ++rowCount;
}

// Both checks come before a component is created or rowCount changes, so a parameter that is
// turned down leaves no gap in the form.
void SetupComponent::addParameterRow(model::Parameter& parameter)
{
    auto* p = dynamic_cast<model::NumericalParameter<int>*>(&parameter);
    if (p == nullptr)
    {
        VQ_LOG_WARNING("Setup parameter " + parameter.getName() + " is not an integer parameter: it gets no row");
        return;
    }
    const auto& description = p->getConverterDescription();
    auto converter = common::UIConverterFactory::getInstance().create(description.getType());
    if (converter == nullptr)
    {
        VQ_LOG_WARNING("Setup parameter " + p->getName() + " names the unknown converter \"" + description.getType() +
                       "\": it gets no row");
        return;
    }
    converter->configure(description.getXmlText());

    auto* list = createChild<gui::IntParameterComboBox>(*p, 1);
    list->setName(p->getName());
    const auto unitText = p->getUnit();
    auto addItem = [&](int value)
    {
        const auto text = converter->toText(value);
        // Item ids are the value plus 1, so value 0 gets id 1. Value -1 would get id 0, which JUCE
        // keeps for "nothing selected", and is left out, as is a value without a text.
        if (text.isNotEmpty() && value != -1)
            list->addItem(text + unitText, value + 1);
    };
    // Decibel lists run from the highest value down, the others from the lowest up; both include
    // the two limits.
    if (unitText == "dB")
        for (int v = p->getMax(); v >= p->getMin(); --v)
            addItem(v);
    else
        for (int v = p->getMin(); v <= p->getMax(); ++v)
            addItem(v);
    list->refresh();
    addRow(common::UserMessageScope("Dialogs/SetupManager").getString(p->getName()), list);
}

// Compares the name given to the list in addParameterRow(), the parameter's own name and not the
// title shown beside it.
gui::IntParameterComboBox* SetupComponent::getList(const juce::String& parameterName) const
{
    for (auto* child : getOwnedComponents())
        if (auto* list = dynamic_cast<gui::IntParameterComboBox*>(child);
            list != nullptr && list->getName() == parameterName)
            return list;
    return nullptr;
}
} // namespace remote

#pragma once

#include "calvora/HardwareDescription.h"
#include "gui/CompositeComponent.h"
#include "model/ParameterSet.h"

namespace gui
{
class DialogButton;
class IntParameterComboBox;
} // namespace gui

namespace remote
{
class UnitSession;

// The content of the unit's setup dialog: a two-column form with the serial number, the
// firmware version and one list per setup parameter ("calvora-setup" of the unit model), each
// bound to its parameter so that a choice goes to the unit at once, and a Close button below.
// A setup parameter whose converter the converter factory does not know gets no row (it is
// logged): its values could only be shown as bare numbers that mean nothing to the user.
class SetupComponent : public gui::CompositeComponent
{
public:
    static constexpr int rowPitch = 34;
    static constexpr int firstRowY = 10;

    SetupComponent(calvora::HardwareDescription unit, model::ParameterSet* unitRoot);

    // Shows the form of the session's unit in a modal dialog window over the parent (may be
    // null), deleted when dismissed (Close or the window's own close); returns at once. Does
    // nothing for a session without a unit model.
    static void showDialog(UnitSession& session, juce::Component* parent);
    // The same for a unit description and its model's root set.
    static void showDialog(const calvora::HardwareDescription& unit, model::ParameterSet* unitRoot,
                           juce::Component* parent);
    ~SetupComponent() override;

    int getRowCount() const { return rowCount; }
    gui::DialogButton* getCloseButton() const { return closeButton; }
    // The list of a setup parameter by its name; null when there is none.
    gui::IntParameterComboBox* getList(const juce::String& parameterName) const;

private:
    void addRow(const juce::String& title, juce::Component* value);
    void addParameterRow(model::Parameter& parameter);

    int rowCount = 0;
    model::ParameterSet* setupSet = nullptr;
    gui::DialogButton* closeButton = nullptr;
};
} // namespace remote

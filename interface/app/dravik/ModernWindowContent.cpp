/*
 * Keeps the visibility flags of the modern mixer view and paints its background. The flags travel
 * to and from the "gui" element as one attribute per panel, and a change of them is passed to the
 * listeners and followed by a repaint. The system panel's flag is stored with the others but never
 * reported as visible.
 */
#include "ModernWindowContent.h"

#include "ConsoleWindow.h"
#include "views/KivoModernLookAndFeel.h"

#include "KivoModel/OstridInterface.h"
#include "KivoModel/ProductDefinition.h"

namespace
{
// The position in this list is the panel number and the index into panels, so both must keep the
// same order and length.
const char* const panelAttributes[] = {"show-analogue", "show-digital", "show-daw", "show-system", "show-highlight"};
constexpr int numPanels = 5;
} // namespace

ModernWindowContent::ModernWindowContent(OstridInterface& i, ProductFactory& f, ConsoleWindow& w, TitleCallback t)
    : interface(i), factory(f), window(w), setTitle(std::move(t))
{
    setName("Console Window Content");
    setSize(minimumWidth, contentHeight);
}

ModernWindowContent::~ModernWindowContent() = default;

void ModernWindowContent::initialise()
{
    // An empty text makes the window show the product's name alone.
    if (setTitle)
        setTitle({});
}

void ModernWindowContent::writeGuiState(juce::XmlElement& gui)
{
    for (int p = 0; p < numPanels; ++p)
        gui.setAttribute(panelAttributes[p], panels[p] ? 1 : 0);
}

// An absent attribute leaves its panel as it was, so an empty "gui" element keeps the defaults.
// Listeners are called once at the end, however many panels changed.
void ModernWindowContent::restoreGuiState(juce::XmlElement gui)
{
    bool changed = false;
    for (int p = 0; p < numPanels; ++p)
        if (gui.hasAttribute(panelAttributes[p]))
        {
            const bool shown = gui.getIntAttribute(panelAttributes[p]) != 0;
            changed = changed || shown != panels[p];
            panels[p] = shown;
        }
    if (changed)
    {
        for (int i = listeners.size(); --i >= 0;)
            listeners[i]->panelLayoutChanged();
        repaint();
    }
}

// False means that this content cannot show the panel, not that nothing changed.
// WindowManager::toggleSystemPanel takes it as the sign to use a separate window.
bool ModernWindowContent::setPanelVisible(int panel, bool visible)
{
    // The system panel is a window of its own in this style.
    if (panel < 0 || panel >= numPanels || panel == systemPanel)
        return false;
    if (panels[panel] != visible)
    {
        panels[panel] = visible;
        for (int i = listeners.size(); --i >= 0;)
            listeners[i]->panelLayoutChanged();
        repaint();
    }
    return true;
}

bool ModernWindowContent::isPanelVisible(int panel)
{
    return panel >= 0 && panel < numPanels && panel != systemPanel && panels[panel];
}

void ModernWindowContent::addListener(WindowContentListener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere(listener);
}

void ModernWindowContent::removeListener(WindowContentListener* listener)
{
    listeners.removeAllInstancesOf(listener);
}

void ModernWindowContent::openPresetManager() {}

void ModernWindowContent::openSavePresetDialogue() {}

void ModernWindowContent::paint(juce::Graphics& g)
{
    g.fillAll(findColour(KivoModernLookAndFeel::sectionBackgroundColourId, true).darker(0.4f));

    // The strip area: the mixer's strips take their places here, left to right.
    auto area = getLocalBounds().reduced(12).toFloat();
    g.setColour(findColour(KivoModernLookAndFeel::sectionBackgroundColourId, true));
    g.fillRoundedRectangle(area, 6.0f);
    g.setColour(findColour(KivoModernLookAndFeel::outlineColourId, true));
    g.drawRoundedRectangle(area, 6.0f, 1.0f);
}

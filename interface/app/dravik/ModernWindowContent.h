#pragma once

#include "WindowContent.h"

#include <functional>

class OstridInterface;
class ProductFactory;
class ConsoleWindow;

// The modern style's content of the mixer window. It shows the strip area of the mixer, which
// holds no strips yet: the strips, sections and panels are views of their own that join it.
class ModernWindowContent : public WindowContent
{
public:
    using TitleCallback = std::function<void(const juce::String&)>;

    ModernWindowContent(OstridInterface& interface, ProductFactory& factory, ConsoleWindow& window,
                        TitleCallback setTitle);
    ~ModernWindowContent() override;

    void initialise() override;
    void writeGuiState(juce::XmlElement& gui) override;
    void restoreGuiState(juce::XmlElement gui) override;
    int getMinimumWidth() override { return minimumWidth; }
    int getMaximumWidth() override { return maximumWidth; }
    int getContentHeight() override { return contentHeight; }
    bool setPanelVisible(int panel, bool visible) override;
    bool isPanelVisible(int panel) override;
    void addListener(WindowContentListener* listener) override;
    void removeListener(WindowContentListener* listener) override;
    void openPresetManager() override;
    void openSavePresetDialogue() override;

    void paint(juce::Graphics& g) override;

    static constexpr int minimumWidth = 640;
    static constexpr int maximumWidth = 1600;
    static constexpr int contentHeight = 600;

private:
    OstridInterface& interface;
    ProductFactory& factory;
    ConsoleWindow& window;
    TitleCallback setTitle;
    juce::Array<WindowContentListener*> listeners;
    bool panels[5] = {true, true, true, false, false};

    JUCE_DECLARE_NON_COPYABLE(ModernWindowContent)
};

/*
 * Builds the mixer window around one content object and keeps its size within what that content
 * allows. The constructor makes the content and sizes the window; show() puts it on the desktop
 * and only then sets the limits, since the frame's size is read from the peer. minimumWidth and
 * maximumWidth hold the content's own range, while the constrainer holds that range plus the
 * frame. During an animated resize the constrainer is opened wide, and the animator's change
 * message brings the exact limits back.
 */
#include "ConsoleWindow.h"

#include "mixer/ClassicWindowContent.h"

#include "KivoProduct/ProductFactory.h"
#include "mixer/ModernWindowContent.h"

#include "KivoModel/OstridInterface.h"
#include "KivoModel/ProductDefinition.h"

namespace
{
// The window manager's frame around the window; empty while the window has no peer.
juce::BorderSize<int> frameOf(const juce::Component& window)
{
    auto* peer = window.getPeer();
    if (peer == nullptr)
        return {};
    // The peer may not know its frame yet, and then the frame counts as zero.
    const auto optional = peer->getFrameSizeIfPresent();
    return optional ? *optional : juce::BorderSize<int>();
}

// Frame sizes come in physical pixels but window bounds are in scaled units: 30 pixels at a global
// scale of 1.5 count as 20.
int toDesktopUnits(int pixels)
{
    return juce::roundToInt(pixels / juce::Desktop::getInstance().getGlobalScaleFactor());
}
} // namespace

ConsoleWindow::ConsoleWindow(OstridInterface& i, ProductFactory& f, juce::MenuBarModel* menuBar, int s,
                             juce::ApplicationCommandManager* commands)
    : juce::DocumentWindow(
          juce::JUCEApplicationBase::isStandaloneApp() && juce::JUCEApplicationBase::getInstance() != nullptr
              ? juce::JUCEApplicationBase::getInstance()->getApplicationName()
              : juce::String("Dravik"),
          juce::Colour(0xff5b5b5b), juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false),
      interface(i), factory(f), style(s)
{
    setMenuBar(menuBar);
    setUsingNativeTitleBar(true);
    setResizable(true, false);

    // The classic content needs the model's classic strips and sections; a model without them
    // shows the modern content in either style.
    if (style == 0 && factory.hasClassicViews())
        content = std::make_unique<ClassicWindowContent>(interface, factory, this, commands);
    else
        content = std::make_unique<ModernWindowContent>(interface, factory, this,
                                                        [this](const juce::String& text) { setTitleText(text); });
    // Not owned by the base class, so the destructor detaches the content before it deletes it.
    setContentNonOwned(content.get(), false);
    content->initialise();
    setSize(content->getWidth(), content->getContentHeight() + menuBarHeight());

    setConstrainer(&constrainer);
    animator.addChangeListener(this);
}

ConsoleWindow::~ConsoleWindow()
{
    animator.removeChangeListener(this);
    animator.cancelAllAnimations(false);
    setMenuBar(nullptr);
    clearContentComponent();
    content.reset();
}

std::unique_ptr<juce::XmlElement> ConsoleWindow::getState() const
{
    auto gui = std::make_unique<juce::XmlElement>("gui");
    content->writeGuiState(*gui);
    // Taken from the style, not from the content shown: a model without classic views still saves
    // "classic" with style 0. WindowManager::switchStyle relies on this to store the new style
    // through setStyle().
    gui->setAttribute("gui-type", style == 0 ? "classic" : "modern");
    return gui;
}

int ConsoleWindow::menuBarHeight() const
{
    return getMenuBarComponent() != nullptr ? getLookAndFeel().getDefaultMenuBarHeight() : 0;
}

int ConsoleWindow::getHorizontalBorder() const
{
    return toDesktopUnits(frameOf(*this).getLeftAndRight());
}

int ConsoleWindow::getVerticalBorder() const
{
    return toDesktopUnits(frameOf(*this).getTopAndBottom());
}

void ConsoleWindow::show()
{
    setVisible(true);
    if (!isOnDesktop())
        addToDesktop();
    // An equal minimum and maximum fix the height, so that the user can change only the width.
    const int height = content->getContentHeight() + menuBarHeight() + getVerticalBorder();
    constrainer.setMinimumHeight(height);
    constrainer.setMaximumHeight(height);
    setWidthLimits(content->getMinimumWidth(), content->getMaximumWidth(), false);
}

// With keepExtremes the constrainer is at first only widened, so a window outside the new range
// can glide into it. Example with a frame of 2: limits of 642 to 1602 and a new range of 800 to
// 1200 leave the constrainer alone; content 700 wide is animated to 800, and
// changeListenerCallback then sets 802 to 1202.
bool ConsoleWindow::setWidthLimits(int minimum, int maximum, bool keepExtremes)
{
    if (!isOnDesktop())
        return false;
    minimumWidth = minimum;
    maximumWidth = maximum;
    const bool hasPeer = getPeer() != nullptr;
    const int border = getHorizontalBorder();
    if (hasPeer)
    {
        if (!keepExtremes || maximum + border > constrainer.getMaximumWidth())
            constrainer.setMaximumWidth(maximum + border);
        if (!keepExtremes || minimum + border < constrainer.getMinimumWidth())
            constrainer.setMinimumWidth(minimum + border);
    }
    bool resized = false;
    const int current = content->getWidth();
    if (maximum < current)
    {
        setContentWidth(maximum, content->getContentHeight(), keepExtremes);
        resized = true;
    }
    else if (minimum > current)
    {
        setContentWidth(minimum, content->getContentHeight(), keepExtremes);
        resized = true;
    }
    // With no resize under way no animation end will follow, so the exact limits are set here.
    if (!resized && hasPeer)
        applyExactLimits();
    return resized;
}

void ConsoleWindow::applyExactLimits()
{
    const int border = getHorizontalBorder();
    constrainer.setMinimumWidth(minimumWidth + border);
    constrainer.setMaximumWidth(maximumWidth + border);
}

void ConsoleWindow::setContentWidth(int width, int height, bool animate)
{
    const int targetHeight = height + menuBarHeight();
    // A running animation would go on pulling the window to its old target; false leaves the
    // window where it is now.
    animator.cancelAllAnimations(false);
    if (animate)
    {
        // The limits must not hold the window back while it moves; they are set again at the end.
        constrainer.setMinimumWidth(0);
        constrainer.setMaximumWidth(0x3fffffff);
        animator.animateComponent(this, getBounds().withSize(width, targetHeight), 1.0f, animationMs, false, 0.0, 0.0);
    }
    else
        setSize(width, targetHeight);
}

void ConsoleWindow::setTitleText(const juce::String& text)
{
    const auto name = interface.getProductDefinition().getDisplayName();
    // "Live" gives "Live - " and the product name; an empty text gives the product name alone.
    setName(text.isEmpty() ? name : text + " - " + name);
}

void ConsoleWindow::closeButtonPressed()
{
    for (int i = listeners.size(); --i >= 0;)
        if (auto* l = listeners[i])
            l->consoleWindowCloseRequested();
}

void ConsoleWindow::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The animator also reports the start of an animation, when the limits must stay open.
    if (!animator.isAnimating() && isOnDesktop() && getPeer() != nullptr)
        applyExactLimits();
}

#pragma once

#include "gui/BackgroundImage.h"
#include "gui/BoxSeam.h"

#include <memory>

namespace gui
{
// A modal window showing any content component between "progress_top.png" and
// "progress_bottom.png" under a centred title. It owns the content. Escape ends it with
// 0; a click outside ends it with 0 only when closeOnOutsideClick was given, otherwise it
// brings the modal windows to the front with the alert sound.
class DialogWindow : public juce::AlertWindow, public ModalBox
{
public:
    static constexpr int titleHeight = 40;

    DialogWindow(const juce::String& resourceFolder, const juce::String& title, juce::Component* content,
                 juce::Component* associatedComponent, bool closeOnOutsideClick);
    ~DialogWindow() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}
    void inputAttemptWhenModal() override;
    void visibilityChanged() override;

    // Presents a pop-up menu and waits for the choice: JUCE's own menu on a desktop host (at
    // the mouse when the area has no width, else attached to the area), the menu navigator in
    // a modal dialog window on a tablet host. The chosen item's id, 0 for none.
    static int showModal(const juce::PopupMenu& menu, juce::Rectangle<int> area, const juce::String& windowTitle,
                         const juce::String& rootTitle);

    juce::Component* getContent() const { return content.get(); }
    const BackgroundImage& getTopImage() const { return topImage; }
    const BackgroundImage& getBottomImage() const { return bottomImage; }
    const juce::Label& getTitleLabel() const { return titleLabel; }

    BoxDescription describeBox() const override;
    juce::Component& getBoxComponent() override { return *this; }

private:
    juce::String resourceFolder;
    juce::Label titleLabel;
    BackgroundImage topImage;
    BackgroundImage bottomImage;
    std::unique_ptr<juce::Component> content;
    bool closeOnOutsideClick;
};
} // namespace gui

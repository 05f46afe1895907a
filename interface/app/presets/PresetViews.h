#pragma once

#include "presets/ModernPresetListModel.h"

#include "views/IlluminatedButton.h"
#include "views/TextEditorWithPlaceholder.h"

#include "utility/ComponentAnimatorExtended.h"
#include "utility/FlexListBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ProductDefinition;

// What the load and save views share: the model's word mark, two headings, a middle element
// (the list or the name field), the main button and the file button below. When a view becomes
// visible its headings, middle element and buttons slide up 25 pixels and fade in one after
// another; a resize ends that at once with everything in place.
class PresetSheetView : public juce::Component, public ModifierKeyButton::Listener
{
public:
    // Element order of the slide-in and of the rectangles.
    enum Element
    {
        heading1,
        heading2,
        middle,
        mainButton,
        fileButtonElement,
        numElements
    };
    static constexpr int slideDistance = 25;

    ~PresetSheetView() override;

    juce::Label& getHeading1() { return heading1Label; }
    juce::Label& getHeading2() { return heading2Label; }
    juce::Drawable* getWordMark() const { return wordMark.get(); }
    IlluminatedButton& getMainButton() { return mainButtonComponent; }
    IlluminatedButton& getFileButton() { return fileButtonComponent; }
    juce::Rectangle<int> getShownBounds(Element e) const { return shown[(size_t) e]; }
    juce::Rectangle<int> getHiddenBounds(Element e) const { return hidden[(size_t) e]; }
    juce::Component& getElement(Element e) const { return *elements[(size_t) e]; }
    bool isAnimating() const { return animating; }
    utility::ComponentAnimatorExtended& getAnimator() { return animator; }

    void resized() override;
    void visibilityChanged() override;

protected:
    PresetSheetView(const ProductDefinition& definition, const juce::String& labelPrefix, const juce::String& heading,
                    const juce::String& mainText, const juce::String& fileText, int fileButtonWidth);

    // Called by the derived view once its middle element exists.
    void finishConstruction(juce::Component& middleElement);
    // Ends the slide-in while every element still exists: the derived view's destructor calls it.
    void stopSlide();
    // The middle slice's height, and the middle element's rectangle within it.
    virtual int getMiddleSliceHeight() const = 0;
    virtual juce::Rectangle<int> placeMiddle(juce::Rectangle<int> slice) const = 0;

private:
    std::unique_ptr<juce::Drawable> wordMark;
    juce::Label heading1Label, heading2Label;
    IlluminatedButton mainButtonComponent, fileButtonComponent;
    int fileButtonWidth;
    std::array<juce::Component*, numElements> elements{};
    std::array<juce::Rectangle<int>, numElements> shown, hidden;
    std::vector<utility::ComponentAnimatorExtended::Step> shownSteps, hiddenSteps;
    utility::ComponentAnimatorExtended animator;
    bool viewVisible = false, animating = false;
};

// The load view: "LOAD MIXER CONFIGURATION", the stored presets, LOAD and "OR LOAD FROM FILE".
class LoadPresetComponent : public PresetSheetView, public PresetChoiceListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void loadPresetFile(const juce::File&) {}
        virtual void loadPreset(const juce::String&) {}
    };

    explicit LoadPresetComponent(const ProductDefinition& definition);
    ~LoadPresetComponent() override;

    void addListener(Listener* listener);
    void setCloseCallback(std::function<void()> callback) { onClose = std::move(callback); }

    // Tells the listeners (last added first) to load the preset, then closes.
    void presetChosen(const juce::String& name) override;

    utility::FlexListBox& getList() { return list; }
    ModernPresetListModel& getListModel() { return *listModel; }

    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;
    void focusGained(FocusChangeType) override;

protected:
    int getMiddleSliceHeight() const override;
    juce::Rectangle<int> placeMiddle(juce::Rectangle<int> slice) const override;

private:
    utility::FlexListBox list;
    std::unique_ptr<ModernPresetListModel> listModel;
    juce::Array<Listener*> listeners;
    std::function<void()> onClose;
};

// The save view: "SAVE MIXER CONFIGURATION", the name field, SAVE and "OR EXPORT MIXER
// CONFIGURATION TO FILE". An export keeps the view open. The view itself takes the keyboard
// focus, so the field shows its hint until the user clicks into it.
class SavePresetComponent : public PresetSheetView, public juce::TextEditor::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void savePresetFile(const juce::File&) {}
        virtual void savePreset(const juce::String&) {}
    };

    static constexpr const char* placeholder = "ENTER MIX NAME HERE";

    SavePresetComponent(const ProductDefinition& definition, const juce::String& currentPresetName);
    ~SavePresetComponent() override;

    void addListener(Listener* listener);
    TextEditorWithPlaceholder& getNameEditor() { return nameEditor; }

    // SAVE: the field's text, refused when empty.
    void save();

    void modifierKeyButtonClicked(ModifierKeyButton*, const juce::ModifierKeys&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;

protected:
    int getMiddleSliceHeight() const override { return 160; }
    juce::Rectangle<int> placeMiddle(juce::Rectangle<int> slice) const override;

private:
    TextEditorWithPlaceholder nameEditor{"Name Editor", placeholder};
    juce::Array<Listener*> listeners;
};

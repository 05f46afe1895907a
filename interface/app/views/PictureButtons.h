#pragma once

#include "views/ModifierKeyButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The buttons with fixed artwork. Each loads its pictures (drawn at twice their size) from the
// program's embedded data, has a fixed size, and paints one picture chosen by its state.

// The pictures of one picture button and the drawing of the chosen one.
class PictureButtonImages
{
public:
    PictureButtonImages(const juce::String& baseName, int count);

    // The picture for a state, numbered from 1 as the artwork is.
    const juce::Image& get(int number) const { return images[(size_t) (number - 1)]; }
    int size() const { return (int) images.size(); }

    void draw(juce::Graphics&, int number, int width, int height) const;

private:
    std::vector<juce::Image> images;
};

// Which picture shows for each state: the four kinds of choice among the buttons.
namespace PictureChoice
{
// Browse, Delete: 2 when over or down, else 1.
int twoImages(bool over, bool down, bool on);
// Large Save: 3 down, else 2 over, else 1.
int threeImages(bool over, bool down, bool on);
// Cancel, Next: off: 3 down, 2 over, else 1; on: 3 over or down, else 4.
int pressedThenOn(bool over, bool down, bool on);
// OK, Update, Radio: off: 2 over or down, else 1; on: 4 over or down, else 3.
int offAndOn(bool over, bool down, bool on);
} // namespace PictureChoice

// A juce::Button drawn with one of its pictures.
class PictureButton : public juce::Button
{
public:
    using Chooser = int (*)(bool over, bool down, bool on);

    // The picture shown in the button's present state.
    int getImageNumber() const;
    int getImageNumber(bool over, bool down) const { return chooser(over, down, getToggleState()); }

protected:
    PictureButton(const juce::String& componentName, const juce::String& artwork, int count, Chooser, int width,
                  int height);
    void paintButton(juce::Graphics&, bool over, bool down) override;

private:
    PictureButtonImages images;
    Chooser chooser;
    int fixedWidth, fixedHeight;
};

class BrowseButton : public PictureButton
{
public:
    BrowseButton();
};

class CancelButton : public PictureButton
{
public:
    CancelButton();
};

class DeleteButton : public PictureButton
{
public:
    DeleteButton();
};

class LargeSaveButton : public PictureButton
{
public:
    LargeSaveButton();
};

class NextButton : public PictureButton
{
public:
    NextButton();
};

class UpdateButton : public PictureButton
{
public:
    UpdateButton();
};

class RadioButton : public PictureButton
{
public:
    RadioButton();
};

// The OK plate reports its clicks with the modifier keys held, as a ModifierKeyButton.
class OkButton : public ModifierKeyButton
{
public:
    OkButton();
    int getImageNumber() const;
    int getImageNumber(bool over, bool down) const { return PictureChoice::offAndOn(over, down, getToggleState()); }

protected:
    void paintButton(juce::Graphics&, bool over, bool down) override;

private:
    PictureButtonImages images;
};

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

// Draws the pictures of the Dravik views. Every picture is drawn at twice its logical size
// (the views draw them at half their pixel size) from the look's palette, with one corner
// radius, one stroke width and light from the top left.
class ArtworkPainter
{
public:
    // The bold face labels the plates; without it the default sans serif is used.
    explicit ArtworkPainter(juce::Typeface::Ptr boldFace);

    // Every PNG picture by its file name.
    std::map<juce::String, juce::Image> paintAll() const;

    // The vector picture of the modern dialogue.
    static juce::String dialogueIconSvg();

    enum class PlateLook
    {
        normal,
        hover,
        pressed,
        on,
        onHover
    };
    juce::Image plate(const juce::String& word, PlateLook look) const;
    juce::Image radioMark(bool on, bool hover) const;
    juce::Image browse(bool hover) const;
    juce::Image deleteCross(bool hover) const;
    juce::Image dialogueBackground() const;
    // The message box background with a title lettered into its band (the firmware panels).
    juce::Image titledDialogueBackground(const juce::String& title) const;
    // The classic preset dialogues: the manager (400 x 600, list well) or the save dialogue
    // (400 x 300, name well), with their headings and captions where the controls leave room.
    juce::Image presetDialogueBackground(bool manager) const;
    // The strips' link button, 35 x 35: a round key with a chain, apart when off, joined when on.
    juce::Image channelLink(bool on, bool hover, bool pressed) const;
    juce::Image headphone() const;

private:
    juce::Font boldFont(float height) const;

    juce::Typeface::Ptr bold;
};

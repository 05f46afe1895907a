#pragma once

#include <juce_graphics/juce_graphics.h>

namespace ecosystem
{
class Cabinet;
}

namespace ecosystemgui
{
class CabinetHandler;
}

namespace ecosystemgui::simulation
{
// Where a cabinet's picture and miked speaker lie on screen, for one side of the cabinet.
// Every cabinet is drawn at 4 screen pixels per centimetre; its pictures are drawn on a
// nominal canvas of 341 x 360 picture pixels, on which the cabinet's floor row and speaker
// points are given. Built on the stack for one computation; the picture comes from the
// shared cabinet picture cache.
//
// The cabinet's values come from files and the store: a geometry whose values would divide
// by zero, scale the picture beyond maximumScaledSide, or put the speaker or floor off the
// canvas is not usable, and the views keep what they showed before.
class CabinetGeometry
{
public:
    static constexpr int canvasWidth = 341;
    static constexpr int canvasHeight = 360;
    static constexpr int maximumScaledSide = 4096;
    // A column belongs to the cabinet where the speaker row's alpha is above this.
    static constexpr int edgeAlpha = 30;
    // The speaker is on the right half when its column is beyond these.
    static constexpr int frontSideThreshold = 175;
    static constexpr int rearSideThreshold = 165;

    CabinetGeometry(CabinetHandler& handler, const ecosystem::Cabinet& cabinet, bool back);

    // The nearest integer, halves away from zero: how every screen value here is rounded.
    static int nearest(double value);

    bool isUsable() const { return usable; }
    const ecosystem::Cabinet& getCabinet() const { return cabinet; }
    bool isBack() const { return back; }
    // Screen pixels per canvas pixel; 0 when not usable.
    double getScale() const { return scale; }
    // The cabinet's picture of this side, shared (nobody draws into it); null when missing.
    const juce::Image& getImage() const { return image; }
    // The picture rescaled to the scaled size (shared as well); null when not usable.
    juce::Image getScaledImage() const;

    // The speaker point of the side, truncated towards zero.
    int getSpeakerX() const { return speakerX; }
    int getSpeakerY() const { return speakerY; }
    // The first column left of the speaker where the cabinet begins on the speaker's row;
    // 0 when there is none or no picture. Scanned once, then kept.
    int getLeftEdge() const;

    int getScaledWidth() const;
    int getScaledHeight() const;
    int getSideThreshold() const { return back ? rearSideThreshold : frontSideThreshold; }
    bool isSpeakerOnRight() const { return speakerX > getSideThreshold(); }
    // Screen distance from the speaker's centre to the nearer side of the cabinet (taken as
    // symmetric on its canvas).
    int getHalfWidthToEdge() const;
    // Screen height of the speaker's centre above the floor line.
    int getSpeakerHeight() const;
    // Where the picture's top-left goes so that the speaker's column and the floor line meet
    // at the anchor.
    juce::Point<int> getTopLeftFor(juce::Point<int> anchor) const;

private:
    CabinetHandler& handler;
    const ecosystem::Cabinet& cabinet;
    const bool back;
    bool usable = false;
    double scale = 0.0;
    int speakerX = 0, speakerY = 0, floorRow = 0;
    juce::Image image;
    mutable int leftEdge = -1;
};
} // namespace ecosystemgui::simulation

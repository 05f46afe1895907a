#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vq
{
// The offer of a newer version of the editor from the product-update feed that the global
// services read: waits for their check (never beyond its time limit), and when the feed lists
// a newer version with a download for this platform asks whether to open its download page
// ("Dialogs/SoftwareUpdate", Yes / No). Message thread; the boxes are modal, centred on the
// parent.
class SoftwareUpdateOffer
{
public:
    enum class Outcome
    {
        noAnswer, // the check did not end within its time limit
        noUpdate, // the check ended; no newer version for this platform (or no feed)
        declined, // offered, answered No
        accepted, // offered, answered Yes: the download page was opened when it is a web page
    };

    explicit SoftwareUpdateOffer(juce::Component* parent) : parent(parent) {}

    // The offer on the check already running (the start-up one).
    Outcome run();
    // A fresh check of the feed, then the offer; when there is nothing to offer an information
    // box says why (up to date, or the feed could not be read).
    Outcome runOnFreshCheck();

private:
    juce::Component* parent;
};
} // namespace vq

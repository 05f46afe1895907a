#pragma once

#include "common/URIInfo.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <list>

namespace ecosystem
{
class Cabinet;
}

namespace ecosystemgui
{
class CabinetHandler;

// The cabinet pictures the cabinet views show, loaded once per cabinet and side and shared:
// a cabinet change makes several views ask for the same front or rear picture at once, and
// each asks again when it is rebuilt. A picture is found by the address the cabinet handler
// gives for it (a local file also by its size and modification time, so a cabinet rewritten
// in place is read again); the rescaled copies a view draws are kept beside it, one per
// size. The few most recently used pictures stay; older ones are dropped. The pictures are
// shared: nobody draws into them. Message thread only.
class CabinetPictureCache : private juce::DeletedAtShutdown
{
public:
    // Pictures and rescaled copies kept at most, together.
    static constexpr size_t capacity = 24;
    // A rescaled copy is refused (a null image) beyond this width or height.
    static constexpr int maximumScaledSide = 4096;

    static CabinetPictureCache& getInstance();

    // The picture of the kind (ecosystem::CabinetImageKind: front, back, thumbnail) of the
    // cabinet as the handler names it; a null image when it cannot be loaded (also kept, so a
    // missing picture is not looked for again until it changes).
    juce::Image getPicture(CabinetHandler& handler, const ecosystem::Cabinet& cabinet, int kind);
    // The same picture rescaled to width x height (high quality); a null image for a missing
    // picture or a size outside 1..maximumScaledSide.
    juce::Image getScaledPicture(CabinetHandler& handler, const ecosystem::Cabinet& cabinet, int kind, int width,
                                 int height);

    // How many pictures were read and decoded since the start (or the last clear).
    int getLoadCount() const { return loads; }
    void clear();

private:
    CabinetPictureCache() = default;
    ~CabinetPictureCache() override;

    struct Entry
    {
        juce::String key;
        int width = 0, height = 0; // 0 x 0: the picture as loaded
        juce::Image image;
    };

    static juce::String keyOf(const common::URIInfo& uri);
    const Entry* find(const juce::String& key, int width, int height);
    const Entry& insert(Entry entry);

    std::list<Entry> entries; // most recently used first
    int loads = 0;
    static inline CabinetPictureCache* instance = nullptr;
};
} // namespace ecosystemgui

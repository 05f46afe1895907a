/*
 * Keeps loaded and rescaled cabinet pictures in one list ordered by last use. getPicture loads an
 * original on a miss, and getScaledPicture draws its copy from that original; both kinds share one
 * capacity.
 */
#include "ecosystemgui/CabinetPictureCache.h"

#include "ecosystem/Cabinet.h"
#include "ecosystemgui/CabinetHandler.h"
#include "gui/BackgroundImage.h"

#include <juce_events/juce_events.h>

namespace ecosystemgui
{
CabinetPictureCache& CabinetPictureCache::getInstance()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (instance == nullptr)
        instance = new CabinetPictureCache();
    return *instance;
}

// JUCE deletes the object at shutdown; clearing the pointer keeps getInstance from returning a
// dead one.
CabinetPictureCache::~CabinetPictureCache()
{
    instance = nullptr;
}

void CabinetPictureCache::clear()
{
    entries.clear();
    loads = 0;
}

// A file of 2048 bytes modified at 1000 ms gets its address, 2048 and 1000 on separate lines. Once
// rewritten it has another key, and the old entry ages out.
juce::String CabinetPictureCache::keyOf(const common::URIInfo& uri)
{
    juce::String key = uri.toString();
    if (uri.getScheme() == "file")
    {
        const auto file = juce::URL(uri.toString()).getLocalFile();
        key << "\n"
            << juce::String(file.getSize()) << "\n"
            << juce::String(file.getLastModificationTime().toMilliseconds());
    }
    return key;
}

const CabinetPictureCache::Entry* CabinetPictureCache::find(const juce::String& key, int width, int height)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
    {
        if (it->width == width && it->height == height && it->key == key)
        {
            // splice relinks the node without copying the picture.
            entries.splice(entries.begin(), entries, it);
            return &entries.front();
        }
    }
    return nullptr;
}

// The new entry goes in front before trimming, so the returned reference stays valid: a 25th entry
// pushes out the least recently used.
const CabinetPictureCache::Entry& CabinetPictureCache::insert(Entry entry)
{
    entries.push_front(std::move(entry));
    while (entries.size() > capacity)
        entries.pop_back();
    return entries.front();
}

juce::Image CabinetPictureCache::getPicture(CabinetHandler& handler, const ecosystem::Cabinet& cabinet, int kind)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto uri = handler.getImageURI(cabinet, kind);
    const auto key = keyOf(uri);
    if (const auto* entry = find(key, 0, 0))
        return entry->image;
    // Counts failed loads too; their null image is stored like a picture.
    ++loads;
    return insert({key, 0, 0, gui::BackgroundImage::loadImage(uri)}).image;
}

juce::Image CabinetPictureCache::getScaledPicture(CabinetHandler& handler, const ecosystem::Cabinet& cabinet, int kind,
                                                  int width, int height)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (width < 1 || height < 1 || width > maximumScaledSide || height > maximumScaledSide)
        return {};
    const auto key = keyOf(handler.getImageURI(cabinet, kind));
    if (const auto* entry = find(key, width, height))
        return entry->image;
    // May insert the original and drop the oldest entry, so no entry pointer is held across this
    // call.
    const auto original = getPicture(handler, cabinet, kind);
    if (!original.isValid())
        return {};
    // A 300 x 200 original asked for at 300 x 200 needs no second entry.
    if (original.getWidth() == width && original.getHeight() == height)
        return original;
    // Drawn into an ARGB picture so that the transparent surroundings of the cabinet stay so.
    juce::Image scaled(juce::Image::ARGB, width, height, true);
    {
        // The inner scope ends the drawing before the picture is stored and shared.
        juce::Graphics g(scaled);
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        g.drawImage(original, juce::Rectangle<float>(0.0f, 0.0f, (float) width, (float) height),
                    juce::RectanglePlacement::stretchToFit);
    }
    return insert({key, width, height, scaled}).image;
}
} // namespace ecosystemgui

/*
 * Looks up built-in files by exact name in a fixed table and turns their bytes into images,
 * drawables or typefaces. The loaders share find(), a linear scan where the first match wins, and
 * pictures go through JUCE's ImageCache, so repeated requests can reuse a decoded image.
 */
#include "views/EmbeddedData.h"

namespace EmbeddedData
{
const File* find(const juce::String& name)
{
    for (int i = 0; i < numFiles; ++i)
        if (name == files[i].name)
            return &files[i];
    return nullptr;
}

juce::Image loadImage(const juce::String& name)
{
    if (auto* f = find(name))
        return juce::ImageCache::getFromMemory(f->data, f->size);
    return {};
}

std::unique_ptr<juce::Drawable> loadDrawable(const juce::String& name)
{
    if (auto* f = find(name))
        return juce::Drawable::createFromImageData(f->data, (size_t) f->size);
    return nullptr;
}

juce::Typeface::Ptr loadTypeface(const juce::String& name)
{
    if (auto* f = find(name))
        return juce::Typeface::createSystemTypefaceFor(f->data, (size_t) f->size);
    return nullptr;
}
} // namespace EmbeddedData

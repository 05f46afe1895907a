#include "gui/FontResource.h"

#include "gui/ResourceLoader.h"

#include <map>

namespace gui
{
namespace
{
// Panels ask for the same screen font many times and decoding a font file is not cheap.
// Freed with JUCE's other shared objects, before the font engine goes.
struct TypefaceCache : private juce::DeletedAtShutdown
{
    ~TypefaceCache() override { clearSingletonInstance(); }
    std::map<juce::String, juce::Typeface::Ptr> typefaces;
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(TypefaceCache)
};
JUCE_IMPLEMENT_SINGLETON(TypefaceCache)
} // namespace

juce::Font loadFontResource(const juce::String& folder, const juce::String& name, float height)
{
    auto& typefaces = TypefaceCache::getInstance()->typefaces;
    const ResourceLoader loader(folder);
    const auto key = folder + "/" + name;
    auto it = typefaces.find(key);
    if (it == typefaces.end())
    {
        const auto data = loader.load(name);
        juce::Typeface::Ptr typeface;
        if (data.getSize() > 0)
            typeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
        it = typefaces.emplace(key, typeface).first;
    }
    return (it->second != nullptr ? juce::Font(it->second) : juce::Font()).withHeight(height);
}
} // namespace gui

#include "gui/ResourceLoader.h"

#include "gui/BoxSeam.h"

#include "common/Logger.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "gui/ResourceLoaderFallbackService.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace gui
{
namespace
{
ResourceLoaderFallbackService* fallbackService()
{
    return common::ServiceRegistry::getInstance().getService<ResourceLoaderFallbackService>(
        ResourceLoaderFallbackService::serviceName);
}

// Lives until JUCE shuts down at the end of the process, so the pictures are released while
// the graphics system still exists.
struct ImageCache : private juce::DeletedAtShutdown
{
    ~ImageCache() override { instance = nullptr; }
    std::map<juce::String, juce::Image> images;
    // The real path each asked-for path resolved to, by store source, fallback service and
    // path: resolving through the fallback folders costs far more than the cache lookup.
    std::map<juce::String, juce::String> realPaths;
    static inline ImageCache* instance = nullptr;
};

ImageCache& imageCacheState()
{
    if (ImageCache::instance == nullptr)
        ImageCache::instance = new ImageCache();
    return *ImageCache::instance;
}

std::map<juce::String, juce::Image>& imageCache()
{
    return imageCacheState().images;
}

// The key of an asked-for path in the remembered real paths; empty (nothing remembered) for
// a store whose source has no path.
juce::String requestKey(const juce::String& path)
{
    const auto source = common::ResourceStore::getInstance().getSourcePath();
    if (source.isEmpty())
        return {};
    return source + "\n" + juce::String::toHexString((juce::pointer_sized_int) fallbackService()) + "\n" + path;
}

void showAsyncWarning(const juce::String& title, const juce::String& message)
{
    // Through the kit's box seam; the message file is a resource too, so the word is fixed.
    boxseam::showAsync(boxicon::warning, title, message, {"OK"}, nullptr, nullptr);
}

ResourceLoader::WarningBox& warningBox()
{
    static ResourceLoader::WarningBox box = showAsyncWarning;
    return box;
}

// The log lines of the loader carry the origin that support staff search for.
void logError(const char* function, int line, const juce::String& message)
{
    common::Logger::getInstance().write(common::Logger::error,
                                        juce::String(function) + "@" + juce::String(line) + ": " + message);
}
} // namespace

ResourceLoader::ResourceLoader(const juce::String& resourceFolder) : folder(resourceFolder) {}

juce::String ResourceLoader::pathOf(const juce::String& name) const
{
    return folder.isEmpty() ? name : folder + "/" + name;
}

juce::MemoryBlock ResourceLoader::load(const juce::String& name) const
{
    const auto path = pathOf(name);
    auto data = common::ResourceStore::getInstance().getResource(path);
    if (data.getSize() > 0)
        return data;
    if (auto* service = fallbackService())
        data = service->load(path);
    if (data.getSize() == 0)
        logError("gui::ResourceLoader::load", 57, "Fail to load resource " + path);
    return data;
}

juce::String ResourceLoader::getRealPath(const juce::String& name) const
{
    const auto path = pathOf(name);
    auto real = common::ResourceStore::getInstance().resolvePath(path);
    if (real.isNotEmpty())
        return real;
    if (auto* service = fallbackService())
        real = service->getRealPath(path);
    if (real.isEmpty())
        logError("gui::ResourceLoader::getRealPath", 34, "Fail to find resource " + path);
    return real;
}

juce::Image ResourceLoader::loadImage(const juce::String& path)
{
    auto& state = imageCacheState();
    auto& cache = state.images;
    // A path asked for before is not resolved again while the store and its fallbacks stay.
    const auto request = requestKey(path);
    if (const auto known = state.realPaths.find(request); request.isNotEmpty() && known != state.realPaths.end())
        if (const auto it = cache.find(known->second); it != cache.end() && it->second.isValid())
            return it->second;

    const ResourceLoader root;
    // A path inside the store is the same for every source: the picture is cached under the
    // source as well, so a store set to other resources never gets another source's picture.
    auto key = root.getRealPath(path);
    if (key.isNotEmpty() && !juce::File::isAbsolutePath(key))
        key = common::ResourceStore::getInstance().getSourcePath() + "\n" + key;
    if (auto it = cache.find(key); it != cache.end() && it->second.isValid())
    {
        if (request.isNotEmpty() && key.isNotEmpty())
            state.realPaths[request] = key;
        return it->second;
    }

    const auto data = root.load(path);
    auto image = data.getSize() > 0 ? juce::ImageFileFormat::loadFrom(data.getData(), data.getSize()) : juce::Image();
    cache[key] = image;
    if (request.isNotEmpty() && key.isNotEmpty() && image.isValid())
        state.realPaths[request] = key;
    return image;
}

int ResourceLoader::getImageCacheSize()
{
    return (int) imageCache().size();
}

void ResourceLoader::clearImageCache()
{
    imageCacheState().images.clear();
    imageCacheState().realPaths.clear();
}

bool ResourceLoader::setUpResourceStore(const juce::String& applicationName)
{
    return common::ResourceStore::getInstance().open(applicationName, []
                                                     { warningBox()("Configuration Error", "Cannot find resources"); });
}

bool ResourceLoader::setUpResourceStore(const juce::File& startFolder, const juce::String& applicationName)
{
    return common::ResourceStore::getInstance().openFrom(
        startFolder, applicationName, [] { warningBox()("Configuration Error", "Cannot find resources"); });
}

ResourceLoader::WarningBox ResourceLoader::setWarningBox(WarningBox box)
{
    auto previous = std::move(warningBox());
    warningBox() = box ? std::move(box) : WarningBox(showAsyncWarning);
    return previous;
}
} // namespace gui

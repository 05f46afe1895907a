/*
 * Picks one source of resources and answers lookups from it. Opening tries the packed file, then a
 * search up through the parent folders, and installs the result through setSource. A lookup copies
 * the shared handler pointer under the lock, checks the path, tries it below the prefix and then
 * as given. The mutex guards the handler, source path and prefix, but not the handler's own work,
 * so calls into one handler can overlap when several threads use the store.
 */
#include "common/ResourceStore.h"

#include "common/CipheredResourceHandler.h"
#include "common/FolderResourceHandler.h"
#include "common/Logger.h"
#include "common/PackedResourceFormat.h"
#include "common/ResourcePath.h"
#include "common/RuntimeEnvironment.h"

namespace common
{
namespace
{
// Returns true when the path must be rejected, so callers can leave at once.
bool refuse(const juce::String& path)
{
    if (isSafeResourcePath(path))
        return false;
    VQ_LOG_WARNING("Refused resource path " + path.quoted());
    return true;
}
} // namespace

ResourceStore& ResourceStore::getInstance()
{
    // Never destroyed: resources may be read by objects that are torn down late.
    static auto* instance = new ResourceStore();
    return *instance;
}

bool ResourceStore::open(const juce::String& applicationName, std::function<void()> failureAction)
{
    return openFrom(RuntimeEnvironment::getExecutableDirectory(), applicationName, std::move(failureAction));
}

bool ResourceStore::openFrom(const juce::File& startFolder, const juce::String& applicationName,
                             std::function<void()> failureAction)
{
    const auto packed = startFolder.getChildFile(PackedResourceFormat::fileName);
    if (packed.existsAsFile())
        return setSource(packed.getFullPathName());

    const auto folder = findResourcesFolder(startFolder, applicationName);
    if (folder != juce::File())
    {
        setSource(folder.getFullPathName());
        return true;
    }

    VQ_LOG_ERROR("No packed resources and no resources folder found from " + startFolder.getFullPathName());
    if (failureAction)
        failureAction();
    return false;
}

juce::File ResourceStore::findResourcesFolder(const juce::File& startFolder, const juce::String& applicationName)
{
    auto usable = [](const juce::File& candidate)
    { return candidate.isDirectory() && !candidate.getChildFile("RecentFilesMenuTemplate.nib").exists(); };

    auto dir = startFolder;
    // The climb ends at a missing folder, at the named development folder or at the top of the
    // file system, and the folder where it ends is not itself searched. Starting from "/a/b", it
    // looks in "/a/b" and "/a" but not in "/".
    while (dir.isDirectory() && dir.getFileName() != "SarnetSuite" && dir.getParentDirectory() != dir)
    {
        for (const auto* name : {"Resources", "resources"})
        {
            const auto candidate = dir.getChildFile(name);
            if (usable(candidate))
                return candidate;
        }
        dir = dir.getParentDirectory();
    }

    if (dir.getFileName() == "SarnetSuite")
    {
        const auto candidate =
            dir.getChildFile("Src").getChildFile("Apps").getChildFile(applicationName).getChildFile("Resources");
        if (candidate.isDirectory())
            return candidate;
    }
    return {};
}

bool ResourceStore::setSource(const juce::String& path)
{
    // A juce::File must be built from an absolute path, so relative ones are turned away before
    // the constructor sees them.
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return false;
    const juce::File target(path);

    std::unique_ptr<ResourceHandler> newHandler;
    if (target.isDirectory())
        newHandler = std::make_unique<FolderResourceHandler>(target.getFullPathName());
    else if (target.existsAsFile() && target.getFileExtension() == ".dat")
        newHandler = std::make_unique<CipheredResourceHandler>(std::make_unique<juce::FileInputStream>(target));
    else
        return false;

    // Opening happens before the lock is taken, so lookups on other threads continue with the old
    // source meanwhile. The new handler is installed even when its open fails, and the old one is
    // then gone.
    const bool opened = newHandler->open();
    std::lock_guard<std::mutex> guard(lock);
    handler = std::move(newHandler);
    sourcePath = target.getFullPathName();
    return opened;
}

void ResourceStore::setHandler(std::unique_ptr<ResourceHandler> newHandler)
{
    std::lock_guard<std::mutex> guard(lock);
    handler = std::move(newHandler);
    // The path described the previous source, so it is cleared under the same lock as the handler
    // changes.
    sourcePath.clear();
}

void ResourceStore::clearSource()
{
    setHandler(nullptr);
}

juce::String ResourceStore::getSourcePath() const
{
    std::lock_guard<std::mutex> guard(lock);
    return sourcePath;
}

void ResourceStore::setPrefix(const juce::String& folder)
{
    std::lock_guard<std::mutex> guard(lock);
    // withPrefix adds the separator itself, so "themes/" is stored as "themes". A prefix of only
    // slashes becomes empty and switches the prefix off.
    prefix = folder.trimCharactersAtEnd("/");
}

juce::String ResourceStore::getPrefix() const
{
    std::lock_guard<std::mutex> guard(lock);
    return prefix;
}

std::shared_ptr<ResourceHandler> ResourceStore::currentHandler() const
{
    std::lock_guard<std::mutex> guard(lock);
    return handler;
}

juce::String ResourceStore::withPrefix(const juce::String& path) const
{
    // getPrefix takes the lock, and the mutex is not recursive, so this must not be called with
    // the lock held. An empty result tells callers that there is no prefixed path to try.
    const auto folder = getPrefix();
    return folder.isEmpty() ? juce::String() : folder + "/" + path;
}

juce::MemoryBlock ResourceStore::getResource(const juce::String& path) const
{
    auto source = currentHandler();
    if (source == nullptr || refuse(path))
        return {};
    const auto prefixed = withPrefix(path);
    // setPrefix does not check its folder, so the joined path is tested again. With prefix "dark",
    // "img/a.png" is tried as "dark/img/a.png" first; an entry without bytes there falls through
    // to the plain path.
    if (prefixed.isNotEmpty() && isSafeResourcePath(prefixed))
    {
        auto data = source->read(prefixed);
        if (data.getSize() > 0)
            return data;
    }
    return source->read(path);
}

juce::String ResourceStore::resolvePath(const juce::String& path) const
{
    auto source = currentHandler();
    if (source == nullptr || refuse(path))
        return {};
    const auto prefixed = withPrefix(path);
    // Here existence alone decides, so a prefixed entry that is empty is still the one reported.
    if (prefixed.isNotEmpty() && isSafeResourcePath(prefixed) && source->exists(prefixed))
        return prefixed;
    return source->exists(path) ? path : juce::String();
}

bool ResourceStore::exists(const juce::String& path) const
{
    return resolvePath(path).isNotEmpty();
}

juce::StringArray ResourceStore::findEntries(const juce::String& pattern) const
{
    auto source = currentHandler();
    if (source == nullptr)
        return {};
    // An empty pattern would be refused and logged as an unsafe path, so it skips the check and
    // goes to the source as it is. The prefix plays no part in this search.
    if (pattern.isNotEmpty() && refuse(pattern))
        return {};
    return source->findEntries(pattern);
}

juce::MD5 ResourceStore::getChecksum() const
{
    auto source = currentHandler();
    // Without a source the result is a default digest, so callers need no null check.
    return source != nullptr ? source->getChecksum() : juce::MD5();
}
} // namespace common

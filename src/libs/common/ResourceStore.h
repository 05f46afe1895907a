#pragma once

#include "common/ResourceHandler.h"

#include <functional>
#include <memory>
#include <mutex>

namespace common
{
// The process-wide owner of the application's read-only resources (images, fonts, XML
// configuration, templates, factory data), reached by relative paths with "/" separators,
// usually through "resource://" URIs. Exactly one source serves them: the packed file
// "resource.dat" beside the executable (an installed program) or a resources folder (a
// development tree). The source is chosen once at start-up by open; before that every
// lookup finds nothing. Paths that could leave the resource root (absolute, or with a ".."
// segment) are refused and logged.
class ResourceStore
{
public:
    static ResourceStore& getInstance();

    ResourceStore(const ResourceStore&) = delete;
    ResourceStore& operator=(const ResourceStore&) = delete;

    // Chooses the source from the running executable's folder; see openFrom.
    bool open(const juce::String& applicationName, std::function<void()> failureAction);

    // Chooses the source starting from a folder:
    // 1. folder/"resource.dat" when it is a file (failureAction is then never run, even
    //    when the file turns out to be unreadable);
    // 2. otherwise the nearest "Resources" or "resources" folder in the folder or one of
    //    its parents (a macOS bundle's "Resources", recognised by its
    //    "RecentFilesMenuTemplate.nib", is passed over); the search stops at a folder named
    //    "SarnetSuite", whose development layout Src/Apps/<applicationName>/Resources is
    //    used instead. The repository's top-level "resources" folder is found this way from
    //    any build folder inside the repository.
    // 3. When nothing is found, runs failureAction (when set) and returns false.
    bool openFrom(const juce::File& startFolder, const juce::String& applicationName,
                  std::function<void()> failureAction);

    // The resources folder that openFrom would choose after finding no packed file, or a
    // default juce::File when there is none.
    static juce::File findResourcesFolder(const juce::File& startFolder, const juce::String& applicationName);

    // Installs a folder, or a file whose extension is ".dat", as the source; returns what
    // its open answered. Anything else returns false and keeps the current source.
    bool setSource(const juce::String& path);
    // Installs a handler that is already open (a source built another way, or a test's).
    void setHandler(std::unique_ptr<ResourceHandler> handler);
    // Drops the source: every lookup finds nothing again.
    void clearSource();
    // The path that setSource was given last, empty for none or another kind of handler.
    juce::String getSourcePath() const;

    // Entries are first looked for below this folder of the source when it is set
    // ("" for none), then at their own path.
    void setPrefix(const juce::String& folder);
    juce::String getPrefix() const;

    // The entry's bytes; empty when it is missing, empty or refused.
    juce::MemoryBlock getResource(const juce::String& path) const;
    // The path under which the source holds the entry (with the prefix when found there),
    // or empty when there is none.
    juce::String resolvePath(const juce::String& path) const;
    bool exists(const juce::String& path) const;
    // Entry paths matching a pattern such as "templates/*.xml" (rules of the source).
    juce::StringArray findEntries(const juce::String& pattern) const;
    juce::MD5 getChecksum() const;

private:
    ResourceStore() = default;

    std::shared_ptr<ResourceHandler> currentHandler() const;
    juce::String withPrefix(const juce::String& path) const;

    // Lookups take a reference to the handler under the lock and use it outside, so a
    // source replaced meanwhile stays alive until they are done.
    mutable std::mutex lock;
    std::shared_ptr<ResourceHandler> handler;
    juce::String sourcePath;
    juce::String prefix;
};
} // namespace common

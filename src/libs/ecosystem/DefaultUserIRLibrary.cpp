/*
 * Scans a folder tree for audio files on a background thread and hands out the result as a flat
 * list and as a tree. A rescan discards the present result, stops an earlier scan and starts a new
 * one; the first getter called afterwards waits for it and keeps what it returns. The flat list
 * points into the tree, so the two are built, kept and dropped together. Without an explicit
 * folder the library follows the impulses directory of the runtime environment and rescans when
 * that changes.
 */
#include "ecosystem/DefaultUserIRLibrary.h"

#include <algorithm>

namespace ecosystem
{
namespace
{
// The direct entries of one kind, sorted by name (code point order, listing order kept for
// equal names). Linked folders are left out.
std::vector<juce::File> listEntries(const juce::File& directory, int kind, const std::atomic<bool>& stop)
{
    std::vector<juce::File> entries;
    for (const auto& entry : juce::RangedDirectoryIterator(directory, false, "*", kind))
    {
        if (stop.load())
            break;
        const auto file = entry.getFile();
        // Following linked folders could lead back to a parent and make the recursion endless.
        if (kind == juce::File::findDirectories && file.isSymbolicLink())
            continue;
        entries.push_back(file);
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const juce::File& a, const juce::File& b)
                     { return a.getFileName().compare(b.getFileName()) < 0; });
    return entries;
}

void scanInto(const juce::File& directory, UserIRFolder& node, DefaultUserIRLibrary::Data& data,
              const std::atomic<bool>& stop)
{
    const auto& extensions = DefaultUserIRLibrary::getExtensions();
    // Subfolders are visited before the folder's own files, so the flat list is depth first: with
    // "a/x.wav" and "b.wav" in the root, x.wav comes first.
    for (const auto& sub : listEntries(directory, juce::File::findDirectories, stop))
    {
        if (stop.load())
            return;
        scanInto(sub, node.getChild(sub.getFileName()), data, stop);
    }
    for (const auto& file : listEntries(directory, juce::File::findFiles, stop))
    {
        const auto name = file.getFileName();
        // The last dot counts and stays part of the extension, so "take.1.wav" gives ".wav". A
        // name without a dot is skipped.
        const int dot = name.lastIndexOfChar('.');
        if (dot < 0 || extensions.count(name.substring(dot)) == 0)
            continue;
        data.files.push_back(&node.addFile(file));
    }
}
} // namespace

const std::set<juce::String>& DefaultUserIRLibrary::getExtensions()
{
    static const std::set<juce::String> extensions{".wav", ".bwf", ".aiff", ".aif", ".flac", ".ogg",
                                                   ".mp3", ".wmv", ".asf",  ".wm",  ".wma",  ".kvu"};
    return extensions;
}

DefaultUserIRLibrary::DefaultUserIRLibrary(const juce::String& folderPath)
{
    // Makes the static set before this object is complete. A library with static lifetime is then
    // destroyed before the set, which its scan may still be using.
    getExtensions();
    if (folderPath.isNotEmpty())
        setFolder(folderPath);
    else
    {
        auto& environment = common::RuntimeEnvironment::getInstance();
        setFolder(environment.getImpulsesDirectory().getFullPathName());
        environmentObserver = std::make_unique<common::ObserverFunction<common::RuntimeEnvironment::ChangedEvent>>(
            environment.getChangedSubject(),
            [this](const common::RuntimeEnvironment::ChangedEvent& event) { onEnvironmentChanged(event); });
    }
    rescan();
}

DefaultUserIRLibrary::~DefaultUserIRLibrary()
{
    // The observer goes first so that no change event can start another scan during destruction.
    // The wait comes last and is needed because the scan reads stopFlag, a member of this object.
    environmentObserver.reset();
    current.reset();
    dropPendingScan();
}

void DefaultUserIRLibrary::dropPendingScan()
{
    if (!pendingScan.valid())
        return;
    stopFlag = true;
    // The flag may be lowered only after the scan has ended, or the scan could miss it and run to
    // its end. The partial result is thrown away with the future.
    pendingScan.wait();
    pendingScan = {};
    stopFlag = false;
}

void DefaultUserIRLibrary::setFolder(const juce::String& folderPath)
{
    std::lock_guard<std::mutex> guard(folderLock);
    folder = folderPath;
}

juce::String DefaultUserIRLibrary::getFolder() const
{
    std::lock_guard<std::mutex> guard(folderLock);
    return folder;
}

void DefaultUserIRLibrary::rescan()
{
    // From here on, references obtained earlier from getFiles and getRootFolder are invalid.
    current.reset();
    // An earlier scan's result would be replaced anyway: ask it to end now.
    dropPendingScan();
    // The path is copied on the calling thread, so a later setFolder does not affect a running
    // scan. The async policy makes it start on a thread of its own instead of waiting for the
    // first get.
    pendingScan = std::async(std::launch::async, [path = getFolder(), this] { return scan(path, stopFlag); });
}

void DefaultUserIRLibrary::onEnvironmentChanged(const common::RuntimeEnvironment::ChangedEvent&)
{
    setFolder(common::RuntimeEnvironment::getInstance().getImpulsesDirectory().getFullPathName());
    rescan();
}

void DefaultUserIRLibrary::takeResult()
{
    if (pendingScan.valid())
    {
        // Blocks until the scan is done. get also leaves the future invalid, so later calls skip
        // this block and reuse the stored result.
        auto result = pendingScan.get();
        current = std::move(result);
    }
    if (current == nullptr)
    {
        // With no scan result there is still an empty tree named after the folder, so the getters
        // can dereference current without a check.
        current = std::make_unique<Data>();
        current->root = std::make_unique<UserIRFolder>(juce::File(getFolder()).getFileName());
    }
}

const std::vector<const juce::File*>& DefaultUserIRLibrary::getFiles()
{
    takeResult();
    return current->files;
}

const UserIRFolder& DefaultUserIRLibrary::getRootFolder()
{
    takeResult();
    return *current->root;
}

std::unique_ptr<DefaultUserIRLibrary::Data> DefaultUserIRLibrary::scan(const juce::String& folderPath,
                                                                       const std::atomic<bool>& stop)
{
    auto data = std::make_unique<Data>();
    // juce::File expects an absolute path, so a relative one is replaced by an empty File and
    // yields a root without entries.
    const juce::File directory = juce::File::isAbsolutePath(folderPath) ? juce::File(folderPath) : juce::File();
    data->root = std::make_unique<UserIRFolder>(directory.getFileName());
    if (folderPath.isEmpty() || directory == juce::File())
        return data;
    scanInto(directory, *data->root, *data, stop);
    return data;
}
} // namespace ecosystem

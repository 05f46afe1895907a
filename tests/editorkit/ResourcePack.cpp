/*
 * Makes a test's own copy of the build's resources and breaks chosen entries in it. leaveOut() and
 * damage() just collect paths that install() applies to the copy, so they have to be called before
 * it.
 */
#include "ResourcePack.h"

#include "common/ResourceStore.h"

namespace editortest
{
juce::File ResourcePack::buildResources()
{
    return juce::File(VQ_BUILD_RESOURCES_DIR);
}

ResourcePack::ResourcePack(const juce::File& target)
    : folder(target), previousSource(common::ResourceStore::getInstance().getSourcePath())
{
}

ResourcePack::~ResourcePack()
{
    auto& store = common::ResourceStore::getInstance();
    store.setPrefix({});
    // With no earlier source, or one that cannot be set again, the store is cleared.
    if (previousSource.isEmpty() || !store.setSource(previousSource))
        store.clearSource();
}

ResourcePack& ResourcePack::leaveOut(const juce::String& path)
{
    leftOut.add(path);
    return *this;
}

ResourcePack& ResourcePack::damage(const juce::String& path)
{
    damaged.add(path);
    return *this;
}

bool ResourcePack::install()
{
    if (!buildResources().isDirectory() || !buildResources().copyDirectoryTo(folder))
        return false;
    for (const auto& path : leftOut)
        folder.getChildFile(path).deleteRecursively();
    // Damaging comes last, so a path in both lists ends as a damaged file.
    for (const auto& path : damaged)
        folder.getChildFile(path).replaceWithText("<damaged");
    return true;
}
} // namespace editortest

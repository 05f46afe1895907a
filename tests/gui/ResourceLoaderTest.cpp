/*
 * Checks how a resource name becomes a real path, bytes or a decoded picture. A path is looked up
 * in the store first and then, if a fallback service is registered, among the candidate paths its
 * strategies build. Pictures go through a cache that is shared by the whole program and outlives a
 * single test, so tests compare its size with an earlier reading or clear it. The tests fill a
 * ScopedResources folder and register the fallbacks they need before they load anything.
 */
#include "GuiTestSupport.h"
#include "support/LogCapture.h"

#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/FolderForTypeFallbackStrategy.h"
#include "gui/ResourceLoader.h"

#include <gtest/gtest.h>

using guitest::ScopedResources;

namespace
{
const juce::String fonts = "ui/default/common/fonts";
const juce::String images = "ui/default/common/images";

// The start-up configuration of the application: fonts, then images.
void registerFallbacks()
{
    auto* service = gui::DefaultResourceLoaderFallbackService::registerDefault();
    // The service is looked up by its name, as the text must match the one used at registration. A
    // failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_EQ(common::ServiceRegistry::getInstance().getService<gui::ResourceLoaderFallbackService>(
                  "gui::ResourceLoaderFallbackService"),
              service);
}

// The block leaves out the terminating zero, so it equals the content of a file holding just this
// text.
juce::MemoryBlock bytes(const char* text)
{
    return juce::MemoryBlock(text, strlen(text));
}
} // namespace

TEST(FolderForTypeFallbackStrategy, AcceptsItsExtensionsExactly)
{
    gui::FolderForTypeFallbackStrategy strategy(images, {"png", "jpeg", "jpg"});
    // The extension is what follows the last dot of the file name, compared with case. "a.png.txt"
    // therefore counts as txt, the dot in "dir.png/file" belongs to the folder, and ".png" is
    // accepted although nothing stands before the dot.
    const std::pair<const char*, bool> table[] = {
        {"a.png", true},        {"a/b/c.jpg", true}, {"a.jpeg", true},     {"a.PNG", false},
        {"a", false},           {"a.gif", false},    {"a.png.txt", false}, {"dir.png/file", false},
        {"my.dir/file", false}, {".png", true},      {"a.", false},
    };
    for (const auto& [path, accepted] : table)
        EXPECT_EQ(strategy.accepts(path), accepted) << path;
}

TEST(FolderForTypeFallbackStrategy, CandidatesLongestFirst)
{
    gui::FolderForTypeFallbackStrategy strategy("shared", {"png"});
    // Each step drops the folder nearest to the file: "a/b/c.png" loses b, then a. An empty part
    // between slashes counts as a folder, so "a//c.png" has three candidates, and the double slash
    // goes with the first step.
    const std::pair<const char*, juce::StringArray> table[] = {
        {"c.png", {"shared/c.png"}},
        {"a/c.png", {"shared/a/c.png", "shared/c.png"}},
        {"a/b/c.png", {"shared/a/b/c.png", "shared/a/c.png", "shared/c.png"}},
        {"/a/c.png", {"shared//a/c.png", "shared//c.png", "shared/c.png"}},
        {"a//c.png", {"shared/a//c.png", "shared/a/c.png", "shared/c.png"}},
        {"a/b/c.txt", {"a/b/c.txt"}}, // not accepted: the path itself
    };
    for (const auto& [path, candidates] : table)
        EXPECT_EQ(strategy.getCandidatePaths(path), candidates) << path;
}

TEST(ResourceLoader, StoreFirstThenTheFirstCandidateFound)
{
    ScopedResources resources;
    registerFallbacks();
    // Several names exist in more than one place with different content, so the bytes that come
    // back tell which place was read.
    resources.addBytes("panel/own.png", bytes("own"));
    resources.addBytes(images + "/own.png", bytes("shared own"));
    resources.addBytes(images + "/panel/deep.png", bytes("panel deep"));
    resources.addBytes(images + "/deep.png", bytes("shared deep"));
    resources.addBytes(images + "/only.png", bytes("shared only"));
    resources.addBytes(fonts + "/futura_lt_medium.ttf", bytes("font"));

    // In the third row, "only.png" from "panel/sub" is looked for in the panel/sub and panel
    // folders below the shared images before it is found in the images folder itself. The font
    // rows are found below the fonts folder, whether or not a folder is given.
    const struct
    {
        const char* folder;
        const char* name;
        const char* content;
        juce::String realPath;
    } table[] = {
        {"panel", "own.png", "own", "panel/own.png"},
        {"panel", "deep.png", "panel deep", images + "/panel/deep.png"},
        {"panel/sub", "only.png", "shared only", images + "/only.png"},
        {"", "futura_lt_medium.ttf", "font", fonts + "/futura_lt_medium.ttf"},
        {"panel", "futura_lt_medium.ttf", "font", fonts + "/futura_lt_medium.ttf"},
    };
    for (const auto& row : table)
    {
        testsupport::LogCapture log;
        gui::ResourceLoader loader(row.folder);
        EXPECT_EQ(loader.load(row.name), bytes(row.content)) << row.name;
        EXPECT_EQ(loader.getRealPath(row.name), row.realPath) << row.name;
        // A resource found through a fallback is no failure, so the missed lookups on the way must
        // not be logged as one.
        EXPECT_FALSE(log.text().contains("Fail to")) << row.name;
    }
}

TEST(ResourceLoader, MissingResourcesAreLoggedWithOrWithoutFallbacks)
{
    ScopedResources resources;
    // This file and the next do exist among the shared images, but the strategies refuse a capital
    // extension and a missing one. All three names therefore fail even with the service
    // registered.
    resources.addBytes(images + "/x.PNG", bytes("capitals"));
    resources.addBytes(images + "/noext", bytes("no extension"));
    for (bool withService : {false, true})
    {
        // Each pass gets its own scope, so the first one runs without a fallback service.
        common::ScopedServiceScope scope;
        if (withService)
            registerFallbacks();
        // Declared as juce::String so that "panel/" + name below joins text; two plain character
        // pointers could not be added.
        for (const juce::String name : {"x.PNG", "noext", "missing.png"})
        {
            testsupport::LogCapture log;
            gui::ResourceLoader loader("panel");
            // A missing resource gives an empty block and an empty path, so callers have to test
            // the size or the text.
            EXPECT_EQ(loader.load(name).getSize(), 0u) << name;
            EXPECT_EQ(loader.getRealPath(name), juce::String()) << name;
            const auto& text = log.text();
            EXPECT_EQ(guitest::countLogLines(text, "gui::ResourceLoader::load", "Fail to load resource panel/" + name),
                      1)
                << text;
            EXPECT_EQ(
                guitest::countLogLines(text, "gui::ResourceLoader::getRealPath", "Fail to find resource panel/" + name),
                1)
                << text;
        }
    }
}

TEST(ResourceLoader, DecodesEachRealPathOnce)
{
    ScopedResources resources;
    registerFallbacks();
    resources.addPng(images + "/led.png", 4, 3, juce::Colours::red);
    resources.addPng("panel/own.png", 5, 5, juce::Colours::blue);

    // Earlier tests may have left pictures in the cache, so only the growth is checked.
    const int before = gui::ResourceLoader::getImageCacheSize();
    const auto direct = gui::ResourceLoader::loadImage(images + "/led.png");
    const auto throughFallback = gui::ResourceLoader::loadImage("panel/led.png");
    const auto again = gui::ResourceLoader::loadImage("other/led.png");
    const auto own = gui::ResourceLoader::loadImage("panel/own.png");
    ASSERT_TRUE(direct.isValid());
    EXPECT_EQ(direct.getWidth(), 4);
    EXPECT_EQ(direct.getPixelAt(1, 1), juce::Colours::red);
    // The same shared picture, not a copy.
    EXPECT_EQ(throughFallback.getPixelData(), direct.getPixelData());
    // Two different requested paths lead to the same real path, images/led.png, and so share one
    // decoded picture.
    EXPECT_EQ(again.getPixelData(), direct.getPixelData());
    EXPECT_NE(own.getPixelData(), direct.getPixelData());
    // Four requests but two real paths, led.png and own.png, hence two new entries.
    EXPECT_EQ(gui::ResourceLoader::getImageCacheSize(), before + 2);
}

// The default fallbacks, counting the paths they are asked to resolve.
struct CountingFallbacks : gui::DefaultResourceLoaderFallbackService
{
    CountingFallbacks()
    {
        // The list is spelled out as a StringArray because a bare braced list cannot be passed on
        // through a template function.
        addStrategy<gui::FolderForTypeFallbackStrategy>(images, juce::StringArray{"png"});
        // Registers this very object, which is a local variable of the test, so the registry must
        // not delete it and must not be asked for it after the test.
        common::ServiceRegistry::getInstance().registerService<gui::ResourceLoaderFallbackService>(serviceName, this,
                                                                                                   false);
    }
    juce::String getRealPath(const juce::String& path) override
    {
        // Counts only requests that reach the service; a path answered from memory leaves the
        // number unchanged.
        ++resolved;
        return gui::DefaultResourceLoaderFallbackService::getRealPath(path);
    }
    int resolved = 0;
};

TEST(ResourceLoader, RemembersResolvedPathsUntilTheCacheIsCleared)
{
    ScopedResources resources;
    CountingFallbacks fallbacks;
    resources.addPng(images + "/knob.png", 4, 4, juce::Colours::red);

    const auto first = gui::ResourceLoader::loadImage("panel/knob.png");
    ASSERT_TRUE(first.isValid());
    // How often the service is asked during a first search is left open. The test only needs at
    // least one call here and none later.
    const int afterFirst = fallbacks.resolved;
    EXPECT_GE(afterFirst, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(gui::ResourceLoader::loadImage("panel/knob.png").getPixelData(), first.getPixelData());
    EXPECT_EQ(fallbacks.resolved, afterFirst); // found again without a search

    // A picture placed later where the search looks first is seen once the cache is cleared.
    resources.addPng("panel/knob.png", 6, 6, juce::Colours::green);
    // The old picture, 4 pixels wide, is still served although the store now has a nearer one:
    // remembered paths are not checked against the disk again.
    EXPECT_EQ(gui::ResourceLoader::loadImage("panel/knob.png").getWidth(), 4);
    gui::ResourceLoader::clearImageCache();
    EXPECT_EQ(gui::ResourceLoader::loadImage("panel/knob.png").getWidth(), 6);
}

// Both rounds ask for the same relative path, so a cache that ignored the change of store would
// give the first picture, 3 pixels wide, in the second round too.
TEST(ResourceLoader, AStoreSetToOtherResourcesGetsItsOwnPicturesAtTheSamePaths)
{
    int widths[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        ScopedResources resources; // a new folder each time
        resources.addPng("panel/rack.png", 3 + i, 3, juce::Colours::red);
        widths[i] = gui::ResourceLoader::loadImage("panel/rack.png").getWidth();
    }
    EXPECT_EQ(widths[0], 3);
    EXPECT_EQ(widths[1], 4);
}

TEST(ResourceLoader, MissingOrUndecodablePicturesAreNullAndNotServedFromTheCache)
{
    ScopedResources resources;
    resources.addBytes("panel/broken.png", bytes("not a picture"));
    // The file is found but cannot be decoded, which gives a null picture just as a missing file
    // does.
    EXPECT_FALSE(gui::ResourceLoader::loadImage("panel/broken.png").isValid());
    {
        testsupport::LogCapture log;
        EXPECT_FALSE(gui::ResourceLoader::loadImage("panel/missing.png").isValid());
        // One request for a missing picture leaves two lines, one from the search for the path and
        // one from the load, each exactly once.
        EXPECT_EQ(guitest::countLines(log.text(), "Fail to find resource panel/missing.png"), 1);
        EXPECT_EQ(guitest::countLines(log.text(), "Fail to load resource panel/missing.png"), 1);
    }
    // Mended on disk: the next request decodes again.
    resources.file("panel/broken.png").deleteFile();
    resources.addPng("panel/broken.png", 2, 2, juce::Colours::green);
    // Had the failed attempt been stored, this would still be null.
    EXPECT_TRUE(gui::ResourceLoader::loadImage("panel/broken.png").isValid());
}

TEST(ResourceLoader, MissingResourcesShowOneWarningThroughTheBox)
{
    testsupport::TempFolder empty; // no resources in it nor above it
    ScopedResources keepStore;
    std::vector<std::pair<juce::String, juce::String>> shown;
    // The replacement writes to a local variable of this test, so the previous box has to be put
    // back at the end; a later warning would otherwise write to a destroyed vector.
    auto previous = gui::ResourceLoader::setWarningBox([&](const juce::String& t, const juce::String& m)
                                                       { shown.emplace_back(t, m); });

    EXPECT_FALSE(gui::ResourceLoader::setUpResourceStore(empty.get(), "remote"));
    // An ASSERT, because the next lines read the first element.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Configuration Error");
    EXPECT_EQ(shown[0].second, "Cannot find resources");

    shown.clear();
    // The resources folder lies beside app/bin, not in it, so the search has to climb from the
    // starting folder to its parent. An empty folder is enough to be accepted.
    auto withResources = empty.file("app/resources");
    ASSERT_TRUE(withResources.createDirectory());
    ASSERT_TRUE(empty.file("app/bin").createDirectory());
    EXPECT_TRUE(gui::ResourceLoader::setUpResourceStore(empty.file("app/bin"), "remote"));
    EXPECT_TRUE(shown.empty());

    gui::ResourceLoader::setWarningBox(previous);
}

// Where a cabinet's picture and speaker lie on screen, how far a cabinet's values from files
// and the store may go, and the shared cabinet pictures: one load per cabinet and side.
#include "CabinetViewFixtures.h"

#include "ecosystemgui/CabinetPictureCache.h"
#include "ecosystemgui/simulation/CabinetGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using cabinetviewtest::CabinetValues;
using cabinetviewtest::ScriptedCabinetHandler;
using ecosystemgui::CabinetPictureCache;
using ecosystemgui::simulation::CabinetGeometry;

// The picture cache is one instance for the whole process, so what one test loads would still be
// there for the next. The tests below count loads from zero, which holds only because the cache is
// emptied, and its count with it, before the test body runs. The handler is new for each test.
class CabinetGeometryTest : public ::testing::Test
{
protected:
    void SetUp() override { CabinetPictureCache::getInstance().clear(); }
    ScriptedCabinetHandler handler;
};

TEST_F(CabinetGeometryTest, PlacesThePictureAndSpeakerAtFourPixelsPerCentimetre)
{
    // The scale is centimetres times four over the height in pixels: 76 x 4 / 304 = 1, and 38 x 4
    // / 304 = 0.5 for the second cabinet. The drawing canvas is 341 x 360 pixels, and the sizes
    // below are that canvas times the scale.
    CabinetValues v; // 76 cm on 304 pixels: scale 1
    // Fractions are cut off, not rounded: 120.75 gives column 120 and 200.9 gives row 200.
    v.front = {120.75f, 200.9f};
    auto* onePerPixel = handler.add(v);
    v.name = "Half";
    v.heightInCm = 38; // scale 0.5
    auto* half = handler.add(v);

    const CabinetGeometry a(handler, *onePerPixel, false);
    ASSERT_TRUE(a.isUsable());
    EXPECT_DOUBLE_EQ(a.getScale(), 1.0);
    EXPECT_EQ(a.getSpeakerX(), 120);
    EXPECT_EQ(a.getSpeakerY(), 200);
    EXPECT_EQ(a.getScaledWidth(), 341);
    EXPECT_EQ(a.getScaledHeight(), 360);
    // The left edge comes from the picture's pixels and not from a stored value: the drawn box
    // begins 40 pixels in.
    EXPECT_EQ(a.getLeftEdge(), 40);
    EXPECT_FALSE(a.isSpeakerOnRight());
    EXPECT_EQ(a.getHalfWidthToEdge(), 80); // 120 - 40
    EXPECT_EQ(a.getSpeakerHeight(), 140);  // 340 - 200
    // The given point is where the speaker's column meets the floor line. The corner is therefore
    // 550 - 120 = 430 and 530 - 340 = 190, with 340 being the floor's offset in the canvas.
    EXPECT_EQ(a.getTopLeftFor({550, 530}), juce::Point<int>(430, 190));

    const CabinetGeometry b(handler, *half, false);
    ASSERT_TRUE(b.isUsable());
    EXPECT_DOUBLE_EQ(b.getScale(), 0.5);
    EXPECT_EQ(b.getScaledWidth(), 171); // 170.5 to the nearest
    EXPECT_EQ(b.getScaledHeight(), 180);
    // Distances taken from the cabinet shrink with the scale: 80 x 0.5 = 40 here, 140 x 0.5 = 70
    // for the speaker's height, and 550 - 120 x 0.5 = 490 for the corner.
    EXPECT_EQ(b.getHalfWidthToEdge(), 40);
    EXPECT_EQ(b.getSpeakerHeight(), 70);
    EXPECT_EQ(b.getTopLeftFor({550, 530}), juce::Point<int>(490, 360));
    // The image must have the very size the geometry reports, including the rounding up of 170.5,
    // or a component laid out from those numbers would not fit its picture.
    const auto scaled = b.getScaledImage();
    EXPECT_EQ(scaled.getWidth(), 171);
    EXPECT_EQ(scaled.getHeight(), 180);
}

TEST_F(CabinetGeometryTest, TheSpeakerSideFollowsTheThresholdsOfTheFrontAndRearViews)
{
    // The speaker counts as right only when its whole column is greater than the threshold, so
    // 175.9 is cut to 175 and stays left while 176 is right. On the left the half width is column
    // minus 40, 175 - 40 = 135. On the right it is measured to the other edge, 341 - 40 - 176 =
    // 125.
    struct Case
    {
        float speakerX;
        bool back;
        bool right;
        int halfWidth; // with the box 40 pixels in from each edge, at scale 1
    } cases[] = {
        {175.0f, false, false, 135}, {175.9f, false, false, 135}, {176.0f, false, true, 125},
        {165.0f, true, false, 125},  {166.0f, true, true, 135},   {170.0f, true, true, 131},
    };
    for (const auto& c : cases)
    {
        CabinetValues v;
        v.name = "At " + juce::String(c.speakerX) + (c.back ? " rear" : " front");
        // Both sides get the same speaker position, so only the threshold for the viewed side can
        // change the result between front and rear.
        v.front = v.back = {c.speakerX, 200.0f};
        const CabinetGeometry g(handler, *handler.add(v), c.back);
        ASSERT_TRUE(g.isUsable());
        EXPECT_EQ(g.getSideThreshold(), c.back ? 165 : 175);
        EXPECT_EQ(g.isSpeakerOnRight(), c.right) << v.name;
        EXPECT_EQ(g.getHalfWidthToEdge(), c.halfWidth) << v.name;
    }
}

TEST_F(CabinetGeometryTest, TheLeftEdgeIsScannedOnTheSpeakerRowInsideThePicture)
{
    // The answer is in canvas pixels whatever the picture's own resolution, so a picture twice as
    // large still gives 40. An edge beyond the speaker does not count: with a margin of 130 and
    // the speaker at 120 the result is 0, the same as with no picture. The last case puts the
    // speaker in column 340, the last one of the canvas, where the scan must stay inside the row.
    struct Case
    {
        const char* name;
        int margin, pictureWidth, pictureHeight;
        bool pictures;
        float speakerX;
        int leftEdge;
    } cases[] = {
        {"nominal", 40, 341, 360, true, 120.0f, 40},
        {"twice as large", 40, 682, 720, true, 120.0f, 40},
        {"smaller than the canvas", 40, 170, 180, true, 120.0f, 41}, // its column 20 starts at 41.1
        {"speaker left of the box", 130, 341, 360, true, 120.0f, 0},
        {"no picture", 40, 341, 360, false, 120.0f, 0},
        {"speaker at the last column", 0, 341, 360, true, 340.9f, 0},
    };
    for (const auto& c : cases)
    {
        CabinetValues v;
        v.name = c.name;
        v.margin = c.margin;
        v.pictureWidth = c.pictureWidth;
        v.pictureHeight = c.pictureHeight;
        v.pictures = c.pictures;
        v.front = {c.speakerX, 200.0f};
        const CabinetGeometry g(handler, *handler.add(v), false);
        ASSERT_TRUE(g.isUsable()) << c.name;
        EXPECT_EQ(g.getLeftEdge(), c.leftEdge) << c.name;
        // Asking a second time must give the same answer as the first scan.
        EXPECT_EQ(g.getLeftEdge(), c.leftEdge) << c.name << " (kept)";
    }
}

TEST_F(CabinetGeometryTest, ValuesThatWouldDivideByZeroOrLeaveTheCanvasMakeItUnusable)
{
    // Comparisons with a NaN are false, so a check written as "reject if below or above" would let
    // it through. The range has to be tested as something the value must satisfy.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int heightInCm, heightInPx, yOffset;
        juce::Point<float> front;
        bool usable;
    } cases[] = {
        {"sane", 76, 304, 340, {120.0f, 200.0f}, true},
        {"height in pixels 0", 76, 0, 340, {120.0f, 200.0f}, false},
        {"negative height in pixels", 76, -304, 340, {120.0f, 200.0f}, false},
        {"height in centimetres 0", 0, 304, 340, {120.0f, 200.0f}, false},
        {"a picture beyond 4096 pixels", 3000, 100, 340, {120.0f, 200.0f}, false},
        {"at 4096 pixels", 4096, 1440, 340, {120.0f, 200.0f}, true}, // 360 x 11.38 = 4096
        {"a picture smaller than a pixel", 1, 10000, 340, {120.0f, 200.0f}, false},
        {"speaker right of the canvas", 76, 304, 340, {341.0f, 200.0f}, false},
        {"speaker left of the canvas", 76, 304, 340, {-0.5f, 200.0f}, false},
        {"speaker below the canvas", 76, 304, 340, {120.0f, 360.0f}, false},
        {"speaker not a number", 76, 304, 340, {nan, 200.0f}, false},
        {"floor below the canvas", 76, 304, 361, {120.0f, 200.0f}, false},
        {"floor above the canvas", 76, 304, -1, {120.0f, 200.0f}, false},
    };
    for (const auto& c : cases)
    {
        CabinetValues v;
        v.name = c.name;
        v.heightInCm = c.heightInCm;
        v.heightInPx = c.heightInPx;
        // The cabinet is first added with a floor and a speaker inside the canvas. The case's raw
        // values are then set straight on its parameters, so the geometry meets them unfiltered.
        // The two heights go through the handler as they are.
        v.yOffset = juce::jlimit(0, 360, c.yOffset);
        v.front = {120.0f, 200.0f};
        auto* cabinet = handler.add(v);
        cabinet->yOffset.setValue(c.yOffset);
        cabinet->micPosition.setValue(c.front);
        const CabinetGeometry g(handler, *cabinet, false);
        EXPECT_EQ(g.isUsable(), c.usable) << c.name;
        // An unusable geometry answers with zeros and an invalid image, so a caller that skips the
        // check draws nothing instead of dividing by a bad value.
        if (!c.usable)
        {
            EXPECT_EQ(g.getScale(), 0.0) << c.name;
            EXPECT_EQ(g.getScaledWidth(), 0) << c.name;
            EXPECT_EQ(g.getLeftEdge(), 0) << c.name;
            EXPECT_FALSE(g.getScaledImage().isValid()) << c.name;
        }
    }
}

TEST_F(CabinetGeometryTest, EachPictureIsLoadedOncePerCabinetAndSideAndShared)
{
    auto& cache = CabinetPictureCache::getInstance();
    CabinetValues v;
    auto* first = handler.add(v);
    v.name = "Second";
    auto* second = handler.add(v);

    const CabinetGeometry a(handler, *first, false);
    const CabinetGeometry b(handler, *first, false);
    // The second geometry for the same cabinet and side adds no load. The rear view and the other
    // cabinet then add one each, which makes three.
    EXPECT_EQ(cache.getLoadCount(), 1);
    EXPECT_EQ(a.getImage().getPixelData(), b.getImage().getPixelData()); // the same pixels
    const CabinetGeometry rear(handler, *first, true);
    const CabinetGeometry other(handler, *second, false);
    EXPECT_EQ(cache.getLoadCount(), 3);
    EXPECT_NE(rear.getImage().getPixelData(), a.getImage().getPixelData());

    // A rescaled copy is made once per size and shared as well.
    const auto s1 = cache.getScaledPicture(handler, *first, ecosystem::FrontImage, 85, 90);
    const auto s2 = cache.getScaledPicture(handler, *first, ecosystem::FrontImage, 85, 90);
    EXPECT_EQ(s1.getPixelData(), s2.getPixelData());
    EXPECT_EQ(s1.getWidth(), 85);
    // Rescaling works from the picture already held, so it does not count as a load.
    EXPECT_EQ(cache.getLoadCount(), 3);
    // A size of 0 or of 5000 pixels yields an invalid image and no exception.
    EXPECT_FALSE(cache.getScaledPicture(handler, *first, ecosystem::FrontImage, 0, 90).isValid());
    EXPECT_FALSE(cache.getScaledPicture(handler, *first, ecosystem::FrontImage, 85, 5000).isValid());

    // A picture rewritten in place (a cabinet downloaded again) is read again.
    v.name = "Second";
    v.margin = 60;
    ASSERT_TRUE(handler.writePicture(*second, ecosystem::FrontImage, v, v.front));
    // The file is rewritten within moments of the first write, so its modification time could come
    // out equal. Moving it five seconds ahead makes the change certain to be noticeable.
    handler.pictureFile(*second, ecosystem::FrontImage)
        .setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::seconds(5));
    const CabinetGeometry renewed(handler, *second, false);
    EXPECT_EQ(cache.getLoadCount(), 4);
    // The new margin shows that the pixels were replaced too, and not only the count raised.
    EXPECT_EQ(renewed.getLeftEdge(), 60);
}

TEST_F(CabinetGeometryTest, AMissingPictureIsLookedForOnceAndTheCacheStaysBounded)
{
    auto& cache = CabinetPictureCache::getInstance();
    CabinetValues v;
    v.pictures = false;
    auto* missing = handler.add(v);
    // A failed load is remembered like a good one. Without that, a cabinet lacking its file would
    // go to the disk again for every geometry made.
    EXPECT_FALSE(CabinetGeometry(handler, *missing, false).getImage().isValid());
    EXPECT_FALSE(CabinetGeometry(handler, *missing, false).getImage().isValid());
    EXPECT_EQ(cache.getLoadCount(), 1);

    // More pictures than the cache keeps: the first is dropped and read again.
    v.pictures = true;
    std::vector<ecosystem::Cabinet*> many;
    for (size_t i = 0; i < CabinetPictureCache::capacity + 1; ++i)
    {
        v.name = "Cabinet " + juce::String((int) i);
        many.push_back(handler.add(v));
        cache.getPicture(handler, *many.back(), ecosystem::FrontImage);
    }
    // The count is taken after filling, so only the next two reads matter. The newest picture is
    // still held and adds nothing; the first of the row was pushed out and costs one more load.
    const int loads = cache.getLoadCount();
    cache.getPicture(handler, *many.back(), ecosystem::FrontImage);
    EXPECT_EQ(cache.getLoadCount(), loads);
    cache.getPicture(handler, *many.front(), ecosystem::FrontImage);
    EXPECT_EQ(cache.getLoadCount(), loads + 1);
}
} // namespace

// Pictures of the cabinet pickers and store shortcuts on the repository's artwork and generated
// cabinet pictures, written to the screenshot folder to be looked at, with checks of what
// they must show.
#include "ecosystemgui/CabinetSelectionDialog.h"
#include "ecosystemgui/CabinetSelector.h"
#include "ecosystemgui/CartActionsComponent.h"
#include "ecosystemgui/FlipCabinetComponent.h"
#include "ecosystemgui/MicSelector.h"

#include "PickerFixtures.h"

#include "cabinets/CabinetFileGenerator.h"
#include "ecosystem/Cart.h"
#include "ecosystem/Store.h"
#include "gui/BackgroundImage.h"
#include "gui/Button.h"
#include "gui/DefaultResourceLoaderFallbackService.h"
#include "gui/MouseOverLabel.h"
#include "gui/MultiStateImage.h"
#include "gui/Theme.h"

#include <gtest/gtest.h>

namespace
{
using pickertest::PickerCabinetHandler;
using Cabinet = ecosystem::Cabinet;

// A store of two products whose cart takes them by id.
class TwoProductStore : public ecosystem::Store
{
public:
    TwoProductStore()
    {
        // The first pair spells out its type because the list's element type is deduced from it;
        // the second brace list then converts to it. The product ids 11 and 12 differ from the ids
        // 0 and 3 that the fixture below gives the cabinets of the same names.
        for (const auto& [name, id] : {std::pair<const char*, int>{"Amber 2x12", 11}, {"Harbour 4x12", 12}})
        {
            products.emplace_back();
            products.back().name = name;
            products.back().id = id;
        }
    }
    const std::list<ecosystem::StoreCabinet>& getCabinets() const override { return products; }
    ecosystem::Cart& getCart() override { return cart; }
    common::URIInfo getCheckoutURI() override { return common::URIInfo("https://shop.example.com/checkout"); }
    common::URIInfo getCabinetPreviewURI(const Cabinet&) override { return {}; }
    common::URIInfo getCabinetInfoURI(const Cabinet&) override { return {}; }

private:
    // Looks products up in the store's list at the time of each call, so it needs no products when
    // it is built.
    class NamedCart : public ecosystem::Cart
    {
    public:
        explicit NamedCart(const std::list<ecosystem::StoreCabinet>& p) : products(p) {}
        // An id that no product has returns false and leaves the cart as it was. With id 12 the
        // new item takes the name "Harbour 4x12" from the product.
        bool addItem(int productId, int quantity) override
        {
            for (const auto& product : products)
                if (product.id == productId)
                {
                    appendItem(std::make_unique<Item>(product.name, productId, quantity));
                    return true;
                }
            return false;
        }

    private:
        struct Item : ecosystem::CartItem
        {
            Item(const juce::String& n, int id, int quantity) : ecosystem::CartItem(id, quantity), name(n) {}
            juce::String getName() const override { return name; }
            juce::String getDescription() const override { return {}; }
            juce::String name;
        };
        // A reference, not a copy: the cart is constructed while the list is still empty, and the
        // store's constructor body fills it afterwards.
        const std::list<ecosystem::StoreCabinet>& products;
    };

    std::list<ecosystem::StoreCabinet> products;
    // Must stay declared after the list. Members are built in declaration order and destroyed in
    // reverse, so the list exists for the cart's whole life.
    NamedCart cart{products};
};

// Sets up the real artwork, the theme's look and seven cabinets. A fatal failure in SetUp makes
// GoogleTest skip the test body, but TearDown still runs and undoes the global settings.
class CabinetPickerPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::ResourceStore::getInstance().setSource(VQ_TEST_RESOURCES));
        gui::DefaultResourceLoaderFallbackService::registerDefault();
        juce::LookAndFeel::setDefaultLookAndFeel(&gui::Theme::getInstance().getLookAndFeel());
        handler.setPictureFolder(pictures.get());
        handler.nameSize(1, "2x12");
        handler.nameSize(2, "1x12");
        handler.nameSize(3, "4x12");
        // The values are id, name, instrument, size and location, with an optional status last.
        // Amber is thus instrument 0 with size 1, the "2x12" named above, and the menu test finds
        // it under "Guitar", then "2x12".
        amber = handler.add({0, "Amber 2x12", 0, 1, Cabinet::Unit});
        handler.add({1, "Birch 1x12", 0, 2, Cabinet::Computer});
        handler.add({2, "Cedar Open 2x12", 0, 1, Cabinet::Unit});
        harbour = handler.add({3, "Harbour 4x12", 0, 3, Cabinet::Store});
        handler.add({4, "Dusk Bass 4x12", 1, 3, Cabinet::Unit});
        handler.add({5, "Parlour", 7, 2, Cabinet::Store});
        handler.add({6, "Ghost", 0, 1, Cabinet::Store, Cabinet::Pending});
        // Amber and Harbour are the cabinets whose pictures the tests draw, so these two get
        // files.
        writeGeneratedPictures(*amber, 0x7a5236);
        writeGeneratedPictures(*harbour, 0x3a4a5e);
    }
    void TearDown() override
    {
        // The default look is shared by the whole process, and JUCE keeps just the pointer. Null
        // brings back JUCE's own look for the tests that follow.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        common::ResourceStore::getInstance().clearSource();
    }

    // The cabinet's front and back pictures as the cabinet-file generator draws them, on the
    // nominal canvas, the floor row at yOffset.
    void writeGeneratedPictures(const Cabinet& cabinet, std::uint32_t colour)
    {
        // Kind 1 is the front, with the microphone point in front of the cabinet, and kind 2 the
        // back, with the point behind it.
        for (int kind : {1, 2})
        {
            const auto point = kind == 1 ? cabinet.micPosition.getValue() : cabinet.micBackPosition.getValue();
            const sim::CabinetShape shape{34, 24, cabinet.yOffset.getValue(), point.x, point.y};
            // Halving the whole number darkens the back picture: 0x7a5236 becomes 0x3d291b. This
            // halves each channel exactly because all the channels passed in are even; an odd one
            // would spill its low bit into the top of the next.
            const auto png =
                sim::CabinetFileGenerator::makeCabinetPng(341, 360, kind == 1 ? colour : colour / 2, shape);
            // An ASSERT in a helper returns from the helper alone, so SetUp goes on, but the
            // recorded fatal failure still keeps the test body from running.
            ASSERT_TRUE(handler.pictureFile(cabinet, kind).replaceWithData(png.data(), png.size()));
        }
    }

    // Paints the component straight into an image, so it needs no window on the desktop.
    static juce::Image snapshotOf(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds());
    }
    static void writeImage(const juce::Image& image, const juce::String& name)
    {
        const juce::File folder(VQ_SCREENSHOT_DIR);
        folder.createDirectory();
        const auto file = folder.getChildFile(name + ".png");
        // A FileOutputStream on an existing file writes at its end, so without this the new
        // picture would land behind the one from an earlier run.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    // The page's dark backdrop behind views that draw no background of their own.
    static juce::Image onBackdrop(const juce::Image& picture, int margin)
    {
        juce::Image image(juce::Image::RGB, picture.getWidth() + 2 * margin, picture.getHeight() + 2 * margin, true);
        juce::Graphics g(image);
        g.setGradientFill(juce::ColourGradient(juce::Colour(0xff34323a), 0.0f, 0.0f, juce::Colour(0xff141316), 0.0f,
                                               (float) image.getHeight(), false));
        g.fillAll();
        g.drawImageAt(picture, margin, margin);
        return image;
    }

    testsupport::TempFolder pictures;
    common::ScopedServiceScope scope;
    guitest::ScopedMessages messages;
    // Declared after the folder, the service scope and the messages, so it is destroyed before
    // them.
    PickerCabinetHandler handler;
    Cabinet* amber = nullptr;
    Cabinet* harbour = nullptr;
};

// The menu's windows under JUCE's look, one level after the other as a person opens them.
TEST_F(CabinetPickerPictures, TheSelectionMenuOpen)
{
    // Made current before the rebuild, so that the ticks lie on the path drawn below: Guitar,
    // 2x12, Amber.
    handler.makeCurrent(amber);
    ecosystemgui::CabinetSelectionDialog dialog(&handler, "ui/default/vaz-preset-panel");
    const auto& menu = dialog.rebuild();
    ASSERT_NE(dialog.getIcon(1, true), nullptr);

    // Each level shown at a spot of the screen, its window found on the desktop and drawn.
    auto drawLevel = [](const juce::PopupMenu& level, juce::Point<int> at)
    {
        // Showing a menu is a non-const call, while the level is a const part of the dialog's
        // menu, so a copy is shown.
        auto shown = level;
        shown.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea({at.x, at.y, 1, 1}));
        // Drawn at once: a menu whose process is not in front (a bare X server) closes on
        // its first timer.
        juce::Component* window = nullptr;
        // There is no break, so the match with the lowest index wins. One level is open at a time,
        // which is why the search needs no other way to tell the windows apart.
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* c = juce::Desktop::getInstance().getComponent(i); c != nullptr && c->isOnDesktop())
                window = c;
        // Stays invalid when no window was found; the caller's check of the returned image then
        // fails.
        juce::Image image;
        if (window != nullptr)
            image = window->createComponentSnapshot(window->getLocalBounds());
        juce::PopupMenu::dismissAllActiveMenus();
        // Waits for the closing window to leave the desktop, or the search for the next level
        // could pick it up.
        testsupport::pumpUntil([] { return juce::Desktop::getInstance().getNumComponents() == 0; }, 2000);
        return image;
    };
    // The two null places are filled by the text searches below. They point into the dialog's
    // menu, so the dialog must not be rebuilt before the drawing is done.
    const juce::PopupMenu* levels[] = {&menu, nullptr, nullptr};
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == "Guitar")
            levels[1] = it.getItem().subMenu.get();
    // Has to be fatal: the next loop dereferences this pointer.
    ASSERT_NE(levels[1], nullptr);
    for (juce::PopupMenu::MenuItemIterator it(*levels[1]); it.next();)
        if (it.getItem().text == "2x12")
            levels[2] = it.getItem().subMenu.get();
    ASSERT_NE(levels[2], nullptr);

    std::vector<juce::Image> drawn;
    for (auto* level : levels)
    {
        drawn.push_back(drawLevel(*level, {200, 200}));
        ASSERT_TRUE(drawn.back().isValid());
    }
    // The levels side by side, each opened beside the ticked item of the one before.
    int width = 0, height = 0;
    // Measures with the same offsets as the drawing loop below: levels 0 and 1 start at the top
    // and level 2 starts 26 lower. Heights of 100, 80 and 90 would give max(100, 80, 90 + 26) =
    // 116. The cast keeps the subtraction signed.
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        width += drawn[i].getWidth() + 4;
        height = juce::jmax(height, drawn[i].getHeight() + (i == 0 ? 0 : 26 * ((int) i - 1)));
    }
    juce::Image sheet(juce::Image::RGB, width + 40, height + 40, true);
    {
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff1c1b20));
        int x = 20;
        int y = 20;
        for (size_t i = 0; i < drawn.size(); ++i)
        {
            g.drawImageAt(drawn[i], x, y);
            x += drawn[i].getWidth() + 4;
            // Moves down after level 1 but not after level 0, so the levels are drawn at y = 20,
            // 20 and 46.
            y += i == 0 ? 0 : 26;
        }
    }
    writeImage(sheet, "h62-cabinet-selection-menu");
}

TEST_F(CabinetPickerPictures, BothSelectors)
{
    handler.makeCurrent(amber);
    ecosystemgui::CabinetSelector cabinet(".", &handler);
    ecosystemgui::MicSelector microphone("ui/default/arcade-vaz-and-mic", 0, &handler);
    EXPECT_TRUE(cabinet.getImage().getImage().isValid());
    // One screen pixel per picture pixel: the floor row 340 on the bottom edge.
    EXPECT_EQ(cabinet.getImage().getBounds(), juce::Rectangle<int>(130, 360, 341, 360));
    // The picture starts at row 360 and its floor is row 340, so the floor meets the sheet's edge
    // at 700 and the picture's last 20 rows fall outside. The three microphone views start at x =
    // 620, 1140 and 1660, inside the width of 2160.
    juce::Image sheet(juce::Image::RGB, 600 + 3 * 520, 700, true);
    {
        juce::Graphics g(sheet);
        g.setGradientFill(
            juce::ColourGradient(juce::Colour(0xff34323a), 0.0f, 0.0f, juce::Colour(0xff141316), 0.0f, 700.0f, false));
        g.fillAll();
        cabinet.getLabel().getLabel().setAlpha(1.0f); // as under the pointer
        g.drawImageAt(snapshotOf(cabinet), 0, 0);
        int x = 620;
        for (int position : {0, 1, 2})
        {
            // One selector serves all three views, so each is drawn before the next announcement
            // changes it.
            handler.announceMicrophone(0, handler.microphone(position));
            microphone.getLabel().getLabel().setAlpha(1.0f);
            g.drawImageAt(snapshotOf(microphone), x, 420);
            x += 520;
        }
    }
    // Checked after the loop, so this is the selector as the announcement of position 2 left it.
    EXPECT_EQ(microphone.getImage().getState(), "");
    EXPECT_TRUE(microphone.getImage().getImage().isValid());
    writeImage(sheet, "h62-cabinet-and-microphone-selectors");
}

TEST_F(CabinetPickerPictures, TheFlipAndTheStoreShortcuts)
{
    auto simulation = guitest::intSet("simulation", {{"view-point", 0, 1, 0}});
    TwoProductStore store;
    // Product 12 is "Harbour 4x12". It is in the cart before the cart component is built.
    ASSERT_TRUE(store.getCart().addItem(12, 1));
    handler.makeCurrent(amber);
    ecosystemgui::FlipCabinetComponent flip(simulation.get(), "ui/default/simulation-mic-placement", &handler);
    ecosystemgui::CartActionsComponent cart("ui/default/cart", &handler, &store);
    ecosystemgui::PreviewVazActionsComponent preview("ui/default", &handler);
    ASSERT_TRUE(flip.isVisible());
    EXPECT_TRUE(flip.getFrontPicture().getImage().isValid());
    cart.setSize(237, cart.getHeight() + 20);

    juce::Image sheet(juce::Image::RGB, 980, 260, true);
    // Stays open for the rest of the test, because the sheet gathers snapshots taken between
    // changes of the current cabinet.
    juce::Graphics g(sheet);
    g.setGradientFill(
        juce::ColourGradient(juce::Colour(0xff34323a), 0.0f, 0.0f, juce::Colour(0xff141316), 0.0f, 260.0f, false));
    g.fillAll();
    g.drawImageAt(snapshotOf(flip), 20, 20);

    // A store cabinet not in the cart: add and checkout; then a computer cabinet: the upload.
    handler.makeCurrent(harbour);
    // Harbour's product was put in the cart above, so removing is offered and adding is not.
    EXPECT_FALSE(cart.getAddButton().isVisible());
    EXPECT_TRUE(cart.getRemoveButton().isVisible());
    g.drawImageAt(snapshotOf(cart), 330, 20);
    // Parlour is a store cabinet too, but no item was added to the cart for it, so adding is
    // offered.
    handler.makeCurrent(handler.getCabinetByName("Parlour"));
    EXPECT_TRUE(cart.getAddButton().isVisible());
    g.drawImageAt(snapshotOf(cart), 330, 100);
    handler.makeCurrent(handler.getCabinetByName("Birch 1x12"));
    // Birch is located on the computer, the case in which the upload is offered.
    ASSERT_TRUE(preview.isVisible());
    preview.setSize(237, preview.getHeight() + 25);
    g.drawImageAt(snapshotOf(preview), 600, 20);
    EXPECT_GT(preview.getUploadButton().getWidth(), 100);

    // Changes the set that the flip was built on, so the last snapshot shows Harbour with the
    // view-point at 1, on the same sheet as the earlier view of Amber.
    simulation->getParameterAs<model::NumericalParameter<int>>("view-point")->setValue(1);
    handler.makeCurrent(harbour);
    g.drawImageAt(snapshotOf(flip), 600, 100);
    writeImage(sheet, "h62-flip-and-store-shortcuts");
}
} // namespace

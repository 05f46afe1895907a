/*
 * Checks the buttons that put a store cabinet in the cart, take it out, check out, or upload a
 * computer cabinet to the unit. The fixture logs a user in to a local web service and browses its
 * store, so cart items are real products, while the handler supplies the current cabinet.
 * Visibility is driven from two sides, the handler's current cabinet and the cart's contents, and
 * the tests change one or both before reading the buttons. Clicks are delivered through the
 * message loop, so each click is followed by pumping messages before its effect is checked.
 */
#include "ecosystemgui/CartActionsComponent.h"

#include "PickerFixtures.h"

#include "ecosystem/Cart.h"
#include "ecosystem/DefaultStore.h"
#include "ecosystem/StandInFixture.h"
#include "ecosystem/UserSession.h"
#include "gui/BoxScript.h"
#include "gui/BrowserLauncher.h"
#include "gui/Button.h"

#include <gtest/gtest.h>

namespace
{
using pickertest::PickerCabinetHandler;
using Cabinet = ecosystem::Cabinet;
using sim::WebServiceStandIn;

// The store of the web-service stand-in, browsed by a logged-in user, offering Amber (11)
// and Birch (12); the handler holds Amber and Zinc in the store (Zinc without a product),
// Cedar on the unit and Dusk on the computer.
class CartActions : public ecosystemtest::StandInFixture
{
protected:
    // The order matters: the base SetUp comes first because the web service is used right after
    // it, the account must exist before the login, and the store is browsed through a context that
    // refers to the session. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        StandInFixture::SetUp();
        for (const auto& [name, id] : {std::pair<std::string, int>{"Amber", 11}, {"Birch", 12}})
        {
            // The store knows Amber as product 11, while the handler's Amber below has id 1. The
            // two have the name in common, not the number.
            WebServiceStandIn::StoreCabinet c;
            c.name = name;
            c.id = id;
            c.description = "About " + name;
            c.price = "4.99";
            c.rate = 4;
            c.fileBody = "full file of " + name;
            standIn->addStoreCabinet(c);
        }
        standIn->addAccount({"user@example.com", "secret1", WebServiceStandIn::AccountState::active, {}});
        ASSERT_EQ(ecosystem::LoginResult::success,
                  session.login("user@example.com", ecosystem::Password("secret1")).outcome);
        ASSERT_TRUE(store.browse(&context));
        amber = handler.add({1, "Amber", 0, 1, Cabinet::Store});
        cedar = handler.add({2, "Cedar", 0, 1, Cabinet::Unit});
        dusk = handler.add({3, "Dusk", 0, 1, Cabinet::Computer});
        zinc = handler.add({4, "Zinc", 0, 1, Cabinet::Store});
        for (auto name : {"cart_add", "cart_remove", "cart_checkout", "upload_vaz"})
            resources.addPng("store/" + juce::String(name) + ".png", 40, 30, juce::Colours::white);
    }

    // The cart belongs to the store that the component under test is also given, so items added
    // here are the ones its buttons and tooltip see.
    ecosystem::Cart& cart() { return store.getCart(); }

    guitest::ScopedResources resources;
    guitest::ScopedMessages messages;
    // The context below keeps this object's address, so the session is declared first and
    // destroyed later than the context.
    ecosystem::UserSession session;
    ecosystem::WebServiceContext context{2, &session};
    ecosystem::DefaultStore store;
    PickerCabinetHandler handler;
    Cabinet *amber = nullptr, *cedar = nullptr, *dusk = nullptr, *zinc = nullptr;
};

TEST_F(CartActions, TheButtonsFollowWhereTheCabinetLivesAndWhatTheCartHolds)
{
    ecosystemgui::CartActionsComponent actions("store", &handler, &store);
    // Sized to add (or remove) and checkout 15 pixels apart, then laid out with b = (95 - 2 x 40) / 3:
    // add and remove share one place.
    EXPECT_EQ(actions.getBounds(), juce::Rectangle<int>(0, 0, 95, 30));
    // b = 5 is the gap before, between and after the two places, so checkout starts at 5 + 40 + 5
    // = 50.
    EXPECT_EQ(actions.getAddButton().getBounds(), juce::Rectangle<int>(5, 0, 40, 30));
    EXPECT_EQ(actions.getRemoveButton().getBounds(), actions.getAddButton().getBounds());
    EXPECT_EQ(actions.getCheckoutButton().getBounds(), juce::Rectangle<int>(50, 0, 40, 30));

    // Add and remove depend on both the cabinet and the cart, checkout on the cart alone. With
    // product 12 in the cart, Amber still offers add, and Cedar on the unit shows checkout only.
    // Zinc keeps add with 11 in the cart, since that product is not its own.
    const struct
    {
        Cabinet* cabinet;
        std::vector<int> cartProducts;
        bool add, remove, checkout;
    } cases[] = {
        {amber, {}, true, false, false},      {amber, {11}, false, true, true}, {amber, {12}, true, false, true},
        {amber, {12, 11}, false, true, true}, {cedar, {}, false, false, false}, {cedar, {12}, false, false, true},
        {dusk, {11}, false, false, true},     {dusk, {}, false, false, false},  {zinc, {11}, true, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cabinet->getName() + " with " + juce::String((int) c.cartProducts.size()) + " in the cart");
        cart().clear(); // silently: the cabinet change below refreshes
        for (int product : c.cartProducts)
            ASSERT_TRUE(cart().addItem(product, 1));
        // Neighbouring cases share a cabinet, so going through null first makes the next call a
        // real change of cabinet.
        handler.makeCurrent(nullptr);
        handler.makeCurrent(c.cabinet);
        EXPECT_EQ(actions.getAddButton().isVisible(), c.add);
        EXPECT_EQ(actions.getRemoveButton().isVisible(), c.remove);
        EXPECT_EQ(actions.getCheckoutButton().isVisible(), c.checkout);
        // The component hides itself when it has no button to show, as with Cedar or Dusk and an
        // empty cart.
        EXPECT_EQ(actions.isVisible(), c.add || c.remove || c.checkout);
    }

    // Without a cabinet the last state stays.
    handler.makeCurrent(zinc);
    handler.makeCurrent(nullptr);
    EXPECT_TRUE(actions.getAddButton().isVisible());
    EXPECT_TRUE(actions.isVisible());
}

TEST_F(CartActions, AddAndRemoveChangeTheCartAndTheButtonInPlace)
{
    handler.makeCurrent(amber);
    ecosystemgui::CartActionsComponent actions("store", &handler, &store);
    actions.setSize(200, 60);
    // b = (200 - 2 x 40) / 3 = 40: add and remove centred at (60, 30), checkout at (140, 30).
    EXPECT_EQ(actions.getAddButton().getBounds().getCentre(), juce::Point<int>(60, 30));
    EXPECT_EQ(actions.getRemoveButton().getBounds().getCentre(), juce::Point<int>(60, 30));
    EXPECT_EQ(actions.getCheckoutButton().getBounds().getCentre(), juce::Point<int>(140, 30));

    // triggerClick only posts the click, so the messages have to be pumped before the cart can
    // change. The wait ends as soon as the item is there, or at the time limit.
    actions.getAddButton().triggerClick();
    testsupport::pumpUntil([&] { return !cart().getItems().empty(); }, 5000);
    // Asserted rather than expected, because front() on an empty list would be undefined.
    ASSERT_EQ(cart().getItems().size(), 1u);
    EXPECT_EQ(cart().getItems().front()->getProductId(), 11);
    // No cabinet change happened in between: the buttons swapped because the cart changed.
    EXPECT_FALSE(actions.getAddButton().isVisible());
    EXPECT_TRUE(actions.getRemoveButton().isVisible());
    EXPECT_TRUE(actions.getCheckoutButton().isVisible());

    actions.getRemoveButton().triggerClick();
    testsupport::pumpUntil([&] { return cart().getItems().empty(); }, 5000);
    EXPECT_TRUE(cart().getItems().empty());
    EXPECT_TRUE(actions.getAddButton().isVisible());
    EXPECT_FALSE(actions.getCheckoutButton().isVisible());

    // A store cabinet without a product cannot be added.
    handler.makeCurrent(zinc);
    actions.getAddButton().triggerClick();
    // There is no event to wait for when nothing should happen, so the loop runs for a fixed 50 ms
    // to give the click time to act.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(cart().getItems().empty());
}

TEST_F(CartActions, TheCheckoutTooltipNamesTheCartsItemsOnLinesOfTheirOwn)
{
    ecosystemgui::CartActionsComponent actions("store", &handler, &store);
    EXPECT_EQ(actions.getAddButton().getTooltip(), "Add this cabinet to your cart");
    EXPECT_EQ(actions.getRemoveButton().getTooltip(), "Remove this cabinet from your cart");
    EXPECT_EQ(actions.getCheckoutButton().getTooltip(), "Check out your cart:");
    // Product 12 goes in before 11, so the expected Birch, Amber is the order of adding, neither
    // alphabetical nor by product number. The tooltip was already read once, so it has to follow
    // later cart changes.
    ASSERT_TRUE(cart().addItem(12, 1));
    ASSERT_TRUE(cart().addItem(11, 1));
    EXPECT_EQ(actions.getCheckoutButton().getTooltip(), "Check out your cart:\nBirch\nAmber");
}

TEST_F(CartActions, TheCheckoutAsksFirstAndOpensTheStoresAddressOnYesOnly)
{
    handler.makeCurrent(amber);
    ASSERT_TRUE(cart().addItem(11, 1));
    ecosystemgui::CartActionsComponent actions("store", &handler, &store);
    // In place before the first click, so that an address the component opens is recorded here.
    gui::browser::Recorder browser;
    gui::BoxScript script;
    // The numbers are the answers' values, not positions in the button list: the box lists Yes
    // first, yet Yes is 1 and No is 0.
    script.press(0); // No
    actions.getCheckoutButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return script.isFinished() && !script.getShown().empty(); }, 10000));
    // The box is answered at this point, and these 50 ms leave room for a browser call that must
    // not come.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(browser.getOpened().isEmpty());
    ASSERT_EQ(script.getShown().size(), 1u);
    EXPECT_EQ(script.getShown()[0].title, "Check out");
    EXPECT_EQ(script.getShown()[0].buttons, juce::StringArray({"Yes", "No"}));
    EXPECT_EQ(cart().getItems().size(), 1u);

    script.press(1); // Yes
    actions.getCheckoutButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !browser.getOpened().isEmpty(); }, 10000));
    EXPECT_EQ(browser.getOpened(), juce::StringArray(store.getCheckoutURI().toString()));
    EXPECT_TRUE(browser.getOpened()[0].startsWith("https://"));
    // The cart's first item has index 0 in the address and carries its product number, 11.
    EXPECT_TRUE(browser.getOpened()[0].endsWith("&id_0=11"));
    // The cart is not emptied here.
    EXPECT_EQ(cart().getItems().size(), 1u);
    EXPECT_EQ(script.getUnexpectedCount(), 0);
    EXPECT_EQ(script.getMismatchCount(), 0);
}

TEST_F(CartActions, AGuestsCheckoutOpensNothing)
{
    // Added while the user is still logged in; the logout follows, so there is something to check
    // out.
    ASSERT_TRUE(cart().addItem(11, 1));
    session.logout();
    ecosystemgui::CartActionsComponent actions("store", &handler, &store);
    gui::browser::Recorder browser;
    gui::BoxScript script;
    // Yes is pressed, so it is the missing login and not the answer that keeps the browser closed.
    script.press(1);
    actions.getCheckoutButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return script.isFinished() && !script.getShown().empty(); }, 10000));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_TRUE(browser.getOpened().isEmpty());
}

TEST(CheckoutAddress, OnlyWebPagesGoToTheBrowser)
{
    const std::pair<const char*, bool> cases[] = {{"https://shop.example.com/checkout?id_0=3", true},
                                                  {"http://127.0.0.1:8080/x", true},
                                                  {"HTTPS://shop.example.com/", true},
                                                  {"file:///etc/passwd", false},
                                                  {"javascript:alert(1)", false},
                                                  {"ftp://shop.example.com/", false},
                                                  {"/usr/bin/xterm", false},
                                                  {"https:relative", false},
                                                  {"https://", false},
                                                  {"", false},
                                                  {" https://shop.example.com/", false}};
    for (const auto& [address, web] : cases)
        EXPECT_EQ(ecosystemgui::CartActionsComponent::isWebAddress(address), web) << address;
}

TEST_F(CartActions, TheUploadShortcutShowsOnlyForAComputerCabinetAndSendsItToTheUnit)
{
    ecosystemgui::PreviewVazActionsComponent preview("store", &handler);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.getBounds(), juce::Rectangle<int>(0, 0, 40, 30));
    // Unlike the cart buttons, this one hides when there is no cabinet. The list ends with Dusk
    // again so that the button is visible for the click below.
    const std::pair<Cabinet*, bool> cases[] = {
        {dusk, true}, {amber, false}, {cedar, false}, {nullptr, false}, {dusk, true}};
    for (const auto& [cabinet, shown] : cases)
    {
        handler.makeCurrent(cabinet);
        EXPECT_EQ(preview.getUploadButton().isVisible(), shown);
        EXPECT_EQ(preview.isVisible(), shown);
    }
    preview.setSize(100, 50);
    EXPECT_EQ(preview.getUploadButton().getBounds().getCentre(), juce::Point<int>(50, 25));
    preview.getUploadButton().triggerClick();
    ASSERT_TRUE(testsupport::pumpUntil([&] { return !handler.moves.empty(); }, 5000));
    EXPECT_EQ(handler.moves, std::vector<int>{1});
}
} // namespace

/*
 * Offers the cart and upload shortcuts that fit the current cabinet. Both components keep no state
 * of their own beyond their buttons: observers call refresh(), which works out afresh from the
 * handler, and for the cart also from the store, what to show. The click handlers change only the
 * cart or the handler and leave the buttons to refresh(). Checkout goes through a question and an
 * address check before the browser is opened.
 */
#include "ecosystemgui/CartActionsComponent.h"

#include "common/Logger.h"
#include "common/UserMessageScope.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/Cart.h"
#include "ecosystem/Store.h"
#include "ecosystemgui/TranslucentOverlay.h"
#include "gui/BoxSeam.h"
#include "gui/BrowserLauncher.h"
#include "gui/Button.h"

namespace ecosystemgui
{
namespace
{
const char* const buttonsScope = "StoreComponents/ShortcutButtons";
const char* const checkoutScope = "StoreComponents/ShortcutButtons/ConfirmCheckout";
constexpr float overlayCornerRadius = 5.0f;
} // namespace

CartActionsComponent::CartActionsComponent(const juce::String& folder, CabinetHandler* cabinetHandler,
                                           ecosystem::Store* cabinetStore)
    : gui::CompositeComponent(folder), handler(cabinetHandler), store(cabinetStore),
      cabinetObserver([this](const auto&) { refresh(); }), cartObserver([this](const auto&) { refresh(); })
{
    if (handler != nullptr)
        handler->getCabinetChangedSubject().addObserver(&cabinetObserver);
    if (store != nullptr)
        store->getCart().addObserver(&cartObserver);

    add = addChild<gui::Button>(0, 0, getResourcePath("cart_add.png"), false);
    remove = addChild<gui::Button>(0, 0, getResourcePath("cart_remove.png"), false);
    // The 15 pixels become the spacing in resized(): a width of two equal buttons plus 15 leaves
    // three gaps of 5.
    checkout = addChild<gui::Button>(remove->getRight() + 15, 0, getResourcePath("cart_checkout.png"), false);
    add->onClick = [this] { addToCart(); };
    remove->onClick = [this] { removeFromCart(); };
    checkout->onClick = [this] { checkOut(); };
    // A change of size runs resized(), which dereferences all three buttons, so they must exist by
    // now. The same holds for refresh() below.
    resizeToFitChildren();
    const common::UserMessageScope texts(buttonsScope);
    add->setTooltip(texts.getString("AddTooltip"));
    remove->setTooltip(texts.getString("RemoveTooltip"));
    refresh();
}

CartActionsComponent::~CartActionsComponent() = default;

bool CartActionsComponent::isWebAddress(const juce::String& address)
{
    const auto scheme = address.upToFirstOccurrenceOf(":", false, false).toLowerCase();
    return address.containsChar(':') && (scheme == "http" || scheme == "https") &&
           address.fromFirstOccurrenceOf(":", false, false).startsWith("//") &&
           address.fromFirstOccurrenceOf("://", false, false).isNotEmpty();
}

// The name links the current cabinet to its product in the store; if two products share it, the
// first is taken. Null means there is nothing to add or remove, and the callers test for it.
const ecosystem::StoreCabinet* CartActionsComponent::findProduct() const
{
    if (store == nullptr || handler == nullptr || !handler->hasCurrentCabinet())
        return nullptr;
    const auto* cabinet = handler->getCurrentCabinet();
    if (cabinet == nullptr)
        return nullptr;
    for (const auto& product : store->getCabinets())
        if (product.name == cabinet->getName())
            return &product;
    return nullptr;
}

void CartActionsComponent::refresh()
{
    if (store == nullptr)
    {
        setVisible(false);
        return;
    }
    const auto& items = store->getCart().getItems();
    juce::String names;
    // Each name brings its own line break in front, so an empty cart adds nothing to the tooltip.
    for (const auto& item : items)
        names << "\n" << item->getName();
    checkout->setTooltip(common::UserMessageScope(buttonsScope).format("CheckoutTooltip", names));

    // The tooltip is already up to date at this point; without a cabinet the buttons keep the
    // visibility they had.
    if (handler == nullptr || !handler->hasCurrentCabinet() || handler->getCurrentCabinet() == nullptr)
        return;
    bool inCart = false;
    // An empty cart cannot contain the product, so the search through the store is skipped. Cart
    // items are matched by product id, not by name.
    if (const auto* product = items.empty() ? nullptr : findProduct())
        for (const auto& item : items)
            inCart = inCart || item->getProductId() == product->id;
    const bool inStore = handler->getCurrentCabinet()->getLocation() == ecosystem::Cabinet::Store;
    // At most one of the two shows, which is why resized() can give them the same place. For a
    // cabinet outside the store both are hidden.
    add->setVisible(inStore && !inCart);
    remove->setVisible(inStore && inCart);
    checkout->setVisible(!items.empty());
    // isVisible() reports a component's own flag and not its parent's, so this also brings the
    // component back after it has been hidden.
    setVisible(add->isVisible() || remove->isVisible() || checkout->isVisible());
}

void CartActionsComponent::addToCart()
{
    if (const auto* product = findProduct())
        store->getCart().addItem(product->id, 1);
}

// Like addToCart(), this touches only the cart; the button is swapped when cartObserver runs
// refresh().
void CartActionsComponent::removeFromCart()
{
    if (const auto* product = findProduct())
        store->getCart().removeItem(product->id);
}

void CartActionsComponent::checkOut()
{
    if (store == nullptr)
        return;
    const common::UserMessageScope words("Words");
    const common::UserMessageScope texts(checkoutScope);
    const int answer = gui::boxseam::show(gui::boxicon::question, texts.getString("Title"), texts.getString("Message"),
                                          {words.getString("Yes"), words.getString("No")}, this);
    // Only answer 1 goes on to the browser; any other result ends here with the cart unchanged.
    if (answer != 1)
        return;
    // The address comes from the web service: only a web page goes to the browser. It carries
    // the user's credentials, so it is never logged.
    const auto address = store->getCheckoutURI().toString();
    if (!isWebAddress(address))
    {
        VQ_LOG_ERROR("The store's checkout address is not a web page and is not opened");
        return;
    }
    gui::browser::open(address);
}

void CartActionsComponent::paint(juce::Graphics& g)
{
    paintTranslucentOverlay(g, getLocalBounds().toFloat(), overlayCornerRadius);
}

void CartActionsComponent::resized()
{
    const int a = add->getWidth();
    // The width left beside two buttons is split into three equal gaps. With 40-pixel buttons in a
    // width of 95, b is 5: the first centre is at 25 and the checkout's at 60 + 10 = 70, so the
    // buttons cover 5 to 45 and 50 to 90.
    const int b = (getWidth() - 2 * a) / 3;
    const juce::Point<int> first(b + a / 2, getHeight() / 2);
    add->setCentrePosition(first);
    remove->setCentrePosition(first);
    checkout->setCentrePosition(3 * a / 2 + 2 * b, getHeight() / 2);
}

//==============================================================================
PreviewVazActionsComponent::PreviewVazActionsComponent(const juce::String& folder, CabinetHandler* cabinetHandler)
    : gui::CompositeComponent(folder), handler(cabinetHandler), cabinetObserver([this](const auto&) { refresh(); })
{
    if (handler != nullptr)
        handler->getCabinetChangedSubject().addObserver(&cabinetObserver);
    upload = addChild<gui::Button>(0, 0, getResourcePath("upload_vaz.png"), false);
    upload->onClick = [this]
    {
        // Moves whichever cabinet is current at the time of the click, not the one shown when the
        // button was made.
        if (handler != nullptr)
            handler->moveCurrentCabinetTo(CabinetHandler::OnUnit);
    };
    resizeToFitChildren();
    refresh();
}

PreviewVazActionsComponent::~PreviewVazActionsComponent() = default;

void PreviewVazActionsComponent::refresh()
{
    // The order matters: each test guards the call after it, so a missing handler or cabinet gives
    // false instead of a null dereference.
    const bool onComputer = handler != nullptr && handler->hasCurrentCabinet() &&
                            handler->getCurrentCabinet() != nullptr &&
                            handler->getCurrentCabinet()->getLocation() == ecosystem::Cabinet::Computer;
    upload->setVisible(onComputer);
    setVisible(onComputer);
}

void PreviewVazActionsComponent::paint(juce::Graphics& g)
{
    paintTranslucentOverlay(g, getLocalBounds().toFloat(), overlayCornerRadius);
}

void PreviewVazActionsComponent::resized()
{
    // The button is the only child, so it simply stays in the middle at any size.
    upload->setCentrePosition(getLocalBounds().getCentre());
}
} // namespace ecosystemgui

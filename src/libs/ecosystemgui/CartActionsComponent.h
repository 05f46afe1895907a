#pragma once

#include "ecosystemgui/CabinetHandler.h"

#include "ecosystem/CartEvent.h"
#include "gui/CompositeComponent.h"

namespace ecosystem
{
class Store;
struct StoreCabinet;
} // namespace ecosystem

namespace gui
{
class Button;
}

namespace ecosystemgui
{
// The store's shortcuts over the cabinet picture: put the current store cabinet into the
// cart or take it out again (one button at one place), and check the cart out in the web
// browser after a question. Shown while any of its buttons is; recomputed on every cabinet
// change and cart event while the handler has a cabinet. Message thread only.
class CartActionsComponent : public gui::CompositeComponent
{
public:
    CartActionsComponent(const juce::String& resourceFolder, CabinetHandler* handler, ecosystem::Store* store);
    ~CartActionsComponent() override;

    gui::Button& getAddButton() const { return *add; }
    gui::Button& getRemoveButton() const { return *remove; }
    gui::Button& getCheckoutButton() const { return *checkout; }

    // Whether an address may be handed to the browser: only web pages (http and https).
    static bool isWebAddress(const juce::String& address);

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    const ecosystem::StoreCabinet* findProduct() const;
    void refresh();
    void addToCart();
    void removeFromCart();
    void checkOut();

    CabinetHandler* handler;
    ecosystem::Store* store;
    gui::Button* add = nullptr;
    gui::Button* remove = nullptr;
    gui::Button* checkout = nullptr;
    common::ObserverFunction<CabinetHandler::CabinetChangedEvent> cabinetObserver;
    common::ObserverFunction<ecosystem::CartEvent> cartObserver;
};

// The shortcut that sends the current cabinet from the computer to the unit: shown only
// while the current cabinet lives on the computer. Message thread only.
class PreviewVazActionsComponent : public gui::CompositeComponent
{
public:
    PreviewVazActionsComponent(const juce::String& resourceFolder, CabinetHandler* handler);
    ~PreviewVazActionsComponent() override;

    gui::Button& getUploadButton() const { return *upload; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void refresh();

    CabinetHandler* handler;
    gui::Button* upload = nullptr;
    common::ObserverFunction<CabinetHandler::CabinetChangedEvent> cabinetObserver;
};
} // namespace ecosystemgui

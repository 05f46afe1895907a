#pragma once

#include "ecosystem/DefaultStoreCart.h"
#include "ecosystem/SarnetWebService.h"
#include "ecosystem/Store.h"
#include "ecosystem/WebServiceContext.h"

#include <list>
#include <map>
#include <memory>

namespace ecosystem
{
// The store as the shop's web service describes it. browse loads the product list and, for
// a user the web service can name, that user's product details, keeping only the described
// cabinets; refresh loads the product list alone; clear empties everything. Each of them
// empties the cart first (without events), so it never holds an earlier user's products.
// The web service instance is the store's own, from "ecosystem::SarnetWebServiceProvider"
// (registered before the store is made). Message thread only; loads are synchronous.
class DefaultStore : public Store
{
public:
    // Answers of the shop larger than this are refused before they are parsed.
    static constexpr size_t maxAnswerSize = 8 * 1024 * 1024;

    DefaultStore();
    ~DefaultStore() override;

    const std::list<StoreCabinet>& getCabinets() const override { return cabinets; }
    Cart& getCart() override { return cart; }
    common::URIInfo getCheckoutURI() override;
    common::URIInfo getCabinetPreviewURI(const Cabinet& cabinet) override;
    common::URIInfo getCabinetInfoURI(const Cabinet& cabinet) override;

    // The context, when given, replaces the web service's; it stays after clear.
    bool browse(const WebServiceContext* context);
    bool refresh(const WebServiceContext* context);
    void clear();

    // The bytes at the URI; empty (logged) when the load fails or the answer is too large.
    juce::MemoryBlock loadURI(const common::URIInfo& uri);
    // The product list ("vqcab" elements): appended to the list, each name indexed once.
    bool parseStoreCabinets(const juce::MemoryBlock& bytes);
    // The user's product details ("vaz" elements), written into the listed cabinets.
    bool parseProductsDetails(const juce::MemoryBlock& bytes);

    // Exact name; null when not listed.
    StoreCabinet* findCabinetByName(const juce::String& name);
    // The first cabinet with the identifier, or a cabinet holding only defaults.
    const StoreCabinet& findCabinetById(int id) const;
    // Drops every cabinet the details did not give a readable identifier.
    void removeUndetailedCabinets();

    SarnetWebService& getWebService() { return *webService; }

private:
    void setContext(const WebServiceContext* context);
    bool loadProductList();

    std::list<StoreCabinet> cabinets;
    std::map<juce::String, StoreCabinet*> byName;
    std::unique_ptr<SarnetWebService> webService;
    DefaultStoreCart cart;
    StoreCabinet emptyCabinet;
};
} // namespace ecosystem

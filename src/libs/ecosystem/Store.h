#pragma once

#include "common/URIInfo.h"
#include "ecosystem/StoreCabinet.h"

#include <list>

namespace ecosystem
{
class Cabinet;
class Cart;

// The editor's view of the maker's shop: the cabinets it offers, their files' addresses and
// the user's cart. Service "ecosystem::Store"; message thread.
class Store
{
public:
    static constexpr const char* serviceName = "ecosystem::Store";

    virtual ~Store() = default;

    // In the order of the product list.
    virtual const std::list<StoreCabinet>& getCabinets() const = 0;
    virtual Cart& getCart() = 0;
    // The shop's checkout page for the cart's products; empty without a logged-in user.
    virtual common::URIInfo getCheckoutURI() = 0;
    // "<name>.vqcab" in the shop's preview folder.
    virtual common::URIInfo getCabinetPreviewURI(const Cabinet& cabinet) = 0;
    // "<name>.infocab" in the shop's information folder.
    virtual common::URIInfo getCabinetInfoURI(const Cabinet& cabinet) = 0;
};
} // namespace ecosystem

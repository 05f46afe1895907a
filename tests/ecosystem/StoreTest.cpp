#include "StandInFixture.h"
#include "ecosystem/DefaultStore.h"
#include "ecosystem/UserSession.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using ecosystem::DefaultStore;
using sim::WebServiceStandIn;

// The length is counted in UTF-8 bytes and leaves out the terminating zero, so an empty text gives
// an empty block and the parser sees exactly the characters written in the test.
juce::MemoryBlock bytes(const juce::String& text)
{
    return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8());
}

class StoreTest : public ecosystemtest::StandInFixture
{
protected:
    void logIn(std::set<int> bought = {})
    {
        standIn->addAccount({"user@example.com", "secret1", WebServiceStandIn::AccountState::active, bought});
        ASSERT_EQ(ecosystem::LoginResult::success,
                  session.login("user@example.com", ecosystem::Password("secret1")).outcome);
    }

    // The id and detailed switches stay at their defaults, so a test turns them off on the
    // returned copy. The body's length matters too: it comes back as the listed file size, 16 for
    // "full file of One".
    WebServiceStandIn::StoreCabinet cabinet(const std::string& name, int id, const std::string& price = "4.99")
    {
        WebServiceStandIn::StoreCabinet c;
        c.name = name;
        c.id = id;
        c.description = "About " + name;
        c.price = price;
        c.rate = 4;
        c.fileBody = "full file of " + name;
        return c;
    }

    // Keeps the store's order and repeated names, so one comparison checks which cabinets are
    // listed, in what order and how often.
    std::vector<juce::String> names(const DefaultStore& store) const
    {
        std::vector<juce::String> result;
        for (const auto& c : store.getCabinets())
            result.push_back(c.name);
        return result;
    }

    ecosystem::UserSession session;
    // Holds a pointer to the session, so it must stay declared after it: the session is then made
    // first and destroyed last.
    ecosystem::WebServiceContext context{2, &session};
};

// The product list: one record per "vqcab" element whatever the case of the element names.
struct ProductCase
{
    const char* label;
    const char* xml;
    bool result;
    std::vector<juce::String> names;
    // Runs parallel to names: the size at an index belongs to the name at the same index.
    std::vector<std::uint64_t> sizes;
    std::vector<juce::String> indexed; // names found by findCabinetByName
};

TEST_F(StoreTest, ProductListTable)
{
    // Sizes are read from their leading digits: "123abc" gives 123, while an empty, missing or
    // negative size gives 0 and the cabinet is still listed. 6000000000 lies above the 32-bit
    // limit of 4294967295, so it fails if the size passes through a narrower type.
    const ProductCase cases[] = {
        {"empty bytes", "", false, {}, {}, {}},
        {"not XML", "this is not xml <", false, {}, {}, {}},
        {"no cabinet", "<products><other/></products>", true, {}, {}, {}},
        {"element names in any case",
         "<products><VQCAB><Name>A</Name><FileSize>12</FileSize><FILECHECKSUM>ab</FILECHECKSUM></VQCAB>"
         "<item><name>skipped</name></item></products>",
         true,
         {"A"},
         {12},
         {"A"}},
        {"filesize with letters, empty, negative",
         "<p><vqcab><name>A</name><filesize>123abc</filesize></vqcab><vqcab><name>B</name><filesize/></vqcab>"
         "<vqcab><name>C</name><filesize>-5</filesize></vqcab><vqcab><name>D</name></vqcab></p>",
         true,
         {"A", "B", "C", "D"},
         {123, 0, 0, 0},
         {"A", "B", "C", "D"}},
        {"duplicate names kept, first indexed",
         "<p><vqcab><name>A</name><filesize>1</filesize></vqcab><vqcab><name>A</name><filesize>2</filesize></vqcab></"
         "p>",
         true,
         {"A", "A"},
         {1, 2},
         {"A"}},
        {"a large size",
         "<p><vqcab><name>L</name><filesize>6000000000</filesize></vqcab></p>",
         true,
         {"L"},
         {6000000000ull},
         {"L"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A fresh store for each row keeps cabinets of the row before out of the comparison.
        DefaultStore store;
        testsupport::LogCapture log;
        EXPECT_EQ(c.result, store.parseStoreCabinets(bytes(c.xml)));
        EXPECT_EQ(c.names, names(store));
        std::vector<std::uint64_t> sizes;
        for (const auto& s : store.getCabinets())
        {
            sizes.push_back(s.fileSize);
            // The product list carries neither id nor price, so both must still hold -1, the mark
            // for "not known", until details are parsed.
            EXPECT_EQ(-1, s.id);
            EXPECT_EQ(-1.0f, s.price);
        }
        EXPECT_EQ(c.sizes, sizes);
        for (const auto& n : c.indexed)
            EXPECT_NE(nullptr, store.findCabinetByName(n)) << n;
        // The extra checks pick their row by its label text. Renaming a label without changing it
        // here too would skip the check without failing the test.
        if (juce::String(c.label) == "not XML")
        {
            EXPECT_TRUE(log.text().contains("Failed to parse store: ")) << log.text();
        }
        if (juce::String(c.label) == "duplicate names kept, first indexed")
        {
            // Both cabinets named "A" are listed, with sizes 1 and 2; getting 1 back proves that
            // the later one did not replace the first in the name lookup.
            EXPECT_EQ(1u, store.findCabinetByName("A")->fileSize);
        }
    }
}

// The details: attributes read exactly by name; values that do not read take their defaults.
TEST_F(StoreTest, DetailTable)
{
    struct Case
    {
        const char* label;
        // One details element, spliced into the answer for a store that lists the single cabinet
        // "A". The fields after it are what that cabinet must hold afterwards.
        const char* vaz;
        int id;
        float price;
        bool bought;
        int instrument;
    };
    // Values fail one by one, not as a whole: with vazID missing, the price 1 is still taken while
    // the id stays -1. With "filename" in place of "fileName" the element matches no cabinet, so
    // "A" keeps its defaults.
    const Case cases[] = {
        {"all values", R"(<vaz fileName="A" vazID="7" vazPrice="9.5" vazBought="0" vazInstrument="1"/>)", 7, 9.5f,
         false, 1},
        {"price not a number", R"(<vaz fileName="A" vazID="7" vazPrice="free" vazBought="1"/>)", 7, -1.0f, true, -1},
        {"bought only for exactly 1", R"(<vaz fileName="A" vazID="7" vazBought="yes"/>)", 7, -1.0f, false, -1},
        {"attribute names are exact", R"(<VAZ filename="A" vazid="7"/>)", -1, -1.0f, false, -1},
        {"missing identifier", R"(<vaz fileName="A" vazPrice="1"/>)", -1, 1.0f, false, -1},
        {"identifier not a number", R"(<vaz fileName="A" vazID="x7"/>)", -1, -1.0f, false, -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        DefaultStore store;
        // The list has to be parsed first, because details fill in listed cabinets and do not
        // create new ones.
        ASSERT_TRUE(store.parseStoreCabinets(bytes("<p><vqcab><name>A</name></vqcab></p>")));
        // Copied before the details are parsed, as the later check needs the address from before
        // any change.
        const auto preview = store.getCabinets().front().previewURI;
        // The second element names a cabinet that is not in the list. It must be passed over
        // without making the call fail.
        EXPECT_TRUE(store.parseProductsDetails(
            bytes(juce::String("<vazs>") + c.vaz + "<vaz fileName=\"nobody\" vazID=\"3\"/></vazs>")));
        const auto& a = store.getCabinets().front();
        EXPECT_EQ(c.id, a.id);
        EXPECT_EQ(c.price, a.price);
        EXPECT_EQ(c.bought, a.bought);
        EXPECT_EQ(c.instrument, a.instrument);
        // A bought cabinet is previewed from its full file, so its address moves to the cabinets
        // folder; otherwise parsing the details must leave the address as it was.
        if (c.bought)
        {
            EXPECT_EQ(base() + "/sarnet_data/cabinets/A.vqcab", a.previewURI.toString());
        }
        else
        {
            EXPECT_EQ(preview.toString(), a.previewURI.toString());
        }
    }
    DefaultStore store;
    testsupport::LogCapture log;
    // An empty answer counts as a failure here, unlike a well-formed list without cabinets, which
    // parses to an empty store.
    EXPECT_FALSE(store.parseProductsDetails({}));
    EXPECT_FALSE(store.parseProductsDetails(bytes("<<<")));
    EXPECT_TRUE(log.text().contains("Failed to parse store details : ")) << log.text();
}

TEST_F(StoreTest, BrowseKeepsTheDescribedCabinetsWithTheirURIs)
{
    // Of the four, "Two" has no details and "Three" has details without an id, so browsing keeps
    // "One" and "Four". "Four" is the bought one, which puts one cabinet of each preview kind in
    // the result.
    auto one = cabinet("One", 11, "2.50");
    auto two = cabinet("Two", 12);
    two.detailed = false;
    auto three = cabinet("Three", 13);
    three.withId = false;
    auto four = cabinet("Four", 14);
    for (const auto& c : {one, two, three, four})
        standIn->addStoreCabinet(c);
    logIn({14});

    DefaultStore store;
    ASSERT_TRUE(store.browse(&context));
    ASSERT_EQ((std::vector<juce::String>{"One", "Four"}), names(store));
    const auto& first = store.getCabinets().front();
    EXPECT_EQ(11, first.id);
    EXPECT_EQ(2.5f, first.price);
    EXPECT_EQ(juce::String("About One"), first.description);
    EXPECT_EQ(4, first.rate);
    // The size comes from the product list and must match the length of the body that cabinet()
    // made up.
    EXPECT_EQ(juce::String("full file of One").length(), (int) first.fileSize);
    EXPECT_EQ(base() + "/sarnet_data/previews/One.vqcab", first.previewURI.toString());
    EXPECT_EQ(base() + "/sarnet_data/infos/One.infocab", first.infoURI.toString());
    EXPECT_EQ(base() + "/sarnet_data/cabinets/Four.vqcab", store.getCabinets().back().previewURI.toString());
    EXPECT_TRUE(store.getCabinets().back().bought);

    // The folders are asked once per list, not once per cabinet.
    EXPECT_EQ(1, standIn->getApiRequestCount("prvpth"));
    EXPECT_EQ(1, standIn->getApiRequestCount("infopth"));

    // A guest's refresh lists everything without details.
    ASSERT_TRUE(store.refresh(nullptr));
    EXPECT_EQ((std::vector<juce::String>{"One", "Two", "Three", "Four"}), names(store));
    EXPECT_EQ(-1, store.getCabinets().front().id);
}

// With no context there is no user to fetch details for, so the step that drops undescribed
// cabinets must not run either; otherwise the list would end up empty.
TEST_F(StoreTest, BrowseWithoutAContextKeepsTheWholeList)
{
    standIn->addStoreCabinet(cabinet("One", 1));
    standIn->addStoreCabinet(cabinet("Two", 2));
    DefaultStore store;
    EXPECT_TRUE(store.browse(nullptr));
    EXPECT_EQ((std::vector<juce::String>{"One", "Two"}), names(store));
    EXPECT_EQ(0, standIn->getApiRequestCount("glcb"));
}

// Failed loads: the store ends empty, browse says so, and no logged address shows the
// user's credentials.
TEST_F(StoreTest, FailedLoadsEmptyTheStoreAndHideCredentials)
{
    standIn->addStoreCabinet(cabinet("One", 1));
    logIn();
    struct Case
    {
        const char* label;
        // Chooses which of the two requests gets the scripted answer. When it is false the product
        // list loads normally, so the row shows that a late failure also empties a list already
        // filled.
        bool productsFail;
        sim::HttpResponse answer;
        const char* logged;
    };
    // Status 200 lets the request succeed, so the failure has to come from parsing the cut-off
    // XML, after a wait of 200 ms.
    sim::HttpResponse slowGarbage = sim::makeResponse(200, "<vazs><vaz fileName=");
    slowGarbage.delay = std::chrono::milliseconds(200);
    const Case cases[] = {
        {"details server error", false, sim::makeResponse(500, "oops"), "Failed to open "},
        {"details slow and broken", false, slowGarbage, "Failed to parse data returned by "},
        {"details too large", false, sim::makeResponse(200, std::string(DefaultStore::maxAnswerSize + 1, ' ')),
         "larger than"},
        {"product list server error", true, sim::makeResponse(503, "busy"), "Failed to open "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        if (c.productsFail)
            standIn->scriptProductListAnswer(c.answer);
        else
            standIn->scriptDetailListAnswer(c.answer);
        DefaultStore store;
        store.getCart(); // untouched
        // Started after logIn(), so the text searched below comes from browsing alone.
        testsupport::LogCapture log;
        EXPECT_FALSE(store.browse(&context));
        EXPECT_TRUE(store.getCabinets().empty());
        EXPECT_TRUE(log.text().contains(c.logged)) << log.text();
        EXPECT_FALSE(log.text().contains(session.getPassword().getEnciphered())) << log.text();
        // The address is searched in its URL-encoded form, with "@" as "%40", because that is how
        // it would appear in a logged request.
        EXPECT_FALSE(log.text().contains("user%40example.com")) << log.text();
    }
    // With the server gone the load can fail with either wording, so both are accepted.
    server.stop();
    DefaultStore store;
    testsupport::LogCapture log;
    EXPECT_FALSE(store.refresh(nullptr));
    EXPECT_TRUE(log.text().contains("Failed to open ") || log.text().contains("Failed to load ")) << log.text();
}

TEST_F(StoreTest, CartTakesListedProductsAndEmptiesWithoutEvents)
{
    standIn->addStoreCabinet(cabinet("One", 11, "3.25"));
    standIn->addStoreCabinet(cabinet("Two", 12));
    logIn();
    DefaultStore store;
    ASSERT_TRUE(store.browse(&context));
    // The same reference is used to the end of the test, so refresh, browse and clear must empty
    // and refill this cart, not replace it.
    auto& cart = store.getCart();
    // Pairs of product id and event kind; in the sequence expected below, 0 stands for an added
    // item and 1 for a removed one.
    std::vector<std::pair<int, int>> events;
    common::ObserverFunction<ecosystem::CartEvent> observer(cart, [&](const ecosystem::CartEvent& e)
                                                            { events.emplace_back(e.item->getProductId(), e.kind); });

    EXPECT_FALSE(cart.addItem(99, 1));
    // -1 marks a cabinet without details, so it must not be accepted as a product id.
    EXPECT_FALSE(cart.addItem(-1, 1));
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(cart.addItem(11, 1));
    ASSERT_TRUE(cart.addItem(12, 2));
    const auto& item = *cart.getItems().front();
    EXPECT_EQ(juce::String("One"), item.getName());
    EXPECT_EQ(juce::String("About One"), item.getDescription());
    EXPECT_EQ(3.25f, item.getPrice());
    EXPECT_FALSE(cart.removeItem(99));
    EXPECT_TRUE(cart.removeItem(12));
    // Three events for six calls: the refused adds of 99 and -1 and the removal of 99, which is
    // not in the cart, send nothing.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{11, 0}, {12, 0}, {12, 1}}), events);

    // The checkout names the cart's products.
    auto checkout = store.getCheckoutURI();
    // Item 12 was removed above, so 11 is the one product left and takes index 0.
    EXPECT_TRUE(checkout.toString().endsWith("&id_0=11")) << checkout.toString();

    // A guest's refresh: the cart is emptied silently; the items left no longer name anything.
    events.clear();
    ASSERT_TRUE(store.refresh(&context));
    EXPECT_TRUE(cart.getItems().empty());
    EXPECT_FALSE(cart.addItem(-1, 1)) << "cabinets without details carry no product id";
    // Browsing brings the ids back, so 11 can be added again. That add is the single event
    // recorded after events.clear(), which shows that neither the refresh nor clear() announced
    // the items it dropped.
    ASSERT_TRUE(store.browse(&context));
    ASSERT_TRUE(cart.addItem(11, 1));
    store.clear();
    EXPECT_TRUE(cart.getItems().empty());
    EXPECT_TRUE(store.getCabinets().empty());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{11, 0}}), events);
}
} // namespace

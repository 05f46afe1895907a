#include "StandInFixture.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "ecosystem/Cart.h"
#include "ecosystem/CustomerAddress.h"
#include "ecosystem/CustomerInfo.h"
#include "ecosystem/LegacyAPI.h"
#include "ecosystem/UserSession.h"
#include "support/LogCapture.h"

#include <functional>
#include <utility>

namespace
{
using ecosystem::LegacyAPI;

// The least a cart item needs, with a name made from the id: product 12 is "item 12".
class SimpleItem : public ecosystem::CartItem
{
public:
    using CartItem::CartItem;
    juce::String getName() const override { return "item " + juce::String(getProductId()); }
    juce::String getDescription() const override { return {}; }
};

// A cart that takes every product.
class SimpleCart : public ecosystem::Cart
{
public:
    bool addItem(int productId, int quantity) override
    {
        // Every call hands the cart a new item that it then owns, with no look at what it already
        // holds.
        appendItem(std::make_unique<SimpleItem>(productId, quantity));
        return true;
    }
};

class WebServiceRequests : public ecosystemtest::StandInFixture
{
protected:
    // A session that the stand-in logged in.
    void logIn(ecosystem::UserSession& session)
    {
        standIn->addAccount({"user@example.com", "secret1", sim::WebServiceStandIn::AccountState::active, {}});
        // ASSERT can only be used in a function that returns nothing, so the session is filled
        // through the reference.
        ASSERT_EQ(ecosystem::LoginResult::success,
                  session.login("user@example.com", ecosystem::Password("secret1")).outcome);
    }
};

struct RequestCase
{
    const char* what;
    // Takes the LegacyAPI as an argument, so the table can be written before the object exists and
    // one object can serve all rows.
    std::function<common::URIInfo(LegacyAPI&)> build;
    juce::String expectedAfterBase; // the URI's text after the server's address
};

// Compares complete texts, so the order of the parameters and empty parameters count as well as
// the values.
TEST_F(WebServiceRequests, EveryRequestHasItsAddress)
{
    ecosystem::CustomerInfo customer;
    // The blank, the @ and the apostrophe in the name below need escaping: they are expected as
    // %20, %40 and %27. The password is left unset, which still sends an empty "pwdR=".
    customer.email = "new user@example.com";
    customer.firstName = "Ann-Marie";
    customer.lastName = "O'Neil";
    customer.birthDay = 1;
    // Month 0 is sent as it is, and a value of zero doesn't drop the parameter.
    customer.birthMonth = 0;
    customer.birthYear = 1980;
    ecosystem::CustomerAddress address;
    address.phone = "+33 1 23";
    address.country = "United States";
    // An empty state and the unset second address line still appear by name, as "&state=" and
    // "&address2=".
    address.state = "";
    address.address1 = "1 Main St.";
    address.city = "Springfield";
    address.postcode = "12345";
    // The system and platform names depend on the machine running the test, so the expected text
    // is worked out here and not fixed.
    const auto os = juce::URL::addEscapeChars(juce::SystemStats::getOperatingSystemName() + "(64)", true);
    const auto platform = common::RuntimeEnvironment::getInstance().getPlatformName();
    // Ends with "&", so each row goes straight on with its own "opt".
    const juce::String apiPath = "/modules/vqTallis/api.php?device=remote&ver=5.0.9&";

    // Two pairs of rows show how requests are told apart. Both e-mail questions use opt=iev: with
    // "login" and a fixed password text it asks about validation, with "email" about registration.
    // In the usage reports an embedded type of 0 leaves its parameter out, while 2 adds
    // "&idCalvoraEmbeddedType=2".
    const RequestCase cases[] = {
        {"country list", [](LegacyAPI& w) { return w.getCountryListURI(); }, apiPath + "opt=gac"},
        {"login", [](LegacyAPI& w) { return w.getLoginURI("a b/c+d@x.com", "00ff"); },
         apiPath + "opt=clp&login=a%20b%2Fc%2Bd%40x.com&pwdR=00ff"},
        {"product list", [](LegacyAPI& w) { return w.getStoreProductListURI(); }, "/modules/vqTallis/products.xml"},
        {"download base", [](LegacyAPI& w) { return w.getStoreDownloadPath(); }, "/sarnet_data/cabinets/"},
        {"microphone list", [](LegacyAPI& w) { return w.getMicrophoneListURI(); }, "/modules/vqMordane/files/mics.dat"},
        {"cabinet-size list", [](LegacyAPI& w) { return w.getCabinetSizeListURI(); },
         "/modules/vqMordane/files/cabinet_sizes.xml"},
        {"update feed", [](LegacyAPI& w) { return w.getUpdateFeedURI(); },
         "/modules/vqTallis/update.php?device=remote&ver=5.0.9"},
        {"account page", [](LegacyAPI& w) { return w.getAccountPageURI(); }, "/en/mon-compte"},
        {"e-mail validated", [](LegacyAPI& w) { return w.getEmailValidatedURI("a@b.com"); },
         apiPath + "opt=iev&login=a%40b.com&pwdR=dummy"},
        {"e-mail registered", [](LegacyAPI& w) { return w.getEmailRegisteredURI("a@b.com"); },
         apiPath + "opt=iev&email=a%40b.com"},
        {"resend", [](LegacyAPI& w) { return w.getResendValidationEmailURI("a@b.com"); },
         "/modules/emailverify/resend.php?email=a%40b.com"},
        {"customer check", [&](LegacyAPI& w) { return w.getCustomerCheckURI(customer); },
         apiPath + "opt=cnc&email=new%20user%40example.com&pwdR=&firstName=Ann-Marie&lastName=O%27Neil"
                   "&birthDay=1&birthMonth=0&birthYear=1980"},
        {"account creation", [&](LegacyAPI& w) { return w.getCreateAccountURI(customer, address, true); },
         apiPath + "opt=cna&email=new%20user%40example.com&pwdR=&firstName=Ann-Marie&lastName=O%27Neil"
                   "&birthDay=1&birthMonth=0&birthYear=1980&phone=%2B33%201%2023&country=United%20States&state="
                   "&address1=1%20Main%20St.&address2=&city=Springfield&postcode=12345&activationByUrl=true"
                   "&newsletter=1"},
        {"usage report", [](LegacyAPI& w) { return w.getUsageReportURI(7, 0, "4.12"); },
         apiPath + "opt=trk&idCalvoraType=7&fver=4.12&exe=" + platform + "&os=" + os},
        {"usage report of an embedded unit", [](LegacyAPI& w) { return w.getUsageReportURI(9, 2, "1.05"); },
         apiPath + "opt=trk&idCalvoraType=9&idCalvoraEmbeddedType=2&fver=1.05&exe=" + platform + "&os=" + os},
    };
    // No context is set, so these addresses have to work without a user.
    LegacyAPI webService;
    for (const auto& c : cases)
        EXPECT_EQ(base() + c.expectedAfterBase, c.build(webService).toString()) << c.what;
}

TEST_F(WebServiceRequests, EscapedValuesKeepOnlyUnreservedCharacters)
{
    // Escaping works on UTF-8 bytes: the accented letter is two bytes and becomes %C3%A9.
    // CharPointer_UTF8 is needed because JUCE takes a plain char pointer as ASCII.
    EXPECT_EQ(juce::String("v=a%20b%2Fc-_.~()%C3%A9%26%3D"),
              LegacyAPI::formatParameter("v", juce::CharPointer_UTF8("a b/c-_.~()\xc3\xa9&="), true));
    // The last argument marks the first parameter of a query: false puts "&" in front. An empty
    // value keeps its name.
    EXPECT_EQ(juce::String("&v="), LegacyAPI::formatParameter("v", {}, false));
}

TEST_F(WebServiceRequests, TheServiceAcceptsWhatTheClientSends)
{
    // Loaded against the strict stand-in, which refuses anything malformed (checked after
    // every test): each request is one the service takes.
    ecosystem::UserSession session;
    // Done before the context is used, as the detail list carries the session's login.
    logIn(session);
    LegacyAPI webService;
    // The context holds the session's address, so the session has to outlive its use; it is
    // declared before the service and destroyed after it.
    webService.setContext(std::make_unique<ecosystem::WebServiceContext>(ecosystem::WebServiceContext{2, &session}));
    ecosystem::CustomerInfo customer;
    customer.email = "new@example.com";
    customer.password.set("newpass");
    customer.firstName = "Ann";
    customer.lastName = "Lee";
    customer.birthDay = 3;
    customer.birthMonth = 11;
    customer.birthYear = 1990;
    ecosystem::CustomerAddress address;
    address.phone = "123";
    address.country = "France";
    address.address1 = "1 rue";
    address.city = "Paris";
    address.postcode = "75001";

    struct Expected
    {
        // Held by value, because loading stores the data and the error message in the URI itself.
        common::URIInfo uri;
        // Empty where only the success of the load is checked.
        juce::String answer;
    };
    const Expected loads[] = {
        {webService.getCountryListURI(), {}},
        {webService.getStoreProductDetailListURI(), {}},
        {webService.getUsageReportURI(9, 2, "1.05"), "OK"},
        {webService.getEmailRegisteredURI("new@example.com"), "Email not registered"},
        {webService.getEmailValidatedURI("user@example.com"), "Email validated"},
        {webService.getCustomerCheckURI(customer), "Customer OK"},
        {webService.getCreateAccountURI(customer, address, false), "Pending registration"},
        {webService.getEmailValidatedURI("new@example.com"), "Email not validated"},
        {webService.getUpdateFeedURI(), {}},
        {webService.getStoreProductListURI(), {}},
        {webService.getAccountPageURI(), {}},
        {webService.getResendValidationEmailURI("new@example.com"), {}},
    };
    // A copy of each row, since load() changes the URI and the table is const.
    for (auto load : loads)
    {
        // Stops at the first failure, as later requests rely on the account an earlier one
        // created.
        ASSERT_TRUE(load.uri.load()) << load.uri.toString() << ": " << load.uri.getErrorMessage();
        if (load.answer.isNotEmpty())
        {
            EXPECT_EQ(load.answer, common::toString(load.uri.getData())) << load.uri.toString();
        }
    }
    ASSERT_EQ(1u, standIn->getUsageReports().size());
    // A report without an embedded type would give 0 here and fail against 2.
    EXPECT_EQ(2, standIn->getUsageReports().front().embeddedType.value_or(0));
    EXPECT_EQ("1.05", standIn->getUsageReports().front().firmware);
    const auto created = standIn->findAccount("new@example.com");
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ("newpass", created->password);
    EXPECT_EQ(std::vector<std::string>{"new@example.com"}, standIn->getResendRequests());
}

// The flag's text replaces the address up to the file name, for the product list as well. Its
// extra parameters come first in a query, ahead of device and ver, and are not added to
// products.xml, which has no query.
TEST_F(WebServiceRequests, TheFeatureFlagReplacesTheApiBase)
{
    enableFeature("<features><feature name=\"WebServiceUrl\" url-extra-parameters=\"k=v\">" + base() +
                  "/alt</feature></features>");
    // Opened before LegacyAPI is constructed, because the warning comes from the constructor.
    testsupport::LogCapture log;
    LegacyAPI webService;
    EXPECT_EQ(base() + "/alt/api.php?k=v&device=remote&ver=5.0.9&opt=gac", webService.getCountryListURI().toString());
    EXPECT_EQ(base() + "/alt/update.php?k=v&device=remote&ver=5.0.9", webService.getUpdateFeedURI().toString());
    EXPECT_EQ(base() + "/alt/products.xml", webService.getStoreProductListURI().toString());
    EXPECT_TRUE(
        log.text().contains("[Warning]") && log.text().contains("ecosystem::LegacyAPI::LegacyAPI@") &&
        log.text().contains(": Using feature flag for WebService configuration :" + base() + "/alt (parameters:k=v)"))
        << log.text();
}

TEST_F(WebServiceRequests, TheFeatureFlagWithoutExtraParameters)
{
    // Here the address ends with a slash and in the test above it does not; both lead to
    // "/alt/api.php" with a single slash.
    enableFeature("<features><feature name=\"WebServiceUrl\">" + base() + "/alt/</feature></features>");
    testsupport::LogCapture log;
    LegacyAPI webService;
    EXPECT_EQ(base() + "/alt/api.php?device=remote&ver=5.0.9&opt=gac", webService.getCountryListURI().toString());
}

TEST_F(WebServiceRequests, TheExtraParametersReachTheService)
{
    enableFeature("<features><feature name=\"WebServiceUrl\" url-extra-parameters=\"stage=beta\">" + base() +
                  "/modules/vqTallis/</feature></features>");
    standIn->acceptExtraParameter("stage", "beta");
    testsupport::LogCapture log;
    LegacyAPI webService;
    auto uri = webService.getCountryListURI();
    EXPECT_TRUE(uri.load()) << uri.getErrorMessage();
}

TEST_F(WebServiceRequests, CheckoutCarriesTheUserAndTheCartInOrder)
{
    ecosystem::UserSession session;
    logIn(session);
    LegacyAPI webService;
    webService.setContext(std::make_unique<ecosystem::WebServiceContext>(ecosystem::WebServiceContext{2, &session}));
    // The store has to know products 12 and 40 before a checkout names them.
    for (const auto& [name, id] : {std::pair<const char*, int>{"One", 12}, {"Two", 40}})
    {
        sim::WebServiceStandIn::StoreCabinet cabinet;
        cabinet.name = name;
        cabinet.id = id;
        standIn->addStoreCabinet(cabinet);
    }

    SimpleCart cart;
    // The part shared by both checks. For an empty cart it is the entire address, with no id
    // parameters.
    const auto prefix = base() + "/index.php?controller=vqFillBasket&login=user%40example.com&pwdR=" +
                        session.getPassword().getEnciphered() + "&add=0";
    EXPECT_EQ(prefix, webService.getCheckoutURI(cart).toString());

    cart.addItem(12, 1);
    cart.addItem(40, 3);
    auto uri = webService.getCheckoutURI(cart);
    // Items are numbered from 0 in the order they were added. The quantity 3 of the second item
    // doesn't appear in the address.
    EXPECT_EQ(prefix + "&id_0=12&id_1=40", uri.toString());
    ASSERT_TRUE(uri.load()) << uri.getErrorMessage();
    // One checkout with two ids, hence the nested lists; the outer parentheses shield the commas
    // from the macro.
    EXPECT_EQ((std::vector<std::vector<int>>{{12, 40}}), standIn->getCheckouts());
}

// Separates two failures: without a context neither address is built, and with a logged-out user
// only the checkout is refused.
TEST_F(WebServiceRequests, AccountRequestsNeedAContextAndALoggedInUser)
{
    SimpleCart cart;
    {
        LegacyAPI webService;
        testsupport::LogCapture log;
        EXPECT_TRUE(webService.getCheckoutURI(cart).toString().isEmpty());
        EXPECT_TRUE(webService.getStoreProductDetailListURI().toString().isEmpty());
        // Keeping only the line feeds makes the length the number of log lines: one error for each
        // of the two calls.
        EXPECT_EQ(2, log.text().removeCharacters("\r").retainCharacters("\n").length()) << log.text();
        EXPECT_TRUE(log.text().contains("[Error]") && log.text().contains("ecosystem::LegacyAPI::getCheckoutURI@") &&
                    log.text().contains("ecosystem::LegacyAPI::getStoreProductDetailListURI@") &&
                    log.text().contains(": WebService context not defined"))
            << log.text();
    }

    ecosystem::UserSession session; // logged out
    LegacyAPI webService;
    webService.setContext(std::make_unique<ecosystem::WebServiceContext>(ecosystem::WebServiceContext{2, &session}));
    testsupport::LogCapture log;
    EXPECT_TRUE(webService.getCheckoutURI(cart).toString().isEmpty());
    // The detail list is still built, with empty credentials.
    EXPECT_EQ(api() + "opt=glcb&login=&pwdR=", webService.getStoreProductDetailListURI().toString());
    // The two blanks in a row belong to the expected message.
    EXPECT_TRUE(log.text().contains("[Warning]") && log.text().contains(": User  not logged")) << log.text();
}

// Setting a context a second time puts the new one in place of the old, tag and session together.
TEST_F(WebServiceRequests, ContextIsReplaced)
{
    ecosystem::UserSession first, second;
    LegacyAPI webService;
    EXPECT_EQ(nullptr, webService.getContext());
    webService.setContext(std::make_unique<ecosystem::WebServiceContext>(ecosystem::WebServiceContext{2, &first}));
    webService.setContext(std::make_unique<ecosystem::WebServiceContext>(ecosystem::WebServiceContext{3, &second}));
    ASSERT_NE(nullptr, webService.getContext());
    EXPECT_EQ(3, webService.getContext()->tag);
    // The session is compared by address: the context refers to the caller's object.
    EXPECT_EQ(&second, webService.getContext()->session);
}

TEST_F(WebServiceRequests, TheProviderHandsOutNewInstances)
{
    auto* provider =
        registry.getService<ecosystem::SarnetWebServiceProvider>(ecosystem::SarnetWebServiceProvider::serviceName);
    ASSERT_NE(nullptr, provider);
    auto a = provider->createWebService();
    auto b = provider->createWebService();
    // The cast gives null for another type, so this checks which implementation the provider
    // creates.
    ASSERT_NE(nullptr, dynamic_cast<LegacyAPI*>(a.get()));
    // Both objects are still held here, so different addresses mean two separate instances.
    EXPECT_NE(a.get(), b.get());
}
} // namespace

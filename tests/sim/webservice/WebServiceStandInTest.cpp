#include "webservice/WebServiceStandIn.h"

#include "support/CurlFetch.h"
#include "support/TestSupport.h"
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <mutex>
#include <thread>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace
{
using State = sim::WebServiceStandIn::AccountState;
using testsupport::curlGet;

// A status of 0 means that no HTTP answer came, which keeps a failed connection apart from a
// status sent by the server.
struct Answer
{
    int status = 0;
    std::string body;
};

// Fetches through JUCE. The parameters are kept in the address, so the query written by the test
// is what is requested.
Answer get(const std::string& url)
{
    Answer answer;
    auto stream = juce::URL(juce::String(url))
                      .createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                                             .withConnectionTimeoutMs(10000)
                                             .withStatusCode(&answer.status));
    // No stream leaves the body empty. The status is written through the pointer given above and
    // is not tied to the body.
    if (stream != nullptr)
        answer.body = stream->readEntireStreamAsString().toStdString();
    return answer;
}

// The status of a request whose target goes out exactly as written: no client library in
// between repairs an escape or merges a repeated parameter.
int getExactly(int port, const std::string& target)
{
    httplib::Client client("127.0.0.1", port);
    // Without this httplib would encode the target again, and a deliberately broken escape such as
    // %zz would no longer reach the server as written.
    client.set_url_encode(false);
    client.set_connection_timeout(10);
    const auto result = client.Get(target.c_str());
    return result ? result->status : 0;
}

// What the editor sends as an enciphered password: the stand-in's public key, PKCS#1 v1.5.
std::string encipher(const std::vector<unsigned char>& der, const std::string& text)
{
    // d2i_PUBKEY moves the pointer it is given past the bytes it has read, so it gets a copy and
    // not the vector's own pointer.
    const unsigned char* p = der.data();
    EVP_PKEY* key = d2i_PUBKEY(nullptr, &p, (long) der.size());
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(key, nullptr);
    // Room for the output of a key of up to 512 bits. RSA output is as long as the modulus, so 64
    // bytes become 128 hexadecimal digits.
    unsigned char cipher[64];
    size_t size = sizeof(cipher);
    EVP_PKEY_encrypt_init(context);
    EVP_PKEY_CTX_set_rsa_padding(context, RSA_PKCS1_PADDING);
    const bool ok =
        EVP_PKEY_encrypt(context, cipher, &size, reinterpret_cast<const unsigned char*>(text.data()), text.size()) > 0;
    EVP_PKEY_CTX_free(context);
    EVP_PKEY_free(key);
    return ok ? juce::String::toHexString(cipher, (int) size, 0).toStdString() : std::string();
}

class StandIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(standIn.isReady());
        // The list in the account holds the identifiers of bought cabinets: 12 is what makes the
        // store test find vazBought="1".
        standIn.addAccount({"user@example.com", "secret1", State::active, {12}});
    }

    // Adds the program and version that the API demands, so a test only writes the parameters it
    // is about. Values must already be escaped.
    std::string api(const std::string& parameters) const
    {
        return server.urlFor("/modules/vqTallis/api.php?device=remote&ver=5.0.9&" + parameters);
    }

    sim::HttpTestServer server;
    sim::WebServiceStandIn standIn{server};
};

TEST_F(StandIn, RefusesWhatTheServiceRefuses)
{
    // A valid password, so that the requests carrying it are refused for the mistake named beside
    // them and not for the password.
    const auto pwd = encipher(standIn.publicKeyDer(), "secret1");
    // Without the program and version, because the first three requests leave one out or change
    // it.
    const std::string base = server.urlFor("/modules/vqTallis/api.php?");
    const std::pair<std::string, std::string> requests[] = {
        {"no program", base + "ver=5.0.9&opt=gac"},
        {"other version", base + "device=remote&ver=5.0.8&opt=gac"},
        {"other program", base + "device=dravik&ver=5.0.9&opt=gac"},
        {"no opt", api("login=x")},
        {"unknown opt", api("opt=zzz")},
        {"repeated parameter", api("opt=gac&opt=prvpth")},
        {"unknown parameter", api("opt=gac&x=1")},
        {"login without password", api("opt=clp&login=user%40example.com")},
        {"e-mail query in both forms", api("opt=iev&login=a&pwdR=dummy&email=a")},
        {"e-mail query with a password", api("opt=iev&login=a&pwdR=" + pwd)},
        {"embedded type 0", api("opt=trk&idCalvoraType=9&idCalvoraEmbeddedType=0&fver=1&exe=x&os=y(64)")},
        {"os without (64)", api("opt=trk&idCalvoraType=9&fver=1&exe=x&os=y")},
        {"birth day not a number", api("opt=cnc&email=a&pwdR=" + pwd +
                                       "&firstName=a&lastName=b&birthDay=x"
                                       "&birthMonth=0&birthYear=1990")},
        {"feed with a parameter", server.urlFor("/modules/vqTallis/update.php?device=remote&ver=5.0.9&x=1")},
        {"checkout without login", server.urlFor("/index.php?controller=vqFillBasket&add=0")},
        {"resend without e-mail", server.urlFor("/modules/emailverify/resend.php")},
        {"query on the product list", server.urlFor("/modules/vqTallis/products.xml?x=1")},
        {"state of another country", api("opt=cna&email=s%40example.com&pwdR=" + pwd +
                                         "&firstName=A&lastName=B&birthDay=1&birthMonth=0&birthYear=1990&phone=1"
                                         "&country=France&state=Texas&address1=x&address2=&city=Paris&postcode=1"
                                         "&activationByUrl=true&newsletter=0")},
    };
    size_t refused = 0;
    for (const auto& [what, url] : requests)
    {
        const auto answer = get(url);
        EXPECT_EQ(400, answer.status) << what;
        EXPECT_EQ(++refused, standIn.getRefusals().size()) << what;
    }

    // Requests as a faulty client would write them.
    const std::string apiTarget = "/modules/vqTallis/api.php?device=remote&ver=5.0.9&";
    // These go through getExactly. In the second one %70 is the letter p, so o%70t is opt once
    // decoded, and the repetition is only found if names are compared after decoding.
    const std::pair<const char*, std::string> exact[] = {
        {"repeated identical parameter", apiTarget + "opt=gac&opt=gac"},
        {"repeated parameter, once escaped", apiTarget + "opt=gac&o%70t=gac"},
        {"malformed percent escape", apiTarget + "opt=iev&email=a%zzb"},
        {"percent escape cut short", apiTarget + "opt=iev&email=ab%4"},
        {"malformed escape in the feed's query", "/modules/vqTallis/update.php?device=remote&ver=5.0.9%"},
    };
    for (const auto& [what, target] : exact)
    {
        EXPECT_EQ(400, getExactly(server.getPort(), target)) << what;
        EXPECT_EQ(++refused, standIn.getRefusals().size()) << what;
    }
    // The counterpart to the broken escapes: the same request with a correct %40 is served, so it
    // was the escape that was refused.
    EXPECT_EQ(200, getExactly(server.getPort(), apiTarget + "opt=iev&email=a%40b")) << "a sound escape";
}

TEST_F(StandIn, AnswersEveryLoginKind)
{
    standIn.addAccount({"pending@example.com", "secret1", State::notActivated, {}});
    standIn.addAccount({"banned@example.com", "secret1", State::banned, {}});
    const auto key = standIn.publicKeyDer();
    const auto pwd = encipher(key, "secret1");
    // Returns the body alone, since a denied login is told by its text and not by its status.
    auto login = [&](const std::string& email, const std::string& password)
    { return get(api("opt=clp&login=" + email + "&pwdR=" + password)).body; };

    EXPECT_EQ("OK", login("user%40example.com", pwd));
    EXPECT_EQ("Wrong e-mail or password", login("user%40example.com", encipher(key, "other1")));
    // The address differs from the stored one in its first letter only. That has its own answer,
    // different from the one for an unknown address.
    EXPECT_EQ("Invalid email! Make sure you use the correct lowercase and uppercase letters.",
              login("User%40example.com", pwd));
    EXPECT_EQ("Account not registered", login("nobody%40example.com", pwd));
    EXPECT_EQ("Account not activated", login("pending%40example.com", pwd));
    EXPECT_EQ("black", login("banned%40example.com", pwd));
    EXPECT_EQ("invalid", login("user%40example.com", ""));
    // 128 hexadecimal digits have the form of a real cipher text, but encipher did not make them.
    // The answer is the one for an empty password, not the one for a wrong password.
    EXPECT_EQ("invalid", login("user%40example.com", std::string(128, 'a')));
    EXPECT_EQ("-1", login("", pwd));
    // One scripted text is used for one login. The same request after it is answered normally
    // again.
    standIn.scriptLoginAnswers({"<html>portal</html>"});
    EXPECT_EQ("<html>portal</html>", login("user%40example.com", pwd));
    EXPECT_EQ("OK", login("user%40example.com", pwd));
    // Nine logins before the script and two after it. The scripted one counts too.
    EXPECT_EQ(11, standIn.getApiRequestCount("clp"));
    // None of the failed logins is a refusal: the requests were well formed, and only their
    // content was turned down.
    EXPECT_TRUE(standIn.getRefusals().empty());
}

TEST_F(StandIn, ServesTheStoreAndItsFiles)
{
    sim::WebServiceStandIn::StoreCabinet cabinet;
    cabinet.name = "Brit 4x12";
    cabinet.id = 12;
    cabinet.description = "A & B";
    cabinet.fileBody = "full file";
    cabinet.previewBody = "preview";
    cabinet.infoBody = "info";
    standIn.addStoreCabinet(cabinet);

    const auto products = get(server.urlFor("/modules/vqTallis/products.xml")).body;
    // The size is taken from the file body: "full file" has 9 characters. The previews and infos
    // have bodies of their own and do not affect it.
    EXPECT_NE(std::string::npos, products.find("<vqcab><name>Brit 4x12</name><filesize>9</filesize><filechecksum>"
                                               "4693058247954e9fa025e92b9d297f96</filechecksum></vqcab>"))
        << products;
    // The space in the cabinet's name is sent as %20, and the route must find the file by the
    // decoded name.
    EXPECT_EQ("full file", get(server.urlFor("/sarnet_data/cabinets/Brit%204x12.vqcab")).body);
    EXPECT_EQ("preview", get(server.urlFor("/sarnet_data/previews/Brit%204x12.vqcab")).body);
    EXPECT_EQ("info", get(server.urlFor("/sarnet_data/infos/Brit%204x12.infocab")).body);
    EXPECT_EQ(server.getBaseUrl() + "/sarnet_data/previews/", get(api("opt=prvpth")).body);

    const auto pwd = encipher(standIn.publicKeyDer(), "secret1");
    const auto details = get(api("opt=glcb&login=user%40example.com&pwdR=" + pwd)).body;
    // The description "A & B" has to be escaped for XML, or the list could not be parsed.
    EXPECT_NE(std::string::npos, details.find("<vaz fileName=\"Brit 4x12\" vazDescription=\"A &amp; B\" vazID=\"12\""))
        << details;
    EXPECT_NE(std::string::npos, details.find("vazBought=\"1\"")) << details;
    // An empty password is present as a parameter, so the request is not refused. Here it gets the
    // wrong-password text, whereas the clp login answers "invalid".
    EXPECT_EQ("Wrong e-mail or password", get(api("opt=glcb&login=user%40example.com&pwdR=")).body);

    EXPECT_EQ(200, get(server.urlFor("/index.php?controller=vqFillBasket&login=user%40example.com&pwdR=" + pwd +
                                     "&add=0&id_0=12"))
                       .status);
    // No cabinet has the identifier 99, so this basket is refused and must not appear among the
    // checkouts below.
    EXPECT_EQ(400, get(server.urlFor("/index.php?controller=vqFillBasket&login=user%40example.com&pwdR=" + pwd +
                                     "&add=0&id_0=99"))
                       .status);
    EXPECT_EQ(std::vector<std::vector<int>>{{12}}, standIn.getCheckouts());
}

// The store's failures: scripted list answers (after the request's checks), a detail entry
// without its identifier, and files that fail or come late.
TEST_F(StandIn, PlaysTheStoresFailures)
{
    // The same struct is used for both cabinets: what is not set again, such as the identifier 5
    // and the info text, carries over to the second.
    sim::WebServiceStandIn::StoreCabinet cabinet;
    cabinet.name = "NoId";
    cabinet.id = 5;
    cabinet.withId = false;
    cabinet.infoBody = "info";
    cabinet.fileStatus = 503;
    standIn.addStoreCabinet(cabinet);
    cabinet.name = "Late";
    cabinet.withId = true;
    cabinet.fileStatus = 200;
    cabinet.fileDelay = std::chrono::milliseconds(150);
    standIn.addStoreCabinet(cabinet);

    const auto pwd = encipher(standIn.publicKeyDer(), "secret1");
    const auto details = get(api("opt=glcb&login=user%40example.com&pwdR=" + pwd)).body;
    // vazSize follows the description directly, which shows that vazID is missing altogether and
    // not merely empty.
    EXPECT_NE(std::string::npos, details.find("<vaz fileName=\"NoId\" vazDescription=\"\" vazSize=")) << details;
    EXPECT_NE(std::string::npos, details.find("<vaz fileName=\"Late\" vazDescription=\"\" vazID=\"5\"")) << details;
    EXPECT_EQ(503, get(server.urlFor("/sarnet_data/infos/NoId.infocab")).status);
    // A steady clock, so that a change of the system time cannot disturb the measurement. Only the
    // lower limit is tested, because a busy machine may take longer.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ("info", get(server.urlFor("/sarnet_data/infos/Late.infocab")).body);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));

    standIn.scriptProductListAnswer(sim::makeResponse(500, "down"));
    // The scripted text is cut off in the middle of an element and must arrive unchanged, so that
    // a client can be tested with a list it cannot parse.
    standIn.scriptDetailListAnswer(sim::makeResponse(200, "<vazs><vaz"));
    const auto products = get(server.urlFor("/modules/vqTallis/products.xml"));
    EXPECT_EQ(500, products.status);
    EXPECT_EQ("<vazs><vaz", get(api("opt=glcb&login=user%40example.com&pwdR=" + pwd)).body);
    EXPECT_EQ(400, get(api("opt=glcb&login=user%40example.com")).status) << "still checked first";
    // Only the request without a password is a refusal. The 503 of the file and the scripted 500
    // are failures being played and are not recorded.
    EXPECT_EQ(1u, standIn.getRefusals().size());
}

// Scripted answers of one route, in turn, after the request's checks.
TEST_F(StandIn, ScriptedAnswersReplaceARoutesAnswersInTurn)
{
    using Scripted = sim::WebServiceStandIn::ScriptedAnswer;
    const std::string route = "/modules/vqTallis/products.xml";
    Scripted failing, slow, cut, html, gated;
    ASSERT_TRUE(sim::WebServiceStandIn::parseScriptedAnswer("status=503", failing));
    ASSERT_TRUE(sim::WebServiceStandIn::parseScriptedAnswer("delay=150", slow));
    ASSERT_TRUE(sim::WebServiceStandIn::parseScriptedAnswer("cut=10", cut));
    ASSERT_TRUE(sim::WebServiceStandIn::parseScriptedAnswer("html", html));
    // A comma joins settings in one answer: this one waits at the gate named list and then answers
    // with 202.
    ASSERT_TRUE(sim::WebServiceStandIn::parseScriptedAnswer("gate=list,status=202", gated));
    EXPECT_EQ(gated.gate, "list");
    EXPECT_EQ(gated.status, 202);
    // The answers form a queue for this route, and the requests below must follow its order.
    standIn.scriptAnswers(route, {failing, slow, cut, html, gated});
    sim::WebServiceStandIn::StoreCabinet cabinet;
    cabinet.name = "Room";
    cabinet.fileBody = std::string(100, 'r');
    standIn.addStoreCabinet(cabinet);

    // A refused request takes no scripted answer.
    EXPECT_EQ(400, get(server.urlFor(route + "?x=1")).status);
    // Still the first scripted answer, which shows that the refused request before it left the
    // queue untouched.
    EXPECT_EQ(503, get(server.urlFor(route)).status);
    const auto start = std::chrono::steady_clock::now();
    const auto late = get(server.urlFor(route));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
    // An answer with only a delay keeps the normal body, so the real product list arrives late.
    EXPECT_NE(std::string::npos, late.body.find("<name>Room</name>")) << late.body;
    // The size is only limited from above: the connection ends early, and how much of the cut body
    // the client hands on is left open.
    EXPECT_LE(get(server.urlFor(route)).body.size(), 10u);
    EXPECT_EQ(0u, get(server.urlFor(route)).body.rfind("<!DOCTYPE html>", 0));

    // The gate is closed before the client thread starts. Otherwise the request could pass before
    // it was held.
    server.closeGate("list");
    // Atomic, because the client thread writes it while this thread reads it. It stays 0 until the
    // held request has been answered.
    std::atomic<int> held{0};
    std::thread client([&] { held = get(server.urlFor(route)).status; });
    // The sixth hit on the route is the held one: one refused request and four scripted answers
    // came before it. A request counts as a hit when it arrives, not when it is answered.
    const bool arrived = server.waitForHits(route, 6, std::chrono::seconds(10));
    // An EXPECT, so that the test goes on to open the gate and join. Returning here would destroy
    // a running std::thread, which ends the whole process.
    EXPECT_TRUE(arrived);
    EXPECT_EQ(0, held.load()) << "held at the gate";
    server.openGate("list");
    client.join();
    EXPECT_EQ(202, held.load());
    EXPECT_NE(std::string::npos, get(server.urlFor(route)).body.find("<vqcab>")) << "the queue is used up";
    // The refusal is the request with ?x=1 from the start. Scripted failures add none.
    EXPECT_EQ(1u, standIn.getRefusals().size());

    // Covers a status out of range, values that are no number or are missing, a value where none
    // belongs, an unknown key, a trailing comma and plain text without a key.
    for (const char* bad : {"status=99", "delay=x", "cut=", "gate=", "html=1", "colour=red", "status=200,", "text"})
        EXPECT_FALSE(sim::WebServiceStandIn::parseScriptedAnswer(bad, failing)) << bad;
}

// The account requests with the answers the service should never give: each request is still
// checked and served, only its answer is replaced.
TEST_F(StandIn, ScriptsTheAccountAnswers)
{
    using Scripted = sim::WebServiceStandIn::ScriptedAnswer;
    // Parses one specification. It uses EXPECT because a gtest ASSERT returns without a value and
    // so cannot stand in a lambda that returns one.
    const auto scripted = [](const std::string& spec)
    {
        Scripted answer;
        EXPECT_TRUE(sim::WebServiceStandIn::parseScriptedAnswer(spec, answer)) << spec;
        return answer;
    };
    const auto pwd = encipher(standIn.publicKeyDer(), "newpass");
    // Starts with an ampersand so that it can be appended. Where it comes first, substr(1) takes
    // the ampersand off, since the loop adds its own.
    const auto customer =
        "&email=new%40example.com&pwdR=" + pwd + "&firstName=A&lastName=B&birthDay=1&birthMonth=0&birthYear=1990";
    const auto create = customer.substr(1) + "&phone=1&country=France&state=&address1=x&address2=&city=Paris&postcode=1"
                                             "&activationByUrl=true&newsletter=0";
    struct Case
    {
        std::string opt, spec, parameters;
        int status;
        std::string body;
    };
    // In the first entry the comma belongs to the text, so text takes everything to the end of the
    // specification and has to be the last setting, as in "status=500,text=". The fourth entry
    // creates the account that the checks after the loop look for.
    const Case cases[] = {
        {"iev", "text=Mail server busy, try later", "email=new%40example.com", 200, "Mail server busy, try later"},
        {"iev", "html", "login=new%40example.com&pwdR=dummy", 200, "<!DOCTYPE html>"},
        {"cnc", "status=500,text=", customer.substr(1), 500, ""},
        {"cna", "text=Registration closed", create, 200, "Registration closed"},
        {"gac", "text=", "", 200, ""},
        {"gac", "text=<countries><country countryName=\"A", "", 200, "<countries><country countryName=\"A"},
        {"gac", "delay=150", "", 200, "<?xml"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.opt + " " + c.spec);
        // The key includes the opt, so only this operation gets the scripted answer although all
        // operations share one path.
        standIn.scriptAnswers("/modules/vqTallis/api.php?opt=" + c.opt, {scripted(c.spec)});
        const auto start = std::chrono::steady_clock::now();
        const auto answer = get(api("opt=" + c.opt + (c.parameters.empty() ? "" : "&") + c.parameters));
        EXPECT_EQ(c.status, answer.status);
        // Each text is a prefix of the real body, but an empty prefix would match any body. Empty
        // answers are therefore compared exactly.
        if (c.body.empty())
        {
            EXPECT_EQ("", answer.body);
        }
        else
        {
            EXPECT_EQ(0u, answer.body.rfind(c.body, 0)) << answer.body;
        }
        if (c.spec.rfind("delay=", 0) == 0)
        {
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
        }
    }
    // The account was created behind the other answer, and the queues are used up.
    EXPECT_EQ("Email already registered", get(api("opt=iev&email=new%40example.com")).body);
    EXPECT_NE(std::string::npos, get(api("opt=gac")).body.find("countryName=\"France\""));
    EXPECT_TRUE(standIn.getRefusals().empty());
}

TEST_F(StandIn, MailsAValidationLinkThatValidatesTheAccount)
{
    // Guards the list of mails, because the mailer may be called on another thread than the one
    // running the test.
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> mails;
    standIn.setMailer(
        [&](const std::string& email, const std::string& link)
        {
            std::lock_guard<std::mutex> guard(lock);
            mails.emplace_back(email, link);
        });
    const auto pwd = encipher(standIn.publicKeyDer(), "newpass");
    // %2B stands for the plus sign in the address. A bare plus in a query is commonly read as a
    // space, and the account would get another name.
    ASSERT_EQ("Pending registration",
              get(api("opt=cna&email=new%2Bband%40example.com&pwdR=" + pwd +
                      "&firstName=A&lastName=B&birthDay=1&birthMonth=0&birthYear=1990&phone=1&country=France"
                      "&state=&address1=x&address2=&city=Paris&postcode=1&activationByUrl=true&newsletter=1"))
                  .body);
    const auto link = standIn.getValidationLink("new+band@example.com");
    // The link must escape the plus sign as well, so the expected start is written out with %2B
    // and %40.
    const auto prefix = server.urlFor("/modules/emailverify/validate.php?email=new%2Bband%40example.com&token=");
    ASSERT_EQ(0u, link.rfind(prefix, 0)) << link;
    EXPECT_EQ(32u, link.size() - prefix.size());
    EXPECT_EQ(200, get(server.urlFor("/modules/emailverify/resend.php?email=new%2Bband%40example.com")).status);
    {
        // The lock is held in its own block and released at its end. The mailer takes the same
        // lock, so a request that sent a mail while the test held it would wait without end.
        std::lock_guard<std::mutex> guard(lock);
        const std::pair<std::string, std::string> mail{"new+band@example.com", link};
        // Sending again repeats the same link with the same token, so a link from the first mail
        // remains usable.
        EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{mail, mail}), mails) << "sent, then sent again";
    }

    const auto token = link.substr(prefix.size());
    // A wrong token of the right length, the right token with another address, and no token at
    // all: the link is valid only as the pair of address and token.
    const std::string forged[] = {
        prefix + std::string(32, '0'),
        server.urlFor("/modules/emailverify/validate.php?email=other%40example.com&token=" + token),
        prefix.substr(0, prefix.find("&token="))};
    for (const auto& url : forged)
        EXPECT_EQ(400, get(url).status) << url;
    EXPECT_EQ(3u, standIn.getRefusals().size());
    // The refused links must have changed nothing, or the validation below would prove nothing.
    EXPECT_EQ(State::notActivated, standIn.findAccount("new+band@example.com")->state);

    const auto page = get(link);
    EXPECT_EQ(200, page.status);
    EXPECT_NE(std::string::npos, page.body.find("validated")) << page.body;
    EXPECT_EQ("Email validated", get(api("opt=iev&login=new%2Bband%40example.com&pwdR=dummy")).body);
    // The request for a validated account still succeeds, but the two mails counted below are the
    // ones sent before the validation.
    EXPECT_EQ(200, get(server.urlFor("/modules/emailverify/resend.php?email=new%2Bband%40example.com")).status);
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(2u, mails.size()) << "no mail for a validated account";
}

TEST_F(StandIn, CreatesAccountsThatMustBeValidated)
{
    const auto pwd = encipher(standIn.publicKeyDer(), "newpass");
    EXPECT_EQ("Email not registered", get(api("opt=iev&email=new%40example.com")).body);
    // The cnc request only checks the customer's data and creates nothing: the cna request further
    // down still finds the address free.
    EXPECT_EQ("Customer OK", get(api("opt=cnc&email=new%40example.com&pwdR=" + pwd +
                                     "&firstName=A&lastName=B&birthDay=1&birthMonth=0&birthYear=1990"))
                                 .body);
    // The same data with the birth year 1899 instead of 1990. It is a number and so no refusal as
    // with birthDay=x, but it lies outside the accepted range.
    EXPECT_EQ("Invalid birth date", get(api("opt=cnc&email=new%40example.com&pwdR=" + pwd +
                                            "&firstName=A&lastName=B&birthDay=1&birthMonth=0&birthYear=1899"))
                                        .body);
    const auto create = "opt=cna&email=new%40example.com&pwdR=" + pwd +
                        "&firstName=A&lastName=B&birthDay=1&birthMonth=0&birthYear=1990&phone=1&country=France"
                        "&state=&address1=x&address2=&city=Paris&postcode=1&activationByUrl=true&newsletter=0";
    EXPECT_EQ("Pending registration", get(api(create)).body);
    EXPECT_EQ("Email already registered", get(api("opt=iev&email=new%40example.com")).body);
    // With login and the password "dummy" this query asks whether the address is validated. With
    // email, one line above, it asks whether it is registered.
    EXPECT_EQ("Email not validated", get(api("opt=iev&login=new%40example.com&pwdR=dummy")).body);
    EXPECT_EQ("Account not activated", get(api("opt=clp&login=new%40example.com&pwdR=" + pwd)).body);
    // Sets the state directly, without the link. The way through the mailed link has its own test
    // above.
    standIn.validateAccount("new@example.com");
    EXPECT_EQ("Email validated", get(api("opt=iev&login=new%40example.com&pwdR=dummy")).body);
    EXPECT_EQ("OK", get(api("opt=clp&login=new%40example.com&pwdR=" + pwd)).body);
    const auto countries = get(api("opt=gac")).body;
    EXPECT_NE(std::string::npos, countries.find("<country countryName=\"United States\" countryHasStates=\"1\">"
                                                "<state state=\"California\"/>"))
        << countries;
}

// Reads one line without its newline, waiting until the program has written it. When the output
// ends, what was read so far is returned, which may be an empty string.
std::string readLine(juce::ChildProcess& program)
{
    std::string line;
    char c = 0;
    // One byte at a time, so that nothing after the newline is taken from the pipe and the next
    // call starts at the next line.
    while (program.readProcessOutput(&c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

// The addresses the program's first two lines name (empty when they name none).
struct Addresses
{
    std::string secure, plain;
};

// Starts the program and reads its first two lines, so it returns once the addresses are known.
// Later output stays in the pipe for the caller. If the start fails or a line begins differently,
// the address is empty, which the tests check first.
Addresses startStandIn(juce::ChildProcess& program, const juce::StringArray& arguments)
{
    juce::StringArray command{VQ_WEBSERVICE_STANDIN};
    command.addArray(arguments);
    if (!program.start(command, juce::ChildProcess::wantStdOut))
        return {};
    const auto after = [](const std::string& line, const std::string& prefix)
    { return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : std::string(); };
    Addresses addresses;
    // Two separate statements, because the order matters: the secure address is on the first line
    // and the plain one on the second.
    addresses.secure = after(readLine(program), "Web-service stand-in on ");
    addresses.plain = after(readLine(program), "Plain http (the probe page) on ");
    return addresses;
}

TEST(StandInProgram, ServesUntilStopped)
{
    const testsupport::TempFolder temp;
    const auto state = temp.file("standin-state");
    juce::ChildProcess program;
    // Port 0 lets the system choose free ports, so tests can run side by side. The real numbers
    // are only known from the printed addresses.
    const auto addresses = startStandIn(program, {"--port", "0", "--tls-port", "0", "--state", state.getFullPathName(),
                                                  "--answer", "/modules/vqTallis/products.xml", "status=503,delay=10"});
    const auto& base = addresses.secure;
    ASSERT_EQ(0u, base.rfind("https://127.0.0.1:", 0)) << base;
    ASSERT_EQ(0u, addresses.plain.rfind("http://127.0.0.1:", 0)) << addresses.plain;
    // The program writes this authority into its state folder, and curl needs it to accept the
    // certificate of the secure listener.
    const auto authorities = state.getChildFile("standin-authority.pem").getFullPathName().toStdString();

    const auto countries = curlGet(base + "/modules/vqTallis/api.php?device=remote&ver=5.0.9&opt=gac", authorities);
    EXPECT_EQ(200, countries.status) << countries.error;
    EXPECT_NE(std::string::npos, countries.body.find("countryName=\"France\""));
    // The scripted answer first, then the demo store's list; both listeners serve the same routes.
    EXPECT_EQ(503, curlGet(base + "/modules/vqTallis/products.xml", authorities).status);
    // The scripted 503 was used up by the request over https, and this one over plain http gets
    // the list. Both listeners thus share one queue of answers.
    EXPECT_NE(std::string::npos, get(addresses.plain + "/modules/vqTallis/products.xml").body.find("<vqcab>"));

    // The settings section the program writes for its clients: it must name the addresses of this
    // very run, since the ports differ each time.
    const auto section = state.getChildFile("WebService.section.xml").loadFileAsString();
    for (const auto& server : {"storeServer", "downloadServer", "libraryServer"})
        EXPECT_TRUE(section.contains("<value name=\"" + juce::String(server) + "\">" + juce::String(base) + "</value>"))
            << section;
    // Taken from the last colon, because the one after "http" comes first.
    const auto plainPort = juce::String(addresses.plain).fromLastOccurrenceOf(":", false, false);
    EXPECT_TRUE(section.contains("<value name=\"probeHost\">127.0.0.1:" + plainPort + "</value>")) << section;
    EXPECT_TRUE(section.contains("<value name=\"trustedAuthorities\">" + juce::String(authorities) + "</value>"))
        << section;
    EXPECT_TRUE(section.contains("<value name=\"passwordKey\">")) << section;
    EXPECT_TRUE(state.getChildFile("standin-key.pem").existsAsFile());

    EXPECT_TRUE(program.kill());
    state.deleteRecursively();
}

// A new user's account made against the program: the validation link it prints validates it.
TEST(StandInProgram, PrintsTheValidationLinkOfANewAccount)
{
    const testsupport::TempFolder temp;
    const auto state = temp.file("standin-state");
    juce::ChildProcess program;
    // Only the secure address is needed here. The printed link is expected to lead to it as well.
    const auto base =
        startStandIn(program, {"--port", "0", "--tls-port", "0", "--state", state.getFullPathName()}).secure;
    ASSERT_FALSE(base.empty());
    const auto authorities = state.getChildFile("standin-authority.pem").getFullPathName().toStdString();
    // Cuts the base64 text out of the section: it runs from the opening tag to the next angle
    // bracket, a character base64 does not use.
    const auto keyText = state.getChildFile("WebService.section.xml")
                             .loadFileAsString()
                             .fromFirstOccurrenceOf("<value name=\"passwordKey\">", false, false)
                             .upToFirstOccurrenceOf("<", false, false)
                             .toStdString();
    // As many bytes as there are base64 characters. Four characters decode to three bytes, so this
    // is more than enough.
    std::vector<unsigned char> key(keyText.size());
    const int decoded =
        EVP_DecodeBlock(key.data(), reinterpret_cast<const unsigned char*>(keyText.data()), (int) keyText.size());
    ASSERT_GT(decoded, 0);
    // EVP_DecodeBlock counts padding as decoded zero bytes, so one byte per equals sign is taken
    // off. For "QUI=" it returns 3, the last other character is at index 2, 4 - 2 - 1 = 1 sign,
    // and 2 bytes remain.
    key.resize((size_t) decoded - (keyText.size() - keyText.find_last_not_of('=') - 1)); // the padding

    const auto api = base + "/modules/vqTallis/api.php?device=remote&ver=5.0.9&";
    const auto created =
        curlGet(api + "opt=cna&email=ada%40example.com&pwdR=" + encipher(key, "newpass") +
                    "&firstName=Ada&lastName=Quill&birthDay=1&birthMonth=0&birthYear=1990&phone=1&country=France"
                    "&state=&address1=x&address2=&city=Paris&postcode=1&activationByUrl=true&newsletter=0",
                authorities);
    ASSERT_EQ("Pending registration", created.body) << created.error;
    std::string line;
    // Other lines may come before the link, so up to ten are read. The limit keeps the loop from
    // running on when the link is not printed.
    for (int i = 0; i < 10 && line.rfind("Validation e-mail to", 0) != 0; ++i)
        line = readLine(program);
    const std::string prefix = "Validation e-mail to ada@example.com: ";
    ASSERT_EQ(0u, line.rfind(prefix, 0)) << line;
    const auto link = line.substr(prefix.size());
    EXPECT_EQ(0u, link.rfind(base + "/modules/emailverify/validate.php?", 0)) << link;
    // Asked before the link is followed, so that the change of the answer can only come from the
    // link.
    EXPECT_EQ("Email not validated", curlGet(api + "opt=iev&login=ada%40example.com&pwdR=dummy", authorities).body);
    EXPECT_EQ(200, curlGet(link, authorities).status);
    EXPECT_EQ("Email validated", curlGet(api + "opt=iev&login=ada%40example.com&pwdR=dummy", authorities).body);
    EXPECT_TRUE(program.kill());
}

TEST(StandInProgram, PresentsTheFaultyCertificateItIsAskedFor)
{
    const testsupport::TempFolder temp;
    // The first pair spells out its type so that the second can be written with plain braces. The
    // reason is a part of curl's error text.
    for (const auto& [kind, reason] : {std::pair<const char*, const char*>{"expired", "certificate has expired"},
                                       {"wrong-host", "host name '127.0.0.1'"}})
    {
        SCOPED_TRACE(kind);
        // A folder for each kind, so that the second run does not find the files of the first.
        const auto state = temp.file(kind);
        juce::ChildProcess program;
        const auto addresses = startStandIn(
            program, {"--port", "0", "--tls-port", "0", "--certificate", kind, "--state", state.getFullPathName()});
        ASSERT_FALSE(addresses.secure.empty());
        // The right authority is given, so the connection fails because of the date or the host
        // name and not because the issuer is unknown.
        const auto fetched = curlGet(addresses.secure + "/modules/vqTallis/products.xml",
                                     state.getChildFile("standin-authority.pem").getFullPathName().toStdString());
        EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, fetched.result);
        EXPECT_NE(std::string::npos, fetched.error.find(reason)) << fetched.error;
        EXPECT_TRUE(program.kill());
    }
    juce::ChildProcess program;
    // An unknown kind of certificate. The usage text goes to the error output, so that is the
    // stream to be read here.
    ASSERT_TRUE(program.start(juce::StringArray{VQ_WEBSERVICE_STANDIN, "--certificate", "self-signed"},
                              juce::ChildProcess::wantStdErr));
    EXPECT_TRUE(program.readAllProcessOutput().contains("Usage:"));
    // The output ends before the process is reaped: wait for it, or its exit code reads 0.
    EXPECT_TRUE(program.waitForProcessToFinish(10000));
    EXPECT_EQ(program.getExitCode(), 2u);
}

TEST(StandInProgram, MakesItsStateFolderOnAFreshHome)
{
    // A new user's home holds no .local/state yet.
    const testsupport::TempFolder temp;
    const auto home = temp.file("home");
    ASSERT_TRUE(home.createDirectory());
    // Set before the program starts, because a child process takes over the environment of that
    // moment. The scoped objects put the old values back when the test ends.
    const testsupport::ScopedEnvironmentVariable homeVariable("HOME", home.getFullPathName().toRawUTF8());
    const testsupport::ScopedEnvironmentVariable stateVariable("XDG_STATE_HOME", nullptr);
    juce::ChildProcess program;
    // No --state argument here, so the program has to choose the folder itself and create the
    // missing levels under the home folder.
    ASSERT_FALSE(startStandIn(program, {"--port", "0", "--tls-port", "0"}).secure.empty());
    const auto state = home.getChildFile(".local/state/calvora-webservice-standin");
    EXPECT_TRUE(state.getChildFile("standin-key.pem").existsAsFile());
    EXPECT_TRUE(state.getChildFile("WebService.section.xml").existsAsFile());
    EXPECT_TRUE(program.kill());
}

TEST(StandInProgram, AStateFolderThatCannotBeMadeIsReported)
{
    const testsupport::TempFolder temp;
    // An ordinary file takes the place of the parent folder. Nothing can be created below a file,
    // even by a user whom missing permissions would not stop.
    const auto blocker = temp.file("file");
    ASSERT_TRUE(blocker.replaceWithText("not a folder"));
    juce::ChildProcess program;
    ASSERT_TRUE(program.start(juce::StringArray{VQ_WEBSERVICE_STANDIN, "--port", "0", "--tls-port", "0", "--state",
                                                blocker.getChildFile("state").getFullPathName()},
                              juce::ChildProcess::wantStdErr));
    // Reads until the stream ends, so the program has to give up by itself. If it went on serving,
    // this call would not return.
    const auto output = program.readAllProcessOutput();
    EXPECT_TRUE(program.waitForProcessToFinish(10000));
    // A failure while running exits with 1, unlike the wrong argument above, which exits with 2.
    EXPECT_EQ(program.getExitCode(), 1u);
    EXPECT_TRUE(output.contains("Cannot make the state folder")) << output;
}
} // namespace

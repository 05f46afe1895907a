#pragma once

#include "httpserver/HttpTestServer.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sim
{
// The maker's web service, store, download and library-file servers played on one local
// HttpTestServer: the API module ("api.php" with every "opt=" kind, "products.xml",
// "update.php"), the store pages (checkout, account page, resend of the validation e-mail),
// the cabinet downloads, previews and information files, the reference lists and the
// in-house probe page.
//
// A strict partner: every API request must come from the expected program and version, carry
// exactly the parameters of its kind, well formed, each once; anything else is refused with
// status 400 and recorded (getRefusals), as the real service refuses it. So is a malformed
// percent escape in any request, a query on the product list and a state that does not belong
// to the chosen country. Passwords arrive
// enciphered with the stand-in's own RSA key pair (512 bits, made at construction or read
// from a PEM file): the editor must be given publicKeyDer as its key.
//
// Its data (accounts, store cabinets, countries, feed, files) is its own, set by the test.
// Thread-safe: the server answers on its own threads.
class WebServiceStandIn
{
public:
    enum class AccountState
    {
        active,
        notActivated,
        banned
    };

    struct Account
    {
        std::string email;
        std::string password; // clear text, as the stand-in's user typed it
        AccountState state = AccountState::active;
        std::set<int> bought;    // ids of the store cabinets the user owns
        bool newsletter = false; // asked for when the account was created
    };

    struct StoreCabinet
    {
        std::string name;
        int id = -1;
        std::string description;
        std::string size = "1x12";
        int instrument = 0;
        int imageId = 0;
        int rate = 0;
        std::string price = "4.99";
        bool detailed = true;    // listed in the user's product details
        bool withId = true;      // its details carry "vazID"
        std::string fileBody;    // the full cabinet file (download server)
        std::string previewBody; // the store preview
        std::string infoBody;    // the information file
        // How the server answers for each of its files (a failure, a slow answer).
        int fileStatus = 200;
        std::chrono::milliseconds fileDelay{0};
    };

    struct UsageReport
    {
        int type = 0;
        std::optional<int> embeddedType;
        std::string firmware, platform, os;
    };

    struct Country
    {
        std::string name;
        std::vector<std::string> states;
    };

    // How one answer of a route departs from what the stand-in would send, applied after the
    // request has been checked (a refused request keeps its refusal and takes no answer).
    struct ScriptedAnswer
    {
        int status = 0;                     // not 0: this status instead
        std::chrono::milliseconds delay{0}; // held back this long
        std::string gate;                   // held until the gate is opened (HttpTestServer::openGate)
        std::int64_t cutAfter = -1;         // not negative: the body is cut after this many bytes
        bool htmlPage = false;              // an HTML page (a proxy's or a portal's) in place of the answer
        std::optional<std::string> text;    // this plain text in place of the answer (may be empty)
    };

    // The validation e-mail the service sends for a new account (and again on a resend):
    // opening its link validates the account.
    using Mailer = std::function<void(const std::string& email, const std::string& link)>;

    // Installs the routes on the server (which may already run); they stay there, served
    // from the stand-in's data, for the server's life. With an empty key file a
    // new key pair is made; otherwise the PEM private key of the file is read, or made and
    // written there when the file does not exist.
    explicit WebServiceStandIn(HttpTestServer& server, const std::string& keyFile = {});
    ~WebServiceStandIn();
    WebServiceStandIn(const WebServiceStandIn&) = delete;
    WebServiceStandIn& operator=(const WebServiceStandIn&) = delete;

    // False when the key pair could not be made or read.
    bool isReady() const;
    // The DER form (SubjectPublicKeyInfo) of the public key.
    std::vector<unsigned char> publicKeyDer() const;
    // Deciphers an enciphered password (hexadecimal) with the private key.
    std::optional<std::string> decipher(const std::string& hex) const;

    // The program and version every API request must name (default "remote", "5.0.9").
    void expectClient(const std::string& device, const std::string& version);
    // A parameter that the editor's feature flag adds to every API request.
    void acceptExtraParameter(const std::string& name, const std::string& value);

    void addAccount(const Account& account);
    std::optional<Account> findAccount(const std::string& email) const;
    // The account's validation link was followed.
    void validateAccount(const std::string& email);
    // Called, on the server's thread and outside the stand-in's lock, with each validation
    // e-mail: the new account's address and the link (on the host and scheme the request came
    // in on). The link carries a token of the account's own; any other token is refused.
    void setMailer(Mailer mailer);
    // The link of the last validation e-mail sent to the address; empty when none was.
    std::string getValidationLink(const std::string& email) const;

    void addStoreCabinet(const StoreCabinet& cabinet);
    void setCountries(std::vector<Country> countries);
    void setUpdateFeed(const std::string& xml);
    // A package file of the firmware download server, served at firmwarePath + name; its answers
    // can be scripted on that route like any other (a failure, a slow or a cut answer). Returns
    // the route, which the feed's download addresses name after the server's base address.
    // status and delay: how every request of it is answered (a failing or a slow server).
    std::string addFirmwareFile(const std::string& name, const std::string& body, int status = 200,
                                std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    static constexpr const char* firmwarePath = "/sarnet_data/firmware/";
    // The MD5 digest of the bytes in lower-case hexadecimal, as the feed gives it.
    static std::string md5Of(const std::string& bytes);
    // A file of the library-file server ("mics.dat", "cabinet_sizes.xml").
    void setLibraryFile(const std::string& name, const std::string& body);
    void setProbePage(const std::string& html);

    // The next login requests are answered with these texts, in turn, after the request has
    // been checked (a proxy's page, garbage, an answer of another kind).
    void scriptLoginAnswers(std::vector<std::string> answers);
    // Answers of "products.xml" and of the product detail requests (after their checks)
    // instead of the stand-in's lists: a server error, a slow answer, a broken document.
    void scriptProductListAnswer(const HttpResponse& answer);
    void scriptDetailListAnswer(const HttpResponse& answer);
    // Answers of the folder requests ("opt=prvpth", "opt=infopth") instead of the stand-in's.
    void scriptFolderAnswer(const std::string& opt, const std::string& answer);
    // Queues scripted answers of a route, used one per accepted request, in turn. The route is
    // the request's path ("/modules/vqTallis/products.xml", "/sarnet_data/infos/Room.infocab"),
    // for the API with its kind: "/modules/vqTallis/api.php?opt=clp".
    void scriptAnswers(const std::string& route, std::vector<ScriptedAnswer> answers);
    // One scripted answer written as "status=503,delay=200,gate=g,cut=10,html,text=TEXT" (any
    // of them; "text=" comes last and takes the rest, commas included); false when the text is
    // not of that form.
    static bool parseScriptedAnswer(const std::string& text, ScriptedAnswer& answer);

    // What arrived.
    std::vector<std::string> getRefusals() const;
    std::vector<UsageReport> getUsageReports() const;
    std::vector<std::vector<int>> getCheckouts() const;
    std::vector<std::string> getResendRequests() const;
    int getApiRequestCount(const std::string& opt) const;

    static constexpr const char* apiPath = "/modules/vqTallis/";

private:
    // A route whose answers pass the shared checks and the route's scripted answers.
    void addServedRoute(const std::string& path, std::function<HttpResponse(const HttpRequestRecord&)> responder);

    struct State;
    std::shared_ptr<State> state; // shared with the routes, which may answer after the stand-in is gone
    HttpTestServer& server;
};
} // namespace sim

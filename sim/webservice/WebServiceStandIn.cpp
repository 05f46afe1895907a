/*
 * Plays a shop and account web service on an HTTP test server, with accounts, cabinets, mails and
 * scripted replies held in memory. Requests enter through serve, which checks the form of the
 * query, runs the route's responder, hands out queued mail and then lays the next scripted answer
 * over the response. Responders share one State and work under its lock. A request that breaks the
 * expected grammar is recorded as a refusal and answered with 400, while a failed API login gets a
 * plain text with status 200. Tests prepare the state beforehand and read afterwards what was
 * recorded.
 */
#include "webservice/WebServiceStandIn.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>

namespace sim
{
namespace
{
// Lets a unique_ptr own an OpenSSL key, so early returns release it too.
struct PkeyFree
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
// Frees the decryption context on every way out of decipher, a failed initialisation included.
struct PkeyContextFree
{
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Gives a fresh RSA key, or null when generation fails. A 512-bit modulus makes a cipher text 64
// bytes long, which is 128 hexadecimal digits, the length decipher insists on. Another key size
// needs that check changed with it.
KeyPointer makeKey()
{
    return KeyPointer(EVP_RSA_gen(512));
}

// Reads the key kept at the path or, when the file cannot be opened, makes one and stores it
// there, so that later runs use the same key. A file that opens but holds no readable private key
// gives null and is left as it is. An empty path means a key that is not kept.
KeyPointer readOrMakeKey(const std::string& path)
{
    if (path.empty())
        return makeKey();
    if (FILE* in = std::fopen(path.c_str(), "rb"))
    {
        KeyPointer key(PEM_read_PrivateKey(in, nullptr, nullptr, nullptr));
        std::fclose(in);
        return key;
    }
    auto key = makeKey();
    if (key == nullptr)
        return key;
    // The mask makes a newly created key file readable and writable by its owner alone (0666
    // without 077 is 0600). It applies to the whole process, so the old one is put back right
    // after the file is opened.
    const mode_t old = ::umask(077);
    FILE* out = std::fopen(path.c_str(), "wb");
    ::umask(old);
    if (out == nullptr)
        return nullptr;
    // Written without a passphrase, since the reading above supplies none. When the key cannot be
    // stored the result is null, so isReady reports the failure instead of running with a key that
    // the next start would not find.
    const bool written = PEM_write_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(out);
    return written ? std::move(key) : nullptr;
}

// Two lower-case digits per byte, high half first: 0x3f gives "3f". Lower case matters, because
// decipher and isLowerHex use the same form.
std::string toHex(const unsigned char* bytes, size_t size)
{
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < size; ++i)
    {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// The digest size comes from OpenSSL: 16 bytes for MD5, so 32 digits. An empty text has a digest
// too.
std::string md5Hex(const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr);
    return toHex(digest, size);
}

// An empty text passes, so a caller that needs digits has to check the length as well.
bool isLowerHex(const std::string& text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Accepts 1 to 9 digits without a sign. The largest such number, 999999999, fits an int, so
// callers can pass the text to std::stoi without an exception. Leading zeros are accepted.
bool isDecimal(const std::string& text)
{
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Compares single bytes, so it folds letters as the C locale in force does. The casts are needed
// because std::tolower is undefined for negative char values, which bytes above 127 are where char
// is signed.
bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char x, char y)
                      { return std::tolower((unsigned char) x) == std::tolower((unsigned char) y); });
}

// Works character by character on the input, so the "&" of an entity it has just written is not
// escaped again: "a&<" becomes "a&amp;&lt;". An apostrophe stays as it is, which suits the
// double-quoted attributes built below.
std::string xmlEscape(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

// The text with everything but unreserved characters percent-escaped, for a query value.
std::string percentEncoded(const std::string& text)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (const char c : text)
    {
        // Unsigned, because std::isalnum is undefined for negative values and the shift below must
        // not carry a sign. "@" is 0x40 and becomes "%40"; a character of two UTF-8 bytes becomes
        // two escapes.
        const auto u = (unsigned char) c;
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~')
            out += c;
        else
        {
            out += '%';
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

HttpResponse textAnswer(std::string body, int status = 200)
{
    return makeResponse(status, std::move(body), "text/plain; charset=utf-8");
}

HttpResponse xmlAnswer(std::string body)
{
    return makeResponse(200, std::move(body), "text/xml; charset=utf-8");
}

// Title and body are inserted as they are, so callers must pass text that is already valid HTML.
HttpResponse htmlAnswer(const std::string& title, const std::string& body)
{
    return makeResponse(200, "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>",
                        "text/html; charset=utf-8");
}

using Query = std::map<std::string, std::string>;

// The parameters each kind of API request carries: required, then optional.
struct RequestKind
{
    std::vector<std::string> required;
    std::vector<std::string> optional;
};

// The table against which api checks a request, keyed by the value of "opt". It is built once, on
// the first call, which the language makes safe between threads, and is constant afterwards. A new
// kind needs an entry here and a branch in api; without the branch it would be answered as a
// folder request.
const std::map<std::string, RequestKind>& requestKinds()
{
    static const std::vector<std::string> customer{"email",    "pwdR",       "firstName", "lastName",
                                                   "birthDay", "birthMonth", "birthYear"};
    static const std::map<std::string, RequestKind> kinds = []
    {
        std::map<std::string, RequestKind> k;
        k["clp"] = {{"login", "pwdR"}, {}};
        k["glcb"] = {{"login", "pwdR"}, {}};
        k["gac"] = {{}, {}};
        k["iev"] = {{}, {"login", "pwdR", "email"}};
        k["cnc"] = {customer, {}};
        // "cna" asks for the customer fields of "cnc" and nine more, so the list is extended from
        // a copy and the two cannot drift apart.
        auto account = customer;
        for (const char* name :
             {"phone", "country", "state", "address1", "address2", "city", "postcode", "activationByUrl", "newsletter"})
            account.push_back(name);
        k["cna"] = {account, {}};
        k["trk"] = {{"idCalvoraType", "fver", "exe", "os"}, {"idCalvoraEmbeddedType"}};
        k["prvpth"] = {{}, {}};
        k["infopth"] = {{}, {}};
        return k;
    }();
    return kinds;
}
} // namespace

// What the routes and the public methods share. Responders hold it through a shared_ptr. The lock
// is not recursive: refuse, login, details, customer and the other helpers expect the caller to
// hold it, while serve, deliverMail, api, updateFeed, checkout, resend and validate take it
// themselves. The key is the exception, being set in the constructor and only read from then on.
struct WebServiceStandIn::State
{
    // The outcome of checkCredentials. The login route gives each value its own text, whereas
    // details and checkout only ask whether it is ok.
    enum class Check
    {
        ok,
        emptyLogin,
        unknownAccount,
        caseMismatch,
        badCipher,
        wrongPassword,
        notActivated,
        banned
    };

    mutable std::mutex lock;
    KeyPointer key;
    // The "device" and "ver" values that API and update requests must carry, exactly as written
    // here.
    std::string device = "remote";
    std::string version = "5.0.9";
    // Further parameters that requests must carry once they are registered; a missing one is
    // refused just like a wrong value.
    Query extras;
    std::map<std::string, Account> accounts;
    std::vector<StoreCabinet> cabinets;
    std::vector<Country> countries{
        {"France", {}}, {"Germany", {}}, {"United States", {"California", "New York", "Texas"}}};
    std::string feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sarnet-updates><software-updates/>"
                       "<firmware-updates/></sarnet-updates>\n";
    std::string probePage = "<html><head><title>Sign in</title></head><body></body></html>";
    std::map<std::string, std::string> libraryFiles;
    // Answers for coming logins, used from the front before credentials are looked at.
    std::deque<std::string> loginScript;
    std::map<std::string, std::string> folderScript;
    // While set, these replace the generated lists for every accepted request; unlike the queues
    // they are not used up.
    std::optional<HttpResponse> productListAnswer, detailListAnswer;
    // Queues by route key, in the form routeOf gives.
    std::map<std::string, std::deque<ScriptedAnswer>> scripts;
    Mailer mailer;
    std::map<std::string, std::string> validationTokens;     // by e-mail, of accounts created here
    std::map<std::string, std::string> validationLinks;      // the last link mailed, by e-mail
    std::vector<std::pair<std::string, std::string>> outbox; // mails not yet handed to the mailer

    std::vector<std::string> refusals;
    std::vector<UsageReport> usageReports;
    std::vector<std::vector<int>> checkouts;
    std::vector<std::string> resendRequests;
    // Requests per "opt", counted once their parameters have passed the checks in api.
    std::map<std::string, int> apiCounts;

    // Set by refuse on the thread that answers: a refused request takes no scripted answer.
    static thread_local bool refusedHere;

    // Records the reason and gives the 400 answer. The caller must hold the lock, since the list
    // of refusals is shared.
    HttpResponse refuse(const std::string& reason)
    {
        refusedHere = true;
        refusals.push_back(reason);
        return textAnswer("Bad request: " + reason, 400);
    }

    // The route's key for scripted answers: the path, for the API with its kind.
    static std::string routeOf(const HttpRequestRecord& request)
    {
        // The API serves many kinds on one path, so the kind is added to tell their scripts apart:
        // a login is keyed by its path followed by "?opt=clp". Without an "opt" the plain path is
        // the key.
        const auto opt = request.query.find("opt");
        if (request.path.size() >= 8 && request.path.compare(request.path.size() - 8, 8, "/api.php") == 0 &&
            opt != request.query.end())
            return request.path + "?opt=" + opt->second;
        return request.path;
    }

    // Every request of the stand-in: the checks of the grammar every route shares, the route's
    // own answer, then the next scripted answer of the route.
    HttpResponse serve(const HttpRequestRecord& request,
                       const std::function<HttpResponse(const HttpRequestRecord&)>& route)
    {
        {
            // This block ends before the route runs, because the responder takes the same lock and
            // would block on itself otherwise. The escapes are checked first, as the search for
            // repeated names decodes them.
            std::lock_guard<std::mutex> guard(lock);
            if (!hasWellFormedEscapes(request.target))
                return refuse("malformed percent escape in " + request.target);
            if (const auto repeated = repeatedParameter(request.target); !repeated.empty())
                return refuse("parameter " + repeated + " given twice");
        }
        // Server threads may answer several requests in turn, so the mark left by an earlier
        // refusal has to be cleared before the route can set it.
        refusedHere = false;
        // The route runs in full before a script is consulted, so its effects stay even if the
        // client is then shown an error: an account can be created and the answer still be a
        // scripted 503.
        auto response = route(request);
        deliverMail();
        if (refusedHere)
            return response;
        std::lock_guard<std::mutex> guard(lock);
        // One scripted answer is used up per request that the route did not refuse. Fields left at
        // their neutral value keep what the route answered.
        auto script = scripts.find(routeOf(request));
        if (script == scripts.end() || script->second.empty())
            return response;
        const auto answer = script->second.front();
        script->second.pop_front();
        // Status 0 means that the route's own status stays.
        if (answer.status != 0)
            response.status = answer.status;
        // Added to the delay the route set itself, such as a cabinet's fileDelay: 200 ms there and
        // 300 ms here make 500 ms.
        response.delay += answer.delay;
        if (!answer.gate.empty())
            response.gate = answer.gate;
        // A web page in place of the expected answer, as a network's login portal would send. The
        // status is not touched, so without a scripted one the client sees the page with the
        // route's status.
        if (answer.htmlPage)
        {
            response.body = "<!DOCTYPE html><html><head><title>Network login</title></head><body><h1>Sign in to "
                            "continue</h1><form method=\"post\"><input name=\"user\"></form></body></html>";
            response.contentType = "text/html; charset=utf-8";
            response.bodyFile.clear();
        }
        // Comes after the page, so the text wins when an answer asks for both.
        if (answer.text)
        {
            response.body = *answer.text;
            response.contentType = "text/plain; charset=utf-8";
            response.bodyFile.clear();
        }
        // Zero is a real value here and cuts the body off at its start; a negative number means no
        // cut.
        if (answer.cutAfter >= 0)
            response.truncateAfter = answer.cutAfter;
        return response;
    }

    // Hands the mails a route queued to the mailer, outside the lock (the mailer may print or
    // call back into the stand-in).
    void deliverMail()
    {
        // Swapping empties the outbox in one step under the lock, so two threads that get here
        // together cannot deliver the same mail twice. The mailer is copied for the same reason:
        // it may be replaced while this one is running.
        std::vector<std::pair<std::string, std::string>> mails;
        Mailer deliver;
        {
            std::lock_guard<std::mutex> guard(lock);
            mails.swap(outbox);
            deliver = mailer;
        }
        // Without a mailer the mails are dropped here; their links can still be read through
        // getValidationLink.
        if (deliver)
            for (const auto& [email, link] : mails)
                deliver(email, link);
    }

    // Queues the validation e-mail of a pending account, its link on the request's own server.
    void mailValidationLink(const HttpRequestRecord& request, const std::string& email)
    {
        // Accounts put in through addAccount get no token, so nothing is mailed for them. The
        // caller must hold the lock and have stored the token already.
        const auto token = validationTokens.find(email);
        if (token == validationTokens.end())
            return;
        // The e-mail is escaped because a "+" or "&" in it would change its meaning in the query.
        // The token consists of hexadecimal digits and needs no escaping.
        const auto link = folder(request, "/modules/emailverify/validate.php?email=") + percentEncoded(email) +
                          "&token=" + token->second;
        validationLinks[email] = link;
        outbox.emplace_back(email, link);
    }

    // 16 random bytes as 32 hexadecimal digits, or an empty text when the random generator fails.
    // The caller has to check for that before storing the token.
    static std::string newToken()
    {
        unsigned char bytes[16] = {};
        if (RAND_bytes(bytes, sizeof(bytes)) != 1)
            return {};
        return toHex(bytes, sizeof(bytes));
    }

    // A parameter written twice in the query as sent, empty when none is (the server's parser
    // keeps a repeated identical one once, so this looks at the request line).
    static std::string repeatedParameter(const std::string& target)
    {
        const auto question = target.find('?');
        if (question == std::string::npos)
            return {};
        std::set<std::string> names;
        std::size_t start = question + 1;
        // The bound includes the end of the text, so an empty last item, as in "?a=1&", is looked
        // at like the others; it has no name and is passed over. With "?a=1&b=2&a=1" the third
        // insertion fails and "a" is returned.
        while (start <= target.size())
        {
            auto end = target.find('&', start);
            if (end == std::string::npos)
                end = target.size();
            const auto item = target.substr(start, end - start);
            // Compared as the service reads them: "o%70t" names "opt" too.
            const auto name = percentDecoded(item.substr(0, item.find('=')));
            if (!name.empty() && !names.insert(name).second)
                return name;
            start = end + 1;
        }
        return {};
    }

    // The text with its escapes ("%41", and "+" for a space) decoded; the escapes are well formed.
    static std::string percentDecoded(const std::string& text)
    {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            // The hexadecimal digits are read at i + 1 and i + 2, and the loop's own step then
            // moves past the last one: "%41b" gives "A" and goes on at "b". std::stoi would throw
            // on other characters, which is why serve checks the escapes before calling this.
            if (text[i] == '%' && i + 2 < text.size())
            {
                out += (char) std::stoi(text.substr(i + 1, 2), nullptr, 16);
                i += 2;
            }
            else
                out += text[i] == '+' ? ' ' : text[i];
        }
        return out;
    }

    // Every "%" is followed by two hexadecimal digits.
    static bool hasWellFormedEscapes(const std::string& target)
    {
        // A "%" among the last two characters fails on the length test, which comes first so that
        // no character past the end is read. "%4" fails, "%41" passes.
        for (std::size_t i = 0; i < target.size(); ++i)
            if (target[i] == '%' && (i + 2 >= target.size() || !std::isxdigit((unsigned char) target[i + 1]) ||
                                     !std::isxdigit((unsigned char) target[i + 2])))
                return false;
        return true;
    }

    // Turns a password as the client sends it, RSA-encrypted with PKCS #1 padding and written in
    // hexadecimal, back into plain text. The result is empty when the form is wrong or decryption
    // fails. It needs no lock, as the key does not change after construction.
    std::optional<std::string> decipher(const std::string& hex) const
    {
        // Checked before anything is converted: 128 digits are the 64 bytes of a cipher text under
        // the 512-bit key, and the digit test keeps std::stoi below from throwing. Upper-case
        // digits are turned down.
        if (key == nullptr || hex.size() != 128 || !isLowerHex(hex))
            return std::nullopt;
        std::vector<unsigned char> cipher(hex.size() / 2);
        for (size_t i = 0; i < cipher.size(); ++i)
            cipher[i] = (unsigned char) std::stoi(hex.substr(2 * i, 2), nullptr, 16);
        std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> context(EVP_PKEY_CTX_new(key.get(), nullptr));
        // The plain text is shorter than the cipher text because of the padding, so this buffer is
        // large enough. OpenSSL reads its size from plainSize and writes the real length back.
        std::vector<unsigned char> plain(cipher.size());
        size_t plainSize = plain.size();
        if (context == nullptr || EVP_PKEY_decrypt_init(context.get()) <= 0 ||
            EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0 ||
            EVP_PKEY_decrypt(context.get(), plain.data(), &plainSize, cipher.data(), cipher.size()) <= 0)
        {
            // Clears OpenSSL's error queue for this thread, so that a bad password does not show
            // up as the cause of some later failure.
            ERR_clear_error();
            return std::nullopt;
        }
        return std::string(reinterpret_cast<const char*>(plain.data()), plainSize);
    }

    // The order of the checks decides what the client learns: first the account, then the
    // password, and its state last. A banned account with a wrong password therefore gives
    // wrongPassword, not banned. The caller must hold the lock.
    Check checkCredentials(const std::string& login, const std::string& pwdR) const
    {
        if (login.empty())
            return Check::emptyLogin;
        auto it = accounts.find(login);
        if (it == accounts.end())
        {
            // The map is searched by exact spelling, so a login that differs in case alone lands
            // here. It gets its own outcome, because the service has a separate message for it.
            for (const auto& [email, account] : accounts)
                if (equalsIgnoringCase(email, login))
                    return Check::caseMismatch;
            return Check::unknownAccount;
        }
        const auto password = decipher(pwdR);
        if (!password)
            return Check::badCipher;
        if (*password != it->second.password)
            return Check::wrongPassword;
        if (it->second.state == AccountState::notActivated)
            return Check::notActivated;
        if (it->second.state == AccountState::banned)
            return Check::banned;
        return Check::ok;
    }

    // Takes the request's parameters once each; false (with the reason) for a repeated one.
    static bool single(const HttpRequestRecord& request, Query& query, std::string& reason)
    {
        for (const auto& [name, value] : request.query)
        {
            if (!query.emplace(name, value).second)
            {
                reason = "parameter " + name + " given twice";
                return false;
            }
        }
        return true;
    }

    // Checks and removes the program, version and extra parameters.
    bool takeClient(Query& query, std::string& reason) const
    {
        // Checked parameters are erased, so that what remains is what the route itself must
        // account for. Device and version come before the extras, and the first mismatch ends the
        // check with its reason.
        for (const auto& [name, expected] : Query{{"device", device}, {"ver", version}})
        {
            auto it = query.find(name);
            if (it == query.end() || it->second != expected)
            {
                reason = name + " missing or not " + expected;
                return false;
            }
            query.erase(it);
        }
        for (const auto& [name, expected] : extras)
        {
            auto it = query.find(name);
            if (it == query.end() || it->second != expected)
            {
                reason = "extra parameter " + name + " missing or not " + expected;
                return false;
            }
            query.erase(it);
        }
        return true;
    }

    // Builds an absolute URL from the Host header, so links lead back to the name and port the
    // client used. Without that header a loopback address without a port stands in.
    static std::string folder(const HttpRequestRecord& request, const char* path)
    {
        auto host = request.headers.find("Host");
        return std::string(request.secure ? "https://" : "http://") +
               (host != request.headers.end() ? host->second : std::string("127.0.0.1")) + path;
    }

    // The single entry for the API kinds. It strips the client parameters, looks up "opt",
    // compares what is left with the table of kinds and then hands over to the handler. Handlers
    // run under the lock taken here and can read required parameters with at(), since their
    // presence has been checked.
    HttpResponse api(const HttpRequestRecord& request)
    {
        std::lock_guard<std::mutex> guard(lock);
        Query query;
        std::string reason;
        if (!single(request, query, reason) || !takeClient(query, reason))
            return refuse(reason);

        auto optIt = query.find("opt");
        if (optIt == query.end())
            return refuse("no opt");
        const auto opt = optIt->second;
        // Copied before it is erased, as the text belongs to the map entry. It has to go, because
        // the loop over unknown parameters would refuse it.
        query.erase(optIt);
        auto kind = requestKinds().find(opt);
        if (kind == requestKinds().end())
            return refuse("unknown opt " + opt);
        for (const auto& name : kind->second.required)
            if (query.count(name) == 0)
                return refuse("opt=" + opt + " without " + name);
        // Names outside the kind's two lists are refused, so a client that sends too much is
        // noticed as surely as one that sends too little.
        for (const auto& [name, value] : query)
        {
            const auto& k = kind->second;
            if (std::find(k.required.begin(), k.required.end(), name) == k.required.end() &&
                std::find(k.optional.begin(), k.optional.end(), name) == k.optional.end())
                return refuse("opt=" + opt + " with unknown parameter " + name);
        }
        // Counted here and not earlier, so malformed requests are left out. One that its handler
        // then refuses, such as an "iev" with a wrong combination, is still counted.
        ++apiCounts[opt];

        if (opt == "clp")
            return login(query);
        if (opt == "glcb")
            return details(query);
        if (opt == "gac")
            return countryList();
        if (opt == "iev")
            return emailQuery(query);
        if (opt == "cnc" || opt == "cna")
            return customer(request, opt, query);
        if (opt == "trk")
            return usageReport(query);
        // Just "prvpth" and "infopth" get this far. A scripted folder is sent as it stands;
        // otherwise the answer is the folder URL under which addStoreCabinet registers its files.
        auto scripted = folderScript.find(opt);
        if (scripted != folderScript.end())
            return textAnswer(scripted->second);
        return textAnswer(folder(request, opt == "prvpth" ? "/sarnet_data/previews/" : "/sarnet_data/infos/"));
    }

    HttpResponse login(const Query& query)
    {
        // A scripted login answer takes the place of the credential check, so even a wrong
        // password gets it. Once the queue is empty, real checks resume.
        if (!loginScript.empty())
        {
            auto answer = loginScript.front();
            loginScript.pop_front();
            return textAnswer(answer);
        }
        switch (checkCredentials(query.at("login"), query.at("pwdR")))
        {
            case Check::ok:
                return textAnswer("OK");
            case Check::emptyLogin:
                return textAnswer("-1");
            case Check::unknownAccount:
                return textAnswer("Account not registered");
            case Check::caseMismatch:
                return textAnswer("Invalid email! Make sure you use the correct lowercase and uppercase letters.");
            case Check::badCipher:
                return textAnswer("invalid");
            case Check::wrongPassword:
                return textAnswer("Wrong e-mail or password");
            case Check::notActivated:
                return textAnswer("Account not activated");
            case Check::banned:
                return textAnswer("black");
        }
        // Not reached while the switch covers each value of Check; it gives the function a return
        // on every path.
        return textAnswer("invalid");
    }

    // Lists the cabinets with a flag for those the account has bought. Any failed check, including
    // an account that is not activated or is banned, gets the same text, unlike in login. A
    // scripted list is used only after the credentials have passed.
    HttpResponse details(const Query& query)
    {
        if (checkCredentials(query.at("login"), query.at("pwdR")) != Check::ok)
            return textAnswer("Wrong e-mail or password");
        if (detailListAnswer)
            return *detailListAnswer;
        // Cannot throw: an ok result means that the login was found in the map with this exact
        // spelling.
        const auto& account = accounts.at(query.at("login"));
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vazs>\n";
        for (const auto& c : cabinets)
        {
            // A cabinet without details is left out here, although products still lists it, which
            // lets a test offer one that appears in a single list.
            if (!c.detailed)
                continue;
            // The id attribute is omitted altogether for cabinets without withId, while vazBought
            // is still looked up by their id.
            xml += "<vaz fileName=\"" + xmlEscape(c.name) + "\" vazDescription=\"" + xmlEscape(c.description) + "\"" +
                   (c.withId ? " vazID=\"" + std::to_string(c.id) + "\"" : std::string()) + " vazSize=\"" +
                   xmlEscape(c.size) + "\" vazInstrument=\"" + std::to_string(c.instrument) + "\" imageID=\"" +
                   std::to_string(c.imageId) + "\" vazRate=\"" + std::to_string(c.rate) + "\" vazPrice=\"" +
                   xmlEscape(c.price) + "\" vazBought=\"" + (account.bought.count(c.id) != 0 ? "1" : "0") + "\"/>\n";
        }
        return xmlAnswer(xml + "</vazs>\n");
    }

    HttpResponse countryList() const
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<countries>\n";
        for (const auto& country : countries)
        {
            xml += "<country countryName=\"" + xmlEscape(country.name) + "\" countryHasStates=\"" +
                   (country.states.empty() ? "0" : "1") + "\"";
            // A country without states is written as an empty element, and its flag is "0" to
            // match.
            if (country.states.empty())
            {
                xml += "/>\n";
                continue;
            }
            xml += ">";
            for (const auto& s : country.states)
                xml += "<state state=\"" + xmlEscape(s) + "\"/>";
            xml += "</country>\n";
        }
        return xmlAnswer(xml + "</countries>\n");
    }

    // Answers two questions through one kind: whether a login's e-mail is validated, or whether an
    // e-mail is already taken.
    HttpResponse emailQuery(const Query& query)
    {
        const bool byLogin = query.count("login") != 0;
        const bool byEmail = query.count("email") != 0;
        // The two forms exclude each other, so both names together or neither are refused, as
        // equal flags show. The login form needs the fixed word "dummy" as pwdR; the e-mail form
        // must not carry pwdR at all.
        if (byLogin == byEmail || (byLogin && (query.count("pwdR") == 0 || query.at("pwdR") != "dummy")) ||
            (byEmail && query.count("pwdR") != 0))
            return refuse("opt=iev needs login with pwdR=dummy, or email alone");
        const auto email = byLogin ? query.at("login") : query.at("email");
        auto it = accounts.find(email);
        if (it == accounts.end())
            return textAnswer("Email not registered");
        if (byEmail)
            return textAnswer("Email already registered");
        return textAnswer(it->second.state == AccountState::notActivated ? "Email not validated" : "Email validated");
    }

    // Serves both steps of a registration: "cnc" checks the customer data and stops, "cna" repeats
    // those checks and then creates the account. Values that a correct client would not send are
    // refused, while mistakes a user can make get a text with status 200. Nothing is stored until
    // the checks are through.
    HttpResponse customer(const HttpRequestRecord& request, const std::string& opt, const Query& query)
    {
        // Done before the conversion further down, which relies on 1 to 9 digits.
        for (const char* number : {"birthDay", "birthMonth", "birthYear"})
            if (!isDecimal(query.at(number)))
                return refuse(std::string(number) + " is not a number");
        const auto password = decipher(query.at("pwdR"));
        // A cipher that cannot be decrypted and a password under 5 bytes get the same answer.
        if (!password || password->size() < 5)
            return textAnswer("Invalid password");
        if (query.at("email").empty() || query.at("firstName").empty() || query.at("lastName").empty())
            return textAnswer("Empty field");
        const int day = std::stoi(query.at("birthDay"));
        const int month = std::stoi(query.at("birthMonth"));
        const int year = std::stoi(query.at("birthYear"));
        // The month counts from 0, so 11 is the last one allowed. It needs no lower bound, because
        // isDecimal lets no sign through; day 0 does need one.
        if (day < 1 || day > 31 || month > 11 || year < 1900)
            return textAnswer("Invalid birth date");
        // Compares the exact spelling, so an e-mail that differs in case counts as a new one.
        if (accounts.count(query.at("email")) != 0)
            return textAnswer("Email already registered");
        if (opt == "cnc")
            return textAnswer("Customer OK");

        if (query.at("activationByUrl") != "true")
            return refuse("activationByUrl is not true");
        if (query.at("newsletter") != "0" && query.at("newsletter") != "1")
            return refuse("newsletter is not 0 or 1");
        const auto country = std::find_if(countries.begin(), countries.end(),
                                          [&](const Country& c) { return c.name == query.at("country"); });
        if (country == countries.end())
            return textAnswer("Invalid country");
        // An empty state is accepted for every country. A given one must be in the chosen
        // country's list, so "Texas" with "France" is refused.
        const auto& stateName = query.at("state");
        if (!stateName.empty() &&
            std::find(country->states.begin(), country->states.end(), stateName) == country->states.end())
            return refuse("state " + stateName + " does not belong to " + country->name);
        for (const char* required : {"phone", "address1", "city", "postcode"})
            if (query.at(required).empty())
                return textAnswer("Empty field");
        Account account;
        account.email = query.at("email");
        account.password = *password;
        account.state = AccountState::notActivated;
        account.newsletter = query.at("newsletter") == "1";
        // Created before the account is stored, so a failing random generator leaves no account
        // behind that could not be validated.
        const auto token = newToken();
        if (token.empty())
            return textAnswer("Server error", 500);
        accounts[account.email] = account;
        // Must come before the mail is queued, because mailValidationLink looks the token up and
        // does nothing without it. The mail itself leaves later, when serve calls deliverMail
        // after the lock is released.
        validationTokens[account.email] = token;
        mailValidationLink(request, account.email);
        return textAnswer("Pending registration");
    }

    // A report is kept only when all its checks have passed, so a refused one does not appear in
    // getUsageReports.
    HttpResponse usageReport(const Query& query)
    {
        UsageReport report;
        if (!isDecimal(query.at("idCalvoraType")))
            return refuse("idCalvoraType is not a number");
        report.type = std::stoi(query.at("idCalvoraType"));
        if (query.count("idCalvoraEmbeddedType") != 0)
        {
            const auto& embedded = query.at("idCalvoraEmbeddedType");
            // The digit test comes first, as std::stoi would throw on other text. Zero is refused:
            // a client without an embedded type has to leave the parameter out.
            if (!isDecimal(embedded) || std::stoi(embedded) == 0)
                return refuse("idCalvoraEmbeddedType is not a number above 0");
            report.embeddedType = std::stoi(embedded);
        }
        report.firmware = query.at("fver");
        report.platform = query.at("exe");
        report.os = query.at("os");
        // The length test comes first because the position is computed by subtraction and would
        // wrap around for a text under 4 characters.
        if (report.os.size() < 4 || report.os.compare(report.os.size() - 4, 4, "(64)") != 0)
            return refuse("os does not end with (64)");
        usageReports.push_back(report);
        return textAnswer("OK");
    }

    // Takes no lock, unlike the other route functions that touch the state, so the caller has to
    // hold it.
    HttpResponse products(const HttpRequestRecord& request)
    {
        // The second test catches a bare "?" at the end, which leaves the parsed query empty.
        if (!request.query.empty() || request.target.find('?') != std::string::npos)
            return refuse("products.xml takes no query");
        if (productListAnswer)
            return *productListAnswer;
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<products>\n";
        // Size and checksum are computed from the stored file body, so they match what the
        // cabinet's file route sends unless a script or its status says otherwise.
        for (const auto& c : cabinets)
            xml += "<vqcab><name>" + xmlEscape(c.name) + "</name><filesize>" + std::to_string(c.fileBody.size()) +
                   "</filesize><filechecksum>" + md5Hex(c.fileBody) + "</filechecksum></vqcab>\n";
        return xmlAnswer(xml + "</products>\n");
    }

    HttpResponse updateFeed(const HttpRequestRecord& request)
    {
        std::lock_guard<std::mutex> guard(lock);
        Query query;
        std::string reason;
        if (!single(request, query, reason) || !takeClient(query, reason))
            return refuse("update.php: " + reason);
        // takeClient has removed the expected names, so whatever is left is unknown; the first one
        // in alphabetical order is named.
        if (!query.empty())
            return refuse("update.php with unknown parameter " + query.begin()->first);
        return xmlAnswer(feed);
    }

    // Checks a basket link and records its product ids in order. It needs valid credentials in the
    // query itself, as there is no session, and an account that is not activated is refused. A
    // basket without products is accepted and recorded as an empty list.
    HttpResponse checkout(const HttpRequestRecord& request)
    {
        std::lock_guard<std::mutex> guard(lock);
        Query query;
        std::string reason;
        if (!single(request, query, reason))
            return refuse("checkout: " + reason);
        // Reading with [] adds a missing name with an empty value, which then fails the
        // comparison. The same holds for login and pwdR below, so the four names are in the map
        // once these checks have passed.
        if (query["controller"] != "vqFillBasket" || query["add"] != "0")
            return refuse("checkout without controller=vqFillBasket and add=0");
        if (checkCredentials(query["login"], query["pwdR"]) != Check::ok)
            return refuse("checkout for a user who is not logged in");
        std::vector<int> ids;
        // The ids must be numbered from 0 without a gap, since the loop stops at the first missing
        // one. With id_0 and id_2 it collects one id; the query then has 6 entries instead of 5
        // and is refused below.
        for (size_t i = 0;; ++i)
        {
            auto it = query.find("id_" + std::to_string(i));
            if (it == query.end())
                break;
            if (!isDecimal(it->second))
                return refuse("checkout id_" + std::to_string(i) + " is not a number");
            const int id = std::stoi(it->second);
            if (std::none_of(cabinets.begin(), cabinets.end(), [id](const StoreCabinet& c) { return c.id == id; }))
                return refuse("checkout of unknown product " + it->second);
            ids.push_back(id);
        }
        if (query.size() != 4 + ids.size()) // controller, login, pwdR, add and the ids
            return refuse("checkout with unknown parameters");
        checkouts.push_back(ids);
        return htmlAnswer("Basket", "<p>" + std::to_string(ids.size()) + " products in the basket</p>");
    }

    HttpResponse resend(const HttpRequestRecord& request)
    {
        std::lock_guard<std::mutex> guard(lock);
        Query query;
        std::string reason;
        if (!single(request, query, reason) || query.size() != 1 || query.count("email") == 0)
            return refuse("resend.php needs email alone");
        // Recorded whether or not the account exists, so a test sees what the client asked for.
        resendRequests.push_back(query["email"]);
        // The page is the same in every case; a mail is queued only for a pending account, and it
        // repeats the token of the first one, so the older link keeps working.
        const auto account = accounts.find(query["email"]);
        if (account != accounts.end() && account->second.state == AccountState::notActivated)
            mailValidationLink(request, account->first);
        return htmlAnswer("Validation", "<p>The validation e-mail was sent again.</p>");
    }

    // The link of a validation e-mail: the account's own token validates it; any other link is
    // refused, as the service refuses a forged or mistyped one.
    HttpResponse validate(const HttpRequestRecord& request)
    {
        std::lock_guard<std::mutex> guard(lock);
        Query query;
        std::string reason;
        if (!single(request, query, reason) || query.size() != 2 || query.count("email") == 0 ||
            query.count("token") == 0)
            return refuse("validate.php needs email and token alone");
        const auto token = validationTokens.find(query["email"]);
        auto account = accounts.find(query["email"]);
        // The unknown token is tested before it is read, since the iterator must not be used at
        // the end of the map.
        if (token == validationTokens.end() || token->second != query["token"] || account == accounts.end())
            return refuse("validation link with an unknown e-mail or token");
        // Only a pending account changes, so a banned one stays banned. The token is kept, and
        // opening the link a second time shows the same page.
        if (account->second.state == AccountState::notActivated)
            account->second.state = AccountState::active;
        return htmlAnswer("Validation", "<p>Your e-mail address is validated. You can sign in now.</p>");
    }
};

// A static thread_local member that is not inline needs this definition outside the class.
thread_local bool WebServiceStandIn::State::refusedHere = false;

// Loads or creates the key and registers the fixed routes. The server is kept by reference and
// must live as long as routes are added through this object. A missing key does not stop
// construction; isReady tells.
WebServiceStandIn::WebServiceStandIn(HttpTestServer& httpServer, const std::string& keyFile)
    : state(std::make_shared<State>()), server(httpServer)
{
    state->key = readOrMakeKey(keyFile);
    // The responders capture the shared state and not this object, so they stay usable if the
    // server outlives it. The helper below does capture this, but is used during construction
    // only.
    auto s = state;
    auto route = [this](const std::string& path, std::function<HttpResponse(const HttpRequestRecord&)> responder)
    { addServedRoute(path, std::move(responder)); };
    route(std::string(apiPath) + "api.php", [s](const HttpRequestRecord& r) { return s->api(r); });
    route(std::string(apiPath) + "update.php", [s](const HttpRequestRecord& r) { return s->updateFeed(r); });
    route(std::string(apiPath) + "products.xml",
          [s](const HttpRequestRecord& r)
          {
              // Taken here because products expects its caller to hold it.
              std::lock_guard<std::mutex> guard(s->lock);
              return s->products(r);
          });
    route("/index.php", [s](const HttpRequestRecord& r) { return s->checkout(r); });
    route("/modules/emailverify/resend.php", [s](const HttpRequestRecord& r) { return s->resend(r); });
    route("/modules/emailverify/validate.php", [s](const HttpRequestRecord& r) { return s->validate(r); });
    route("/en/mon-compte", [](const HttpRequestRecord&) { return htmlAnswer("My account", "<p>Your account</p>"); });
    route("/login.html",
          [s](const HttpRequestRecord&)
          {
              std::lock_guard<std::mutex> guard(s->lock);
              return makeResponse(200, s->probePage, "text/html; charset=utf-8");
          });
}

// Routes on the server keep their own reference to the state, so it lives on until they are gone.
WebServiceStandIn::~WebServiceStandIn() = default;

// Wraps a responder in serve, so that query checks, mail delivery and scripted answers apply to
// it. A route added to the server directly would skip them. The responder runs without the lock
// and has to take it before touching the state.
void WebServiceStandIn::addServedRoute(const std::string& path,
                                       std::function<HttpResponse(const HttpRequestRecord&)> responder)
{
    HttpRoute r;
    r.path = path;
    r.responder = [s = state, responder = std::move(responder)](const HttpRequestRecord& request)
    { return s->serve(request, responder); };
    server.addRoute(std::move(r));
}

void WebServiceStandIn::scriptAnswers(const std::string& route, std::vector<ScriptedAnswer> answers)
{
    std::lock_guard<std::mutex> guard(state->lock);
    auto& queue = state->scripts[route];
    // Appended behind answers still waiting, so several calls add up to one sequence.
    queue.insert(queue.end(), answers.begin(), answers.end());
}

// Reads a comma-separated description: "status=503,delay=200,text=a,b" gives status 503, 200 ms
// and the body "a,b". On false the answer may already hold the items before the bad one. Empty
// items are errors, so an empty text and a comma at the end both fail.
bool WebServiceStandIn::parseScriptedAnswer(const std::string& text, ScriptedAnswer& answer)
{
    answer = ScriptedAnswer{};
    std::size_t start = 0;
    while (start <= text.size())
    {
        auto end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        // Looked for before the item is cut at its comma, as the text may contain commas itself.
        // It takes the rest of the line and must therefore come last.
        if (text.compare(start, 5, "text=") == 0)
        {
            answer.text = text.substr(start + 5);
            break;
        }
        const auto item = text.substr(start, end - start);
        start = end + 1;
        const auto equals = item.find('=');
        const auto name = item.substr(0, equals);
        const auto value = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        // Whole decimal numbers within bounds. The limit of 12 digits keeps std::stoll from
        // overflowing, and the digit test rules out signs and blanks.
        const auto number = [&value](long long low, long long high, long long& out)
        {
            if (value.empty() || value.size() > 12 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            out = std::stoll(value);
            return out >= low && out <= high;
        };
        long long n = 0;
        // A known name with a bad value falls through to the final else, so "status=99" is
        // rejected just like an unknown name. "html" takes no value: "html=1" is an error.
        if (name == "status" && number(100, 599, n))
            answer.status = (int) n;
        else if (name == "delay" && number(0, 3600000, n))
            answer.delay = std::chrono::milliseconds(n);
        else if (name == "cut" && number(0, (long long) 1 << 40, n))
            answer.cutAfter = n;
        else if (name == "gate" && !value.empty())
            answer.gate = value;
        else if (name == "html" && equals == std::string::npos)
            answer.htmlPage = true;
        else
            return false;
        if (end == text.size())
            break;
    }
    return true;
}

// False when a key could not be generated, read or stored; passwords then never decrypt and
// publicKeyDer is empty.
bool WebServiceStandIn::isReady() const
{
    return state->key != nullptr;
}

// The public half in DER form, which a client needs to encrypt passwords for decipher. It is empty
// without a key or when encoding fails.
std::vector<unsigned char> WebServiceStandIn::publicKeyDer() const
{
    if (state->key == nullptr)
        return {};
    // A null pointer makes OpenSSL allocate the buffer itself. It is copied into the vector and
    // must go back through OPENSSL_free.
    unsigned char* der = nullptr;
    const int size = i2d_PUBKEY(state->key.get(), &der);
    if (size <= 0)
        return {};
    std::vector<unsigned char> bytes(der, der + size);
    OPENSSL_free(der);
    return bytes;
}

std::optional<std::string> WebServiceStandIn::decipher(const std::string& hex) const
{
    return state->decipher(hex);
}

// Applies to API and update requests from now on; the product list, the checkout and the
// validation pages do not look at these values.
void WebServiceStandIn::expectClient(const std::string& device, const std::string& version)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->device = device;
    state->version = version;
}

// Despite its name the parameter becomes mandatory. A second call with the same name replaces the
// expected value.
void WebServiceStandIn::acceptExtraParameter(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->extras[name] = value;
}

// Replaces an account with the same e-mail. It creates no validation token, so a pending account
// added this way is activated through validateAccount, not by a mailed link.
void WebServiceStandIn::addAccount(const Account& account)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->accounts[account.email] = account;
}

// Returns a copy, so the caller sees the account as it was at this moment and can use it without
// the lock.
std::optional<WebServiceStandIn::Account> WebServiceStandIn::findAccount(const std::string& email) const
{
    std::lock_guard<std::mutex> guard(state->lock);
    auto it = state->accounts.find(email);
    if (it == state->accounts.end())
        return std::nullopt;
    return it->second;
}

// Does what opening the mailed link does, without a token. Unknown, active and banned accounts are
// left alone.
void WebServiceStandIn::validateAccount(const std::string& email)
{
    std::lock_guard<std::mutex> guard(state->lock);
    auto it = state->accounts.find(email);
    if (it != state->accounts.end() && it->second.state == AccountState::notActivated)
        it->second.state = AccountState::active;
}

// The mailer is called on the thread that answers the request, before the response is returned and
// without the lock, so it may call back into this object.
void WebServiceStandIn::setMailer(Mailer mailer)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->mailer = std::move(mailer);
}

// The link is recorded when the mail is queued, so it is available without a mailer too. It is
// empty if none was made for this e-mail.
std::string WebServiceStandIn::getValidationLink(const std::string& email) const
{
    std::lock_guard<std::mutex> guard(state->lock);
    const auto link = state->validationLinks.find(email);
    return link == state->validationLinks.end() ? std::string() : link->second;
}

// Puts the cabinet in the lists and registers its three files. The lock is released before the
// routes are added, so the server is not called while it is held.
void WebServiceStandIn::addStoreCabinet(const StoreCabinet& cabinet)
{
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->cabinets.push_back(cabinet);
    }
    auto s = state;
    const auto name = cabinet.name;
    // The pointer to member selects which body a path serves, so one responder covers the three
    // files. It searches by name at request time; if two cabinets share a name, the first one
    // added is served.
    auto serve = [this, s, name](const std::string& path, std::string StoreCabinet::*body)
    {
        addServedRoute(path,
                       [s, name, body](const HttpRequestRecord&)
                       {
                           std::lock_guard<std::mutex> guard(s->lock);
                           for (const auto& c : s->cabinets)
                               if (c.name == name)
                               {
                                   auto response = makeResponse(c.fileStatus, c.*body);
                                   response.delay = c.fileDelay;
                                   return response;
                               }
                           return makeResponse(404, "Not Found", "text/plain");
                       });
    };
    serve("/sarnet_data/cabinets/" + name + ".vqcab", &StoreCabinet::fileBody);
    serve("/sarnet_data/previews/" + name + ".vqcab", &StoreCabinet::previewBody);
    serve("/sarnet_data/infos/" + name + ".infocab", &StoreCabinet::infoBody);
}

void WebServiceStandIn::setCountries(std::vector<Country> countries)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->countries = std::move(countries);
}

void WebServiceStandIn::setUpdateFeed(const std::string& xml)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->feed = xml;
}

// Status, body and delay are fixed when the route is added, and a status other than 200 sends a
// short text in place of the file. The result is the path on the server, without scheme and host,
// ready for use in an update feed or as a key for scriptAnswers.
std::string WebServiceStandIn::addFirmwareFile(const std::string& name, const std::string& body, int status,
                                               std::chrono::milliseconds delay)
{
    const auto route = firmwarePath + name;
    addServedRoute(route,
                   [body, status, delay](const HttpRequestRecord&)
                   {
                       auto response = makeResponse(status, status == 200 ? body : std::string("Service Unavailable"));
                       response.delay = delay;
                       return response;
                   });
    return route;
}

std::string WebServiceStandIn::md5Of(const std::string& bytes)
{
    return md5Hex(bytes);
}

// The body is captured by the route itself, so this needs no lock.
void WebServiceStandIn::setLibraryFile(const std::string& name, const std::string& body)
{
    addServedRoute("/modules/vqMordane/files/" + name,
                   [body](const HttpRequestRecord&) { return makeResponse(200, body); });
}

void WebServiceStandIn::setProbePage(const std::string& html)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->probePage = html;
}

// Replaces answers that are still waiting, whereas scriptAnswers appends. An empty list brings
// back the real credential checks.
void WebServiceStandIn::scriptLoginAnswers(std::vector<std::string> answers)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->loginScript.assign(answers.begin(), answers.end());
}

// Stays in force for later requests. A request with a query is still refused before this answer is
// considered.
void WebServiceStandIn::scriptProductListAnswer(const HttpResponse& answer)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->productListAnswer = answer;
}

void WebServiceStandIn::scriptDetailListAnswer(const HttpResponse& answer)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->detailListAnswer = answer;
}

// Takes effect for "prvpth" and "infopth", the two kinds that consult this map.
void WebServiceStandIn::scriptFolderAnswer(const std::string& opt, const std::string& answer)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->folderScript[opt] = answer;
}

// The reasons in the order in which requests were refused. An empty list after a test means that
// the client kept to the grammar checked here.
std::vector<std::string> WebServiceStandIn::getRefusals() const
{
    std::lock_guard<std::mutex> guard(state->lock);
    return state->refusals;
}

std::vector<WebServiceStandIn::UsageReport> WebServiceStandIn::getUsageReports() const
{
    std::lock_guard<std::mutex> guard(state->lock);
    return state->usageReports;
}

std::vector<std::vector<int>> WebServiceStandIn::getCheckouts() const
{
    std::lock_guard<std::mutex> guard(state->lock);
    return state->checkouts;
}

std::vector<std::string> WebServiceStandIn::getResendRequests() const
{
    std::lock_guard<std::mutex> guard(state->lock);
    return state->resendRequests;
}

// Zero for a kind that was never requested; find is used so that asking does not add an entry.
int WebServiceStandIn::getApiRequestCount(const std::string& opt) const
{
    std::lock_guard<std::mutex> guard(state->lock);
    auto it = state->apiCounts.find(opt);
    return it == state->apiCounts.end() ? 0 : it->second;
}
} // namespace sim

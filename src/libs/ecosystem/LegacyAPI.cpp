/*
 * Turns account, store, list and update operations into request addresses, and itself loads only
 * the two folder addresses for previews and product information. The constructor fixes the bases
 * and the extra parameters, and the URI methods then combine these with values from the settings,
 * the session or their arguments. Folder requests go through callForURI and call, which share the
 * answer cache and the failure state; the other methods just return a URI for the caller to load.
 * Text passed in by callers is escaped before it joins a query, so it stays within its own
 * parameter.
 */
#include "ecosystem/LegacyAPI.h"

#include "common/FeatureFlagChecker.h"
#include "common/Logger.h"
#include "common/RuntimeEnvironment.h"
#include "common/TextConversions.h"
#include "ecosystem/Cart.h"
#include "ecosystem/CustomerAddress.h"
#include "ecosystem/CustomerInfo.h"
#include "ecosystem/EcosystemSettings.h"
#include "ecosystem/UserSession.h"

namespace ecosystem
{
namespace
{
const char* const apiPath = "/modules/vqTallis/";
const char* const storePagePath = "/en";
const char* const checkoutPath = "/index.php?controller=vqFillBasket&";
const char* const downloadPath = "/sarnet_data/cabinets/";
const char* const microphoneListPath = "/modules/vqMordane/files/mics.dat";
const char* const cabinetSizeListPath = "/modules/vqMordane/files/cabinet_sizes.xml";
const char* const probePath = "/login.html";

juce::String escape(const juce::String& value)
{
    // The flag selects the stricter escaping for parameters, so separators inside a value are
    // encoded too: "a&b" becomes "a%26b" and cannot start a second parameter.
    return juce::URL::addEscapeChars(value, true);
}

juce::String deviceAndVersion()
{
    auto& environment = common::RuntimeEnvironment::getInstance();
    return "device=" + environment.getShortName() + "&ver=" + environment.getVersion();
}

// An answer that names a folder of the service: a single http or https address.
bool isUsableFolderAddress(const juce::String& text)
{
    const auto lower = text.toLowerCase();
    if (!lower.startsWith("http://") && !lower.startsWith("https://"))
        return false;
    // The caller has trimmed the ends, so a blank, line break or control character found here lies
    // inside the text, as in an answer of several lines or a sentence after an address.
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (*p <= ' ' || *p == 0x7f)
            return false;
    return true;
}
} // namespace

void LegacyAPI::hideCredentialsInLog()
{
    // Login requests carry the user's e-mail and a replayable enciphered password in their
    // address, and a failed load logs that address. Once per process, from any thread.
    static const bool registered = []
    {
        common::Logger::getInstance().addRedactedParameter("login");
        common::Logger::getInstance().addRedactedParameter("pwdR");
        return true;
    }();
    juce::ignoreUnused(registered);
}

LegacyAPI::LegacyAPI()
{
    hideCredentialsInLog();
    const auto settings = EcosystemSettings::get();
    apiBase = common::URIInfo(settings.storeServer + apiPath);
    storeBase = common::URIInfo(settings.storeServer + storePagePath);

    // The feature replaces only the API base. The store pages, the checkout, the downloads and the
    // reference lists go on using the servers of the settings.
    if (common::FeatureFlagChecker::isFeatureEnabled("WebServiceUrl"))
    {
        const auto value = common::FeatureFlagChecker::getFeatureValue("WebServiceUrl");
        apiBase = common::URIInfo(value);
        extraParameters = common::FeatureFlagChecker::getFeatureAttribute("WebServiceUrl", "url-extra-parameters");
        VQ_LOG_WARNING("Using feature flag for WebService configuration :" + value + " (parameters:" + extraParameters +
                       ")");
    }
}

juce::String LegacyAPI::formatParameter(const juce::String& name, const juce::String& value, bool first)
{
    return (first ? juce::String() : juce::String("&")) + name + "=" + escape(value);
}

common::URIInfo LegacyAPI::buildRequestURI(const juce::String& parameters) const
{
    // Parameters must arrive already escaped and without a leading "&". With extra parameters
    // "x=1", short name "N", version "2" and parameters "opt=gac", the query is
    // "api.php?x=1&device=N&ver=2&opt=gac"; without extra parameters it starts at "device".
    const auto query = extraParameters.isEmpty()
                           ? "api.php?" + deviceAndVersion() + "&" + parameters
                           : "api.php?" + extraParameters + "&" + deviceAndVersion() + "&" + parameters;
    return apiBase.getChild(query);
}

juce::String LegacyAPI::getUserParameters(const juce::String& email, const juce::String& encipheredPassword) const
{
    // The enciphered password is hexadecimal, which escaping leaves as it is; escaping it
    // anyway keeps a damaged remembered value from adding parameters of its own.
    return "login=" + escape(email) + "&pwdR=" + escape(encipheredPassword);
}

juce::String LegacyAPI::getUserParameters() const
{
    // Without a session both values are empty but both names remain, giving "login=&pwdR=", so
    // callers can append further parameters in the same way.
    const auto* context = getContext();
    if (context == nullptr || context->session == nullptr)
        return getUserParameters({}, {});
    return getUserParameters(context->session->getEmail(), context->session->getPassword().getEnciphered());
}

juce::String LegacyAPI::getCustomerParameters(const CustomerInfo& customer) const
{
    // The first parameter has no "&" because the callers' text before it already ends with one.
    return formatParameter("email", customer.email, true) +
           formatParameter("pwdR", customer.password.getEnciphered(), false) +
           formatParameter("firstName", customer.firstName, false) +
           formatParameter("lastName", customer.lastName, false) +
           formatParameter("birthDay", juce::String(customer.birthDay), false) +
           formatParameter("birthMonth", juce::String(customer.birthMonth), false) +
           formatParameter("birthYear", juce::String(customer.birthYear), false);
}

juce::String LegacyAPI::getAddressParameters(const CustomerAddress& address) const
{
    // Every parameter here, even the first, begins with "&", so this text can only follow other
    // parameters, as it does after the customer's in getCreateAccountURI.
    return formatParameter("phone", address.phone, false) + formatParameter("country", address.country, false) +
           formatParameter("state", address.state, false) + formatParameter("address1", address.address1, false) +
           formatParameter("address2", address.address2, false) + formatParameter("city", address.city, false) +
           formatParameter("postcode", address.postcode, false) + "&activationByUrl=true";
}

juce::MemoryBlock LegacyAPI::call(const juce::String& parameters)
{
    // Clearing comes before the cache lookup, so a cached answer also counts as success and
    // callForURI does not see the failure of an earlier request.
    clearFailure();
    // The key is the parameters alone. The base, device, version and extra parameters do not
    // change once the constructor has run, so they need not be part of it.
    auto cached = cache.find(parameters);
    if (cached != cache.end())
        return cached->second;

    auto uri = buildRequestURI(parameters);
    uri.load();
    if (uri.hasError())
    {
        setFailure(uri.getErrorMessage());
        VQ_LOG_ERROR("Failed to load " + uri.toString() + ": " + getErrorText());
        // Not kept: a transient failure must not break the store for the instance's life.
        return {};
    }
    // (Copied, never assigned: assigning an empty juce::MemoryBlock copies from a null pointer.)
    return cache.emplace(parameters, uri.getData()).first->second;
}

common::URIInfo LegacyAPI::callForURI(const juce::String& parameters)
{
    // An empty block can be a failed load or an empty answer, so the failure state is what tells
    // them apart. An empty answer goes on and is refused below as not being a web address.
    const auto answer = call(parameters);
    if (hasFailed())
        return {};
    // The size is tested on the raw bytes, before any text is made from them: 2048 bytes still
    // pass, 2049 do not.
    if (answer.getSize() > maxFolderAnswerSize)
    {
        setFailure("The answer to " + parameters + " is too long for an address");
        VQ_LOG_ERROR(getErrorText());
        return {};
    }
    // Trimming lets an answer that ends in a line break pass the check for blanks and control
    // characters.
    const auto text = common::toString(answer).trim();
    if (!isUsableFolderAddress(text))
    {
        // The answer becomes the base of download addresses: anything but a web address
        // (a local file, a resource) is refused.
        setFailure("The answer to " + parameters + " is not a web address: " + text.substring(0, 80));
        VQ_LOG_ERROR(getErrorText());
        return {};
    }
    return common::URIInfo(text);
}

common::URIInfo LegacyAPI::getLoginURI(const juce::String& email, const juce::String& encipheredPassword)
{
    // The password has to be enciphered by the caller; nothing is enciphered or sent here.
    return buildRequestURI("opt=clp&" + getUserParameters(email, encipheredPassword));
}

common::URIInfo LegacyAPI::getStorePreviewPath()
{
    return callForURI("opt=prvpth");
}

common::URIInfo LegacyAPI::getStoreDownloadPath()
{
    // This folder comes from the settings, unlike the preview and information folders, so no
    // request is made and the failure state stays as it was.
    return common::URIInfo(EcosystemSettings::get().downloadServer + downloadPath);
}

common::URIInfo LegacyAPI::getStoreInfoPath()
{
    return callForURI("opt=infopth");
}

common::URIInfo LegacyAPI::getStoreProductListURI()
{
    return apiBase.getChild("products.xml");
}

common::URIInfo LegacyAPI::getStoreProductDetailListURI()
{
    const auto* context = getContext();
    if (context == nullptr || context->session == nullptr)
    {
        VQ_LOG_ERROR("WebService context not defined");
        return {};
    }
    // A user who is not logged in only causes a warning, and the request is still built from the
    // session's credentials. getCheckoutURI is stricter and returns an empty URI in that case.
    if (context->session->getStatus() != UserSession::LoggedIn)
        VQ_LOG_WARNING("User " + context->session->getEmail() + " not logged");
    return buildRequestURI("opt=glcb&" + getUserParameters());
}

common::URIInfo LegacyAPI::getCheckoutURI(const Cart& cart)
{
    const auto* context = getContext();
    if (context == nullptr || context->session == nullptr)
    {
        VQ_LOG_ERROR("WebService context not defined");
        return {};
    }
    if (context->session->getStatus() != UserSession::LoggedIn)
    {
        VQ_LOG_WARNING("User " + context->session->getEmail() + " not logged");
        return {};
    }
    auto text = EcosystemSettings::get().storeServer + checkoutPath + getUserParameters() + "&add=0";
    // The items are numbered from 0 in cart order: products 12 and 40 add "&id_0=12&id_1=40". An
    // empty cart leaves the address ending in "&add=0".
    int i = 0;
    for (const auto& item : cart.getItems())
        text << "&id_" << i++ << "=" << item->getProductId();
    return common::URIInfo(text);
}

common::URIInfo LegacyAPI::getMicrophoneListURI()
{
    return common::URIInfo(EcosystemSettings::get().libraryServer + microphoneListPath);
}

common::URIInfo LegacyAPI::getCabinetSizeListURI()
{
    return common::URIInfo(EcosystemSettings::get().libraryServer + cabinetSizeListPath);
}

common::URIInfo LegacyAPI::getUpdateFeedURI()
{
    // Built by hand because buildRequestURI is tied to "api.php"; the extra parameters again come
    // before the device and version.
    return apiBase.getChild(extraParameters.isEmpty() ? "update.php?" + deviceAndVersion()
                                                      : "update.php?" + extraParameters + "&" + deviceAndVersion());
}

common::URIInfo LegacyAPI::getAccountPageURI()
{
    return storeBase.getChild("mon-compte");
}

common::URIInfo LegacyAPI::getUsageReportURI(int unitType, int embeddedType, const juce::String& firmwareVersion)
{
    juce::String parameters = "opt=trk&idCalvoraType=" + juce::String(unitType);
    // An embedded type of 0 means there is none to report, and the parameter is left out instead
    // of being sent as 0.
    if (embeddedType != 0)
        parameters << "&idCalvoraEmbeddedType=" << embeddedType;
    // Escaped, so that no text of a unit or of the system can add parameters.
    parameters << formatParameter("fver", firmwareVersion, false)
               << formatParameter("exe", common::RuntimeEnvironment::getInstance().getPlatformName(), false)
               << formatParameter("os", juce::SystemStats::getOperatingSystemName() + "(64)", false);
    return buildRequestURI(parameters);
}

common::URIInfo LegacyAPI::getEmailValidatedURI(const juce::String& email)
{
    // This request and the next share "opt=iev" and differ in what follows: "login" with a fixed
    // "pwdR" here, "email" alone there.
    return buildRequestURI("opt=iev&login=" + escape(email) + "&pwdR=dummy");
}

common::URIInfo LegacyAPI::getEmailRegisteredURI(const juce::String& email)
{
    return buildRequestURI("opt=iev&email=" + escape(email));
}

common::URIInfo LegacyAPI::getCustomerCheckURI(const CustomerInfo& customer)
{
    return buildRequestURI("opt=cnc&" + getCustomerParameters(customer));
}

common::URIInfo LegacyAPI::getCreateAccountURI(const CustomerInfo& customer, const CustomerAddress& address,
                                               bool newsletter)
{
    // The order matters: the customer part starts without "&" and the address part with one, so
    // swapping them would break the query.
    return buildRequestURI("opt=cna&" + getCustomerParameters(customer) + getAddressParameters(address) +
                           "&newsletter=" + (newsletter ? "1" : "0"));
}

common::URIInfo LegacyAPI::getResendValidationEmailURI(const juce::String& email)
{
    // Same scheme and server as the API, another path.
    const auto server = juce::URL(apiBase.toString()).withNewSubPath({}).toString(false).trimCharactersAtEnd("/");
    return common::URIInfo(server + "/modules/emailverify/resend.php?email=" + escape(email));
}

common::URIInfo LegacyAPI::getCountryListURI()
{
    return buildRequestURI("opt=gac");
}

common::URIInfo LegacyAPI::getUsageReportProbeURI()
{
    return common::URIInfo("http://" + EcosystemSettings::get().probeHost + probePath);
}

const juce::String& LegacyAPI::getUsageReportProbeTitle()
{
    // Static, so the returned reference stays valid after the call.
    static const juce::String title("<title>Log in to TeamCity &mdash; TeamCity</title>");
    return title;
}
} // namespace ecosystem

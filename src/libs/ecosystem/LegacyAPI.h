#pragma once

#include "ecosystem/SarnetWebService.h"

#include <map>

namespace ecosystem
{
// The web-service client the editor ships: every request of the account, the store, the
// reference lists and the update feed, against the servers of the settings
// (EcosystemSettings). The feature "WebServiceUrl" replaces the API base at run time, and its
// attribute "url-extra-parameters" is put in front of every API request's parameters.
//
// API requests read "api.php?device=<short name>&ver=<version>&<parameters>" below the API
// base. The two folders the store asks the service for are loaded by the instance itself and
// kept for its life; a failed request is asked again next time.
class LegacyAPI : public SarnetWebService
{
public:
    LegacyAPI();

    common::URIInfo getLoginURI(const juce::String& email, const juce::String& encipheredPassword) override;
    common::URIInfo getStorePreviewPath() override;
    common::URIInfo getStoreDownloadPath() override;
    common::URIInfo getStoreInfoPath() override;
    common::URIInfo getStoreProductListURI() override;
    common::URIInfo getStoreProductDetailListURI() override;
    common::URIInfo getCheckoutURI(const Cart& cart) override;
    common::URIInfo getMicrophoneListURI() override;
    common::URIInfo getCabinetSizeListURI() override;
    common::URIInfo getUpdateFeedURI() override;
    common::URIInfo getAccountPageURI() override;
    common::URIInfo getUsageReportURI(int unitType, int embeddedType, const juce::String& firmwareVersion) override;
    common::URIInfo getEmailValidatedURI(const juce::String& email) override;
    common::URIInfo getEmailRegisteredURI(const juce::String& email) override;
    common::URIInfo getCustomerCheckURI(const CustomerInfo& customer) override;
    common::URIInfo getCreateAccountURI(const CustomerInfo& customer, const CustomerAddress& address,
                                        bool newsletter) override;
    common::URIInfo getResendValidationEmailURI(const juce::String& email) override;
    common::URIInfo getCountryListURI() override;

    // The URI of the in-house network probe page ("http", the probe host of the settings,
    // "/login.html").
    static common::URIInfo getUsageReportProbeURI();
    // The title text of the in-house probe page.
    static const juce::String& getUsageReportProbeTitle();

    // Makes the logger hide the values of the credentials' parameters in every line; done by
    // every instance, so no request address can reach the log before.
    static void hideCredentialsInLog();

    // The largest answer taken as a folder address.
    static constexpr size_t maxFolderAnswerSize = 2048;

    // A parameter: the name, "=" and the value escaped for a query, preceded by "&" unless
    // first. Letters, digits and "_-.~()" stay; every other UTF-8 byte becomes "%XX".
    static juce::String formatParameter(const juce::String& name, const juce::String& value, bool first);

private:
    common::URIInfo buildRequestURI(const juce::String& parameters) const;
    juce::String getUserParameters(const juce::String& email, const juce::String& encipheredPassword) const;
    juce::String getUserParameters() const;
    juce::String getCustomerParameters(const CustomerInfo& customer) const;
    juce::String getAddressParameters(const CustomerAddress& address) const;
    juce::MemoryBlock call(const juce::String& parameters);
    common::URIInfo callForURI(const juce::String& parameters);

    common::URIInfo apiBase;
    common::URIInfo storeBase;
    std::map<juce::String, juce::MemoryBlock> cache;
    juce::String extraParameters;
};
} // namespace ecosystem

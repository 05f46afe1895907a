#pragma once

#include "common/URIInfo.h"
#include "ecosystem/WebServiceContext.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace ecosystem
{
class Cart;
struct CustomerAddress;
struct CustomerInfo;

// The client of the maker's web service: knows its addresses and its request grammar. Most
// operations only build the URI of a request, which the caller loads; the store's preview
// and information folders are asked from the service itself. An instance belongs to one
// owner and is used on that owner's thread; instances come from the service
// "ecosystem::SarnetWebServiceProvider" and are never shared.
class SarnetWebService
{
public:
    SarnetWebService() = default;
    virtual ~SarnetWebService();
    SarnetWebService(const SarnetWebService&) = delete;
    SarnetWebService& operator=(const SarnetWebService&) = delete;

    virtual common::URIInfo getLoginURI(const juce::String& email, const juce::String& encipheredPassword) = 0;
    virtual common::URIInfo getStorePreviewPath() = 0;
    virtual common::URIInfo getStoreDownloadPath() = 0;
    virtual common::URIInfo getStoreInfoPath() = 0;
    virtual common::URIInfo getStoreProductListURI() = 0;
    virtual common::URIInfo getStoreProductDetailListURI() = 0;
    virtual common::URIInfo getCheckoutURI(const Cart& cart) = 0;
    virtual common::URIInfo getMicrophoneListURI() = 0;
    virtual common::URIInfo getCabinetSizeListURI() = 0;
    virtual common::URIInfo getUpdateFeedURI() = 0;
    virtual common::URIInfo getAccountPageURI() = 0;
    virtual common::URIInfo getUsageReportURI(int unitType, int embeddedType, const juce::String& firmwareVersion) = 0;
    virtual common::URIInfo getEmailValidatedURI(const juce::String& email) = 0;
    virtual common::URIInfo getEmailRegisteredURI(const juce::String& email) = 0;
    virtual common::URIInfo getCustomerCheckURI(const CustomerInfo& customer) = 0;
    virtual common::URIInfo getCreateAccountURI(const CustomerInfo& customer, const CustomerAddress& address,
                                                bool newsletter) = 0;
    virtual common::URIInfo getResendValidationEmailURI(const juce::String& email) = 0;
    virtual common::URIInfo getCountryListURI() = 0;

    // Takes the context over; the previous one is deleted.
    void setContext(std::unique_ptr<WebServiceContext> newContext) { context = std::move(newContext); }
    const WebServiceContext* getContext() const { return context.get(); }

    // Whether the last request the instance sent itself failed, and why.
    bool hasFailed() const { return failed; }
    const juce::String& getErrorText() const { return errorText; }

protected:
    void clearFailure() { failed = false; }
    void setFailure(const juce::String& text)
    {
        failed = true;
        errorText = text;
    }

private:
    bool failed = false;
    juce::String errorText;
    std::unique_ptr<WebServiceContext> context;
};
} // namespace ecosystem

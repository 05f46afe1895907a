#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vq
{
// What the environment tells the editor at start-up, read once: VQ_RUNTIME_ROOT, a folder below
// which the company folders lie instead of the user's own ("AppData/..." and "Documents/..."),
// and VQ_WEBSERVICE_SECTION, an XML file holding a "WebService" configuration section that
// replaces the configuration's (a local stand-in of the web service writes one).
struct StartupSettings
{
    static constexpr const char* runtimeRootVariable = "VQ_RUNTIME_ROOT";
    static constexpr const char* webServiceSectionVariable = "VQ_WEBSERVICE_SECTION";
    // A section file is a few hundred bytes; anything near this is not one.
    static constexpr juce::int64 maximumSectionFileSize = 64 * 1024;

    juce::String runtimeRootText;
    juce::String webServiceSectionText;

    static StartupSettings fromEnvironment();

    // The folder VQ_RUNTIME_ROOT names, or none (with the reason) when it is unset or not an
    // absolute path.
    juce::File getRuntimeRoot(juce::String& error) const;
    // The section of the file VQ_WEBSERVICE_SECTION names; null (with the reason) when it is
    // unset, not an absolute path, missing, too large or not a "WebService" section.
    std::unique_ptr<juce::XmlElement> readWebServiceSection(juce::String& error) const;

    // The two company folders below a runtime root.
    static juce::File applicationDataRootBelow(const juce::File& root);
    static juce::File documentsRootBelow(const juce::File& root);
};
} // namespace vq

/*
 * Turns two environment variables into a usable folder and a configuration section.
 * fromEnvironment() only copies the texts; they are checked when getRuntimeRoot() or
 * readWebServiceSection() is called, which report a rejected value through their error argument.
 */
#include "StartupSettings.h"

#include "common/XmlParser.h"

namespace vq
{
namespace
{
const char* const companyFolder = "Sarnet Audio Engineering";
}

StartupSettings StartupSettings::fromEnvironment()
{
    StartupSettings settings;
    settings.runtimeRootText = juce::SystemStats::getEnvironmentVariable(runtimeRootVariable, {});
    settings.webServiceSectionText = juce::SystemStats::getEnvironmentVariable(webServiceSectionVariable, {});
    return settings;
}

juce::File StartupSettings::getRuntimeRoot(juce::String& error) const
{
    // An unset variable gives an empty file and leaves error as it was; only a relative path
    // writes a reason.
    if (runtimeRootText.isEmpty())
        return {};
    if (!juce::File::isAbsolutePath(runtimeRootText))
    {
        error = juce::String(runtimeRootVariable) + " is not an absolute path: " + runtimeRootText;
        return {};
    }
    return juce::File(runtimeRootText);
}

std::unique_ptr<juce::XmlElement> StartupSettings::readWebServiceSection(juce::String& error) const
{
    if (webServiceSectionText.isEmpty())
        return nullptr;
    if (!juce::File::isAbsolutePath(webServiceSectionText))
    {
        error = juce::String(webServiceSectionVariable) + " is not an absolute path: " + webServiceSectionText;
        return nullptr;
    }
    const juce::File file(webServiceSectionText);
    if (!file.existsAsFile())
    {
        error = webServiceSectionText + " not found";
        return nullptr;
    }
    // Tested before parsing, so an oversized file is never loaded; exactly 65536 bytes still
    // passes.
    if (file.getSize() > maximumSectionFileSize)
    {
        error = webServiceSectionText + " is too large for a configuration section";
        return nullptr;
    }
    juce::String parseError;
    auto section = common::parseXmlFile(file, parseError);
    if (section == nullptr)
    {
        error = webServiceSectionText + " is not XML: " + parseError;
        return nullptr;
    }
    // The section must be the document's root element, and its name is compared case-sensitively:
    // "webservice" is refused.
    if (!section->hasTagName("section") || section->getStringAttribute("name") != "WebService")
    {
        error = webServiceSectionText + " holds no \"WebService\" section";
        return nullptr;
    }
    return section;
}

juce::File StartupSettings::applicationDataRootBelow(const juce::File& root)
{
    // Only builds the path and creates nothing: the root /tmp/run gives the company folder below
    // /tmp/run/AppData.
    return root.getChildFile("AppData").getChildFile(companyFolder);
}

juce::File StartupSettings::documentsRootBelow(const juce::File& root)
{
    return root.getChildFile("Documents").getChildFile(companyFolder);
}
} // namespace vq

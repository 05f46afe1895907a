/*
 * Answers questions about named feature flags and loads those flags from an XML file. The static
 * lookups ask the service registry for a checker and pass the question on, falling back to false
 * or an empty string when there is none. In the file-based checker the load functions parse XML
 * and meet in read, which fills the features map; the queries then go through find on that map.
 * Loading has no lock here, so it belongs before the queries start.
 */
#include "common/FeatureFlagChecker.h"

#include "common/RuntimeEnvironment.h"
#include "common/ServiceRegistry.h"
#include "common/XmlParser.h"

namespace common
{
namespace
{
// The registry is searched by this text, so a checker has to be registered under exactly the same
// name to be found.
const char* const serviceName = "common::FeatureFlagChecker";

FeatureFlagChecker* findService()
{
    return ServiceRegistry::getInstance().getService<FeatureFlagChecker>(serviceName);
}
} // namespace

bool FeatureFlagChecker::isFeatureEnabled(const juce::String& name)
{
    // Looked up on each call and not cached here, so the answer follows whatever the registry
    // holds at that moment.
    auto* checker = findService();
    return checker != nullptr && checker->isEnabled(name);
}

juce::String FeatureFlagChecker::getFeatureValue(const juce::String& name)
{
    auto* checker = findService();
    return checker != nullptr ? checker->getValue(name) : juce::String();
}

bool FeatureFlagChecker::hasFeatureAttribute(const juce::String& name, const juce::String& attribute)
{
    auto* checker = findService();
    return checker != nullptr && checker->hasAttribute(name, attribute);
}

juce::String FeatureFlagChecker::getFeatureAttribute(const juce::String& name, const juce::String& attribute)
{
    auto* checker = findService();
    return checker != nullptr ? checker->getAttribute(name, attribute) : juce::String();
}

//==============================================================================
const FileBasedFeatureFlagChecker::Feature* FileBasedFeatureFlagChecker::find(const juce::String& name) const
{
    auto it = features.find(name);
    return it != features.end() ? &it->second : nullptr;
}

bool FileBasedFeatureFlagChecker::isEnabled(const juce::String& name) const
{
    // Presence alone decides: a feature tag whose text is "0" or "false" still counts as enabled.
    return find(name) != nullptr;
}

juce::String FileBasedFeatureFlagChecker::getValue(const juce::String& name) const
{
    auto* feature = find(name);
    return feature != nullptr ? feature->value : juce::String();
}

bool FileBasedFeatureFlagChecker::hasAttribute(const juce::String& name, const juce::String& attribute) const
{
    auto* feature = find(name);
    // The "name" attribute is stored along with the others, so asking for it on a known feature
    // gives true.
    return feature != nullptr && feature->attributes.count(attribute) > 0;
}

juce::String FileBasedFeatureFlagChecker::getAttribute(const juce::String& name, const juce::String& attribute) const
{
    // An unknown feature, an absent attribute and an attribute with empty text all give an empty
    // string; hasAttribute tells the last case apart.
    if (auto* feature = find(name))
    {
        auto it = feature->attributes.find(attribute);
        if (it != feature->attributes.end())
            return it->second;
    }
    return {};
}

juce::String FileBasedFeatureFlagChecker::getDefaultFileName()
{
    // A program file "Synth.exe" leads to "Synth.features".
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileNameWithoutExtension() +
           ".features";
}

bool FileBasedFeatureFlagChecker::loadDefaultFile()
{
    auto& environment = RuntimeEnvironment::getInstance();
    return loadDefaultFile(RuntimeEnvironment::getExecutableDirectory(), environment.getDocumentsRoot());
}

bool FileBasedFeatureFlagChecker::loadDefaultFile(const juce::File& programFolder, const juce::File& documentsRoot)
{
    const auto name = getDefaultFileName();
    const auto besideProgram = programFolder.getChildFile(name);
    // Once a file exists beside the program its result is final: if it fails to parse, the
    // documents root is not tried.
    if (besideProgram.existsAsFile())
        return load(besideProgram);

    // The root is created for the user's convenience; a failure to do so is logged there and
    // simply leads to "Cannot find" below.
    RuntimeEnvironment::createDirIfNotExist(documentsRoot);
    return load(documentsRoot.getChildFile(name));
}

bool FileBasedFeatureFlagChecker::load(const juce::File& file)
{
    if (!file.existsAsFile())
    {
        lastError = "Cannot find " + file.getFullPathName();
        return false;
    }
    juce::String error;
    auto root = parseXmlFile(file, error);
    return read(std::move(root), error);
}

bool FileBasedFeatureFlagChecker::loadFromText(const juce::String& xmlText)
{
    juce::String error;
    auto root = parseXml(xmlText, error);
    return read(std::move(root), error);
}

bool FileBasedFeatureFlagChecker::read(std::unique_ptr<juce::XmlElement> root, const juce::String& parseError)
{
    if (root == nullptr)
    {
        lastError = parseError.isNotEmpty() ? parseError : juce::String("Invalid XML document");
        return false;
    }
    // The root tag must match in exact case, while the child tags below are compared without
    // regard to case.
    if (root->getTagName() != "features")
    {
        lastError = "Cannot find features tag";
        return false;
    }
    for (auto* element : root->getChildIterator())
    {
        if (!element->getTagName().equalsIgnoreCase("feature"))
            continue;
        if (!element->hasAttribute("name"))
        {
            // Features read before the faulty tag stay in the map, so a false result does not mean
            // that nothing was added.
            lastError = "Cannot find 'name' attribute on a feature tag";
            return false;
        }
        Feature feature;
        feature.value = element->getAllSubText();
        for (int i = 0; i < element->getNumAttributes(); ++i)
            feature.attributes[element->getAttributeName(i)] = element->getAttributeValue(i);
        // A repeated name, in this file or a later one, replaces the earlier feature whole,
        // including its attributes.
        features[element->getStringAttribute("name")] = std::move(feature);
    }
    // Success leaves lastError as it was, so its text only tells something after a false result.
    return true;
}
} // namespace common

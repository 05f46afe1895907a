#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace common
{
// Named switches that developers and support staff set in the ".features" file. A flag that
// is present is on; its value text and attributes are read by whoever uses it. The static
// lookups treat a missing service like a missing flag.
class FeatureFlagChecker
{
public:
    virtual ~FeatureFlagChecker() = default;
    virtual bool isEnabled(const juce::String& name) const = 0;
    virtual juce::String getValue(const juce::String& name) const = 0;
    virtual bool hasAttribute(const juce::String& name, const juce::String& attribute) const = 0;
    virtual juce::String getAttribute(const juce::String& name, const juce::String& attribute) const = 0;

    static bool isFeatureEnabled(const juce::String& name);
    static juce::String getFeatureValue(const juce::String& name);
    static bool hasFeatureAttribute(const juce::String& name, const juce::String& attribute);
    static juce::String getFeatureAttribute(const juce::String& name, const juce::String& attribute);
};

class FileBasedFeatureFlagChecker : public FeatureFlagChecker
{
public:
    bool isEnabled(const juce::String& name) const override;
    juce::String getValue(const juce::String& name) const override;
    bool hasAttribute(const juce::String& name, const juce::String& attribute) const override;
    juce::String getAttribute(const juce::String& name, const juce::String& attribute) const override;

    // Reads "<program name>.features" beside the program, else in the documents root.
    bool loadDefaultFile();
    // The same search in the two given folders (the documents root is created when missing).
    bool loadDefaultFile(const juce::File& programFolder, const juce::File& documentsRoot);
    // Reads one file; adds to the features already held.
    bool load(const juce::File& file);
    // Reads the features from XML text (what load does after reading the file).
    bool loadFromText(const juce::String& xmlText);

    const juce::String& getLastError() const { return lastError; }

    static juce::String getDefaultFileName();

private:
    struct Feature
    {
        juce::String value;
        std::map<juce::String, juce::String> attributes;
    };

    const Feature* find(const juce::String& name) const;
    bool read(std::unique_ptr<juce::XmlElement> root, const juce::String& parseError);

    juce::String lastError;
    std::map<juce::String, Feature> features;
};
} // namespace common

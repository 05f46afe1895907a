/*
 * Walks an XML tree and a parameter tree side by side and stores the text of an element in the
 * parameter of the same name. read finds the outer set, readSet handles one level and calls itself
 * for child sets, and readValue converts and stores a single value. The path prefix grows with the
 * depth, so log lines and the two result lists name an entry by its place in the tree. A malformed
 * entry ends the walk with an error, while an unknown name just skips that entry.
 */
#include "model/ParameterSetReader.h"

#include "model/NumericalParameter.h"

#include "common/Logger.h"
#include "common/XmlParser.h"

namespace model
{
juce::Result ParameterSetReader::read(const juce::XmlElement& element, ParameterSet& set)
{
    // Both lists start empty, so a reader used twice reports the entries of its latest read alone.
    limitedValues.clear();
    unknownNames.clear();

    auto* setElement = element.getChildByName("parameter-set");
    if (setElement == nullptr)
        return juce::Result::fail("Cannot find parameter-set tag");

    // The outer set's own name is neither compared nor put into paths: a parameter "gain" in a
    // child set "amp" is reported as "amp/gain".
    auto result = readSet(*setElement, set, {});
    if (result.failed() || limitedValues.empty())
        return result;

    // Limiting is not a failure: every value was read (a tree written a moment ago may hold a
    // default outside its range). The values are listed in the log and by getLimitedValues.
    juce::StringArray texts;
    for (const auto& limited : limitedValues)
        texts.add(limited.path + " = " + limited.text + " (set to " + juce::String(limited.storedValue) + ")");
    VQ_LOG_WARNING("Values outside their range were limited: " + texts.joinIntoString(", "));
    return result;
}

juce::Result ParameterSetReader::readFromFile(const juce::File& file, ParameterSet& set)
{
    if (!file.existsAsFile())
        return juce::Result::fail("Cannot find " + file.getFullPathName());
    juce::String error;
    auto root = common::parseXmlFile(file, error);
    if (root == nullptr)
        return juce::Result::fail("Cannot read " + file.getFullPathName() + ": " + error);
    return read(*root, set);
}

juce::Result ParameterSetReader::readSet(const juce::XmlElement& element, ParameterSet& set, const juce::String& prefix)
{
    // Parameters of this level are set before any child set is entered, whatever their order in
    // the document.
    for (auto* parameterElement : element.getChildWithTagNameIterator("parameter"))
    {
        const auto name = parameterElement->getStringAttribute("name");
        if (name.isEmpty())
            return juce::Result::fail("Invalid parameter tag format");
        auto* valueElement = parameterElement->getChildByName("value");
        if (valueElement == nullptr)
            return juce::Result::fail("Invalid parameter value tag format");

        auto* parameter = set.getParameter(name);
        if (parameter == nullptr)
        {
            // Written by another version of the program: nothing in this model to set.
            unknownNames.add(prefix + name);
            VQ_LOG_WARNING("No parameter " + prefix + name + " in " + set.getName() + "; its value is skipped");
            continue;
        }
        auto result = readValue(*parameter, valueElement->getAllSubText(), prefix + name);
        if (result.failed())
            return result;
    }

    for (auto* setElement : element.getChildWithTagNameIterator("parameter-set"))
    {
        const auto name = setElement->getStringAttribute("name");
        if (name.isEmpty())
            return juce::Result::fail("Invalid parameter-set tag format");
        auto* child = set.getParameterSet(name);
        if (child == nullptr)
        {
            unknownNames.add(prefix + name + "/");
            VQ_LOG_WARNING("No parameter set " + prefix + name + " in " + set.getName() + "; its values are skipped");
            continue;
        }
        auto result = readSet(*setElement, *child, prefix + name + "/");
        if (result.failed())
            return result;
    }
    return juce::Result::ok();
}

juce::Result ParameterSetReader::readValue(Parameter& parameter, const juce::String& text, const juce::String& path)
{
    // Whole-number parameters with a range are checked here; the others parse their own text, and
    // a failure there ends the reading too.
    auto* numerical = dynamic_cast<NumericalParameter<int>*>(&parameter);
    if (numerical == nullptr || !numerical->hasRange())
        return parameter.setFromString(text);

    bool ok = false;
    const int value = common::fromString<int>(text, &ok);
    if (!ok)
        return juce::Result::fail("Cannot convert " + text + " to numerical value");

    // With a range of 0 to 10, the text "12" is stored as 10 and listed with its original text, so
    // the caller can show both.
    const int limited = numerical->limitToRange(value);
    if (limited != value)
    {
        limitedValues.push_back({path, text, limited});
        VQ_LOG_WARNING("Value " + text + " of " + path + " is outside " + juce::String(numerical->getMin()) + " to " +
                       juce::String(numerical->getMax()) + "; set to " + juce::String(limited));
    }
    numerical->setValue(limited);
    return juce::Result::ok();
}
} // namespace model

/*
 * Turns a parameter tree into nested XML elements: a set appends its parameters, then calls write
 * again for its child sets. writeToFile builds the whole document in memory first, so a failure
 * there happens before any file is touched.
 */
#include "model/ParameterSetWriter.h"

#include "common/XmlWriting.h"

namespace model
{
juce::Result ParameterSetWriter::write(juce::XmlElement& parent, const ParameterSet& set)
{
    auto* element = parent.createNewChildElement("parameter-set");
    element->setAttribute("name", set.getName());

    // The map supplies the order; the name written is the one the parameter itself reports.
    for (const auto& [name, parameter] : set.getParametersByName())
    {
        auto* parameterElement = element->createNewChildElement("parameter");
        parameterElement->setAttribute("name", parameter->getName());
        parameterElement->createNewChildElement("value")->addTextElement(parameter->toString());
    }
    for (const auto& [name, child] : set.getParameterSetsByName())
    {
        auto result = write(*element, *child);
        if (result.failed())
            return result;
    }
    return juce::Result::ok();
}

juce::Result ParameterSetWriter::writeToFile(const juce::File& file, const juce::String& rootTag,
                                             const ParameterSet& set)
{
    juce::XmlElement root(rootTag);
    auto result = write(root, set);
    if (result.failed())
        return result;

    // The temporary file is deleted when this object goes out of scope, so the failure returns
    // below leave no partial file behind.
    juce::TemporaryFile temporary(file);
    if (!temporary.getFile().replaceWithText(common::xmlDocumentText(root), false, false, nullptr))
        return juce::Result::fail("Cannot write " + temporary.getFile().getFullPathName());
    if (!temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail("Cannot replace " + file.getFullPathName());
    return juce::Result::ok();
}
} // namespace model

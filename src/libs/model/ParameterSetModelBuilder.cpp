/*
 * Builds a model's parameter tree from XML by recursion. Each set reads its own texts, then its
 * parameters, then its child sets, which are either written inline or taken from a template in the
 * library. Unknown types and templates are logged and left out, so one bad entry does not stop the
 * rest of the tree.
 */
#include "model/ParameterSetModelBuilder.h"

#include "model/ParameterSetModel.h"

#include "common/Logger.h"

namespace model
{
namespace
{
// Template instantiations nest; a template that (indirectly) instantiates itself must not
// recurse without end.
constexpr int maximumDepth = 64;

// A null nameOverride means the element's own name is used. The depth is 0 for the outermost set
// and grows by one per level, inline or from a template.
std::unique_ptr<ParameterSet> build(const juce::XmlElement& element, const ParameterFactory& factory,
                                    const ParameterSetTemplateLibrary& library, InitializationContext& context,
                                    const juce::String* nameOverride, int depth)
{
    auto set =
        std::make_unique<ParameterSet>(nameOverride != nullptr ? *nameOverride : element.getStringAttribute("name"),
                                       element.getStringAttribute("type"));
    readLocalizedTexts(element, set->getLabel(), set->getTooltip(), set->getHelp());

    for (auto* child : element.getChildWithTagNameIterator("parameter"))
    {
        const auto type = child->getStringAttribute("type");
        auto parameter = factory.create(type);
        if (parameter == nullptr)
        {
            VQ_LOG_WARNING("Parameter " + child->getStringAttribute("name") + " of set " + set->getName() +
                           " has the unknown type \"" + type + "\" and is left out");
            continue;
        }
        // Must precede addParameter, which files the parameter under the name read here.
        parameter->readXml(*child, context);
        set->addParameter(std::move(parameter));
    }

    for (auto* child : element.getChildWithTagNameIterator("parameter-set"))
    {
        std::unique_ptr<ParameterSet> childSet;
        if (child->hasAttribute("template"))
        {
            const auto templateName = child->getStringAttribute("template");
            // The template supplies type, texts, parameters and child sets; of the referring
            // element only the name is used, and its own children are not read.
            const auto* templateElement = library.getTemplate(templateName);
            if (templateElement == nullptr)
            {
                VQ_LOG_WARNING("Parameter set " + child->getStringAttribute("name") + " names the unknown template \"" +
                               templateName + "\" and is left out");
                continue;
            }
            // A template that contains itself, used by the outermost set, is built at depths 1 to
            // 64; the set at depth 64 then leaves out the next copy. Inline sets need no check,
            // since they end with the XML.
            if (depth >= maximumDepth)
            {
                VQ_LOG_ERROR("Parameter template " + templateName + " nests too deeply and is left out");
                continue;
            }
            const auto childName = child->getStringAttribute("name");
            childSet = build(*templateElement, factory, library, context, &childName, depth + 1);
        }
        else
        {
            childSet = build(*child, factory, library, context, nullptr, depth + 1);
        }
        // The child gets its parent only here, after its whole subtree is built, so until then an
        // absolute path made from inside it starts at the top of that subtree. A duplicate name is
        // logged and dropped by the call.
        set->addParameterSet(std::move(childSet));
    }
    return set;
}
} // namespace

std::unique_ptr<ParameterSetModel> ParameterSetModelBuilder::buildModel(const juce::XmlElement& sessionTemplate,
                                                                        const ParameterFactory& factory,
                                                                        const ParameterSetTemplateLibrary& library)
{
    auto model = std::make_unique<ParameterSetModel>();
    // The context needs the model first, but the tree is installed only once complete: while
    // parameters read their values, the model's getParameterSet still returns null.
    Context context(*model);
    model->setParameterSet(buildSet(sessionTemplate, factory, library, context));
    return model;
}

std::unique_ptr<ParameterSet> ParameterSetModelBuilder::buildSet(const juce::XmlElement& element,
                                                                 const ParameterFactory& factory,
                                                                 const ParameterSetTemplateLibrary& library,
                                                                 InitializationContext& context,
                                                                 const juce::String* nameOverride)
{
    return build(element, factory, library, context, nameOverride, 0);
}
} // namespace model

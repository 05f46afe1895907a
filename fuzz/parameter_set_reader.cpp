// Parameter-set files (and the parameter sets inside unit preset files) read into a model.
#include "FuzzInput.h"

#include "common/XmlParser.h"
#include "model/NumericalParameter.h"
#include "model/ParameterSetReader.h"
#include "model/StringParameter.h"

namespace
{
// setup { level (0..127); name; raw; fx { mix (0..100) } }
struct Tree
{
    // Builds the small model that a parsed document is read into. Ranges are set before each
    // parameter is moved into its set, because the local pointer is null afterwards. "raw" gets no
    // range, so an integer without one is covered beside the two that are limited.
    Tree()
    {
        auto level = std::make_unique<model::NumericalParameter<int>>("level", "int", "");
        level->setRange(0, 127);
        root.addParameter(std::move(level));
        root.addParameter(std::make_unique<model::StringParameter>("name", "string", ""));
        root.addParameter(std::make_unique<model::NumericalParameter<int>>("raw", "int", ""));
        auto fx = std::make_unique<model::ParameterSet>("fx", "");
        auto mix = std::make_unique<model::NumericalParameter<int>>("mix", "int", "");
        mix->setRange(0, 100);
        fx->addParameter(std::move(mix));
        root.addParameterSet(std::move(fx));
    }
    model::ParameterSet root{"setup", ""};
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    juce::String error;
    auto element = common::parseXml(data, size, error);
    // Text that does not parse as XML ends here, so the reader is always given a real element.
    if (element == nullptr)
        return 0;
    // Made anew for each input, so values read from one document never carry over to the next and
    // a failing input can be replayed alone.
    Tree tree;
    model::ParameterSetReader reader;
    reader.read(*element, tree.root);
    return 0;
}

#include "calvoramodel/PresetFile.h"

#include "calvoramodel/PresetFileWriter.h"

#include <expat.h>

#include <vector>

namespace calvoramodel
{
namespace
{
constexpr int maxDepth = 16;
constexpr int maxElements = 5000;

// Builds a juce::XmlElement tree from expat's callbacks. Text between elements is not kept: a
// preset file carries everything in attributes.
struct TreeBuilder
{
    XML_Parser parser = nullptr;
    std::unique_ptr<juce::XmlElement> root;
    std::vector<juce::XmlElement*> open;
    int elementCount = 0;
    juce::String refusal;

    void stop(const juce::String& why)
    {
        if (refusal.isEmpty())
            refusal = why;
        XML_StopParser(parser, XML_FALSE);
    }

    static void onStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = *static_cast<TreeBuilder*>(data);
        if (++self.elementCount > maxElements)
            return self.stop("too many elements");
        if ((int) self.open.size() >= maxDepth)
            return self.stop("elements nested too deeply");
        const auto tag = juce::String::fromUTF8(name);
        if (!juce::XmlElement::isValidXmlName(tag))
            return self.stop("an element name this program cannot keep");
        auto element = std::make_unique<juce::XmlElement>(tag);
        for (int i = 0; attributes[i] != nullptr && attributes[i + 1] != nullptr; i += 2)
        {
            const auto attribute = juce::String::fromUTF8(attributes[i]);
            if (!juce::XmlElement::isValidXmlName(attribute))
                return self.stop("an attribute name this program cannot keep");
            element->setAttribute(attribute, juce::String::fromUTF8(attributes[i + 1]));
        }
        auto* raw = element.get();
        if (self.open.empty())
            self.root = std::move(element);
        else
            self.open.back()->addChildElement(element.release());
        self.open.push_back(raw);
    }

    static void onEnd(void* data, const XML_Char*)
    {
        auto& self = *static_cast<TreeBuilder*>(data);
        if (!self.open.empty())
            self.open.pop_back();
    }

    static void onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TreeBuilder*>(data)->stop("a document type declaration");
    }

    static void onEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                         const XML_Char*, const XML_Char*)
    {
        static_cast<TreeBuilder*>(data)->stop("an entity declaration");
    }
};

PresetFile::LoadResult refused(const juce::String& text)
{
    PresetFile::LoadResult result;
    result.error = text;
    return result;
}
} // namespace

std::unique_ptr<juce::XmlElement> PresetFile::parseXml(const juce::MemoryBlock& bytes, juce::String& error)
{
    if (bytes.getSize() == 0)
    {
        error = "the file is empty";
        return nullptr;
    }
    if ((juce::int64) bytes.getSize() > maxFileBytes)
    {
        error = "the file is larger than " + juce::String(maxFileBytes) + " bytes";
        return nullptr;
    }
    TreeBuilder builder;
    builder.parser = XML_ParserCreate(nullptr);
    if (builder.parser == nullptr)
    {
        error = "no XML parser";
        return nullptr;
    }
    XML_SetUserData(builder.parser, &builder);
    XML_SetElementHandler(builder.parser, &TreeBuilder::onStart, &TreeBuilder::onEnd);
    XML_SetStartDoctypeDeclHandler(builder.parser, &TreeBuilder::onDoctype);
    XML_SetEntityDeclHandler(builder.parser, &TreeBuilder::onEntity);
    const auto status =
        XML_Parse(builder.parser, static_cast<const char*>(bytes.getData()), (int) bytes.getSize(), XML_TRUE);
    if (status != XML_STATUS_OK || builder.root == nullptr)
    {
        if (builder.refusal.isNotEmpty())
            error = "not accepted: " + builder.refusal;
        else
            error = "not a well-formed XML document (" +
                    juce::String(XML_ErrorString(XML_GetErrorCode(builder.parser))) + " at line " +
                    juce::String((int) XML_GetCurrentLineNumber(builder.parser)) + ")";
        XML_ParserFree(builder.parser);
        return nullptr;
    }
    XML_ParserFree(builder.parser);
    error.clear();
    return std::move(builder.root);
}

PresetFile::LoadResult PresetFile::parse(const juce::MemoryBlock& bytes,
                                         const calvora::HardwareDescription& description,
                                         const PresetFileReader::ParameterRanges& ranges)
{
    juce::String xmlError;
    const auto root = parseXml(bytes, xmlError);
    if (root == nullptr)
        return refused("Not a unit preset file: " + xmlError);

    PresetFileReader reader(description);
    reader.setParameterRanges(ranges);
    LoadResult result;
    result.ok = reader.read(*root);
    result.error = reader.getError();
    if (result.ok)
        result.preset = reader.getPreset();
    result.clamped = reader.getClampedValues();
    return result;
}

PresetFile::LoadResult PresetFile::load(const juce::File& file, const calvora::HardwareDescription& description,
                                        const PresetFileReader::ParameterRanges& ranges)
{
    const auto name = file.getFileName().quoted();
    if (!file.existsAsFile())
        return refused("The preset file " + name + " does not exist");
    if (file.getSize() > maxFileBytes)
        return refused("The preset file " + name + " is too large (" + juce::String(file.getSize()) +
                       " bytes; a preset file has at most " + juce::String(maxFileBytes) + ")");
    juce::MemoryBlock bytes;
    {
        juce::FileInputStream in(file);
        if (!in.openedOk())
            return refused("The preset file " + name + " cannot be read: " + in.getStatus().getErrorMessage());
        // Read no more than the limit allows, even when the file grew meanwhile.
        in.readIntoMemoryBlock(bytes, maxFileBytes + 1);
    }
    auto result = parse(bytes, description, ranges);
    if (!result.ok)
        result.error = "The preset file " + name + " cannot be used. " + result.error;
    else
        result.preset->name = file.getFileNameWithoutExtension(); // the file carries no name of its own
    return result;
}

juce::Result PresetFile::save(const juce::File& file, const calvora::HardwareDescription& description,
                              const calvora::Preset& preset)
{
    const auto document = PresetFileWriter().write(description, preset);
    juce::XmlElement::TextFormat format;
    format.dtd = {};
    const auto text = document->toString(format);

    juce::TemporaryFile temporary(file);
    if (!temporary.getFile().replaceWithText(text, false, false, "\n"))
        return juce::Result::fail("The preset file " + file.getFileName().quoted() + " cannot be written");
    if (!temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail("The preset file " + file.getFileName().quoted() + " cannot be replaced");
    return juce::Result::ok();
}
} // namespace calvoramodel

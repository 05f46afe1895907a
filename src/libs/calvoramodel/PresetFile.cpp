/*
 * Loads and saves unit preset files. On loading, load turns a file into bytes, parseXml turns the
 * bytes into an element tree within fixed limits, and parse hands the tree to a PresetFileReader
 * and copies out what it found. A step that fails ends the load with ok false and an error text,
 * to which load adds the file's name. Saving goes the other way: PresetFileWriter builds the tree,
 * and its text reaches the target through a temporary file.
 */
#include "calvoramodel/PresetFile.h"

#include "calvoramodel/PresetFileWriter.h"

#include "common/XmlParser.h"
#include "common/XmlWriting.h"

namespace calvoramodel
{
namespace
{
// Only the error is set: ok keeps its default of false and preset stays empty.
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
    // This catches bytes passed straight to parse, and also a file that grew after load checked
    // its size: load reads up to one byte over the limit, and that extra byte fails here.
    if ((juce::int64) bytes.getSize() > maxFileBytes)
    {
        error = "the file is larger than " + juce::String(maxFileBytes) + " bytes";
        return nullptr;
    }
    // A preset file is a flat list of values: anything nested deeper or much longer is not one.
    common::XmlLimits limits;
    limits.maximumBytes = (size_t) maxFileBytes;
    // The writer nests four levels (KVP, INSTANCES, INSTANCE, value), so 16 leaves ample room.
    limits.maximumDepth = 16;
    limits.maximumNodes = 5000;
    juce::String parseError;
    auto root = common::parseXml(bytes, parseError, limits);
    if (root == nullptr)
    {
        error = "not a well-formed XML document (" + parseError + ")";
        return nullptr;
    }
    error.clear();
    return root;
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
    // The clamped list is copied even for a refused file, but the preset only after a full read.
    if (result.ok)
        result.preset = reader.getPreset();
    result.clamped = reader.getClampedValues();
    result.equaliserReset = reader.wereEqualiserValuesConverted();
    return result;
}

PresetFile::LoadResult PresetFile::load(const juce::File& file, const calvora::HardwareDescription& description,
                                        const PresetFileReader::ParameterRanges& ranges)
{
    const auto name = file.getFileName().quoted();
    if (!file.existsAsFile())
        return refused("The preset file " + name + " does not exist");
    // Checked before reading, so that a huge file is never loaded into memory.
    if (file.getSize() > maxFileBytes)
        return refused("The preset file " + name + " is too large (" + juce::String(file.getSize()) +
                       " bytes; a preset file has at most " + juce::String(maxFileBytes) + ")");
    juce::MemoryBlock bytes;
    {
        // The inner scope closes the stream before the parse begins.
        juce::FileInputStream in(file);
        if (!in.openedOk())
            return refused("The preset file " + name + " cannot be read: " + in.getStatus().getErrorMessage());
        // Read no more than the limit allows, even when the file grew meanwhile.
        in.readIntoMemoryBlock(bytes, maxFileBytes + 1);
    }
    auto result = parse(bytes, description, ranges);
    // Dereferencing preset in the else branch relies on parse filling it whenever ok is true.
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
    const auto text = common::xmlDocumentText(*document, format);

    // The target stays untouched until the last step, so a failed write leaves the old preset
    // whole. The destructor deletes a leftover temporary file on every return path.
    juce::TemporaryFile temporary(file);
    // The two false flags select UTF-8 without a byte order mark.
    if (!temporary.getFile().replaceWithText(text, false, false, "\n"))
        return juce::Result::fail("The preset file " + file.getFileName().quoted() + " cannot be written");
    if (!temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail("The preset file " + file.getFileName().quoted() + " cannot be replaced");
    return juce::Result::ok();
}
} // namespace calvoramodel

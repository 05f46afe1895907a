#include "PresetExporter.h"

#include "calvoramodel/PresetFile.h"
#include "calvoramodel/PresetFileWriter.h"
#include "common/XmlWriting.h"

#include <cerrno>
#include <unistd.h>

namespace vq
{
namespace
{
bool isSpaceOrLineControl(juce::juce_wchar c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

enum class Placed
{
    written,
    taken,
    failed
};

// Gives the temporary file the name unless something is there already: a hard link is made only
// when the name is free, however the name came to be taken. A folder that cannot hold links
// (some removable drives) gets the file by a rename, after one more look at the name.
Placed placeUnderName(const juce::File& temporary, const juce::File& target)
{
    if (target.exists())
        return Placed::taken;
    if (::link(temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return Placed::written;
    if (errno == EEXIST)
        return Placed::taken;
    if (target.exists())
        return Placed::taken;
    return temporary.moveFileTo(target) ? Placed::written : Placed::failed;
}
} // namespace

juce::String PresetExporter::baseNameOf(const juce::String& presetName)
{
    auto start = presetName.getCharPointer();
    auto end = start.findTerminatingNull();
    while (start != end && isSpaceOrLineControl(*start))
        ++start;
    while (end != start && isSpaceOrLineControl(*(end - 1)))
        --end;
    juce::String base;
    for (auto c = start; c != end; ++c)
        if (*c >= 32 && *c != 127 && !juce::String("\"#@,;:<>*^|?\\/").containsChar(*c))
            base += juce::String::charToString(*c);
    return base;
}

juce::String PresetExporter::candidateName(const juce::String& base, int number)
{
    const juce::String extension(calvoramodel::PresetFile::extension);
    return number <= 1 ? base + extension : base + "(" + juce::String(number) + ")" + extension;
}

std::vector<PresetExporter::NotWritten> PresetExporter::exportPresets(const juce::File& folder,
                                                                      calvora::HardwareDescription description,
                                                                      const std::vector<calvora::Preset>& presets)
{
    std::vector<NotWritten> notWritten;
    const calvoramodel::PresetFileWriter writer;
    juce::XmlElement::TextFormat format;
    format.dtd = {};
    format.customEncoding = "UTF-8";

    for (const auto& preset : presets)
    {
        const auto base = baseNameOf(preset.name);
        const auto document = writer.write(description, preset);
        const auto text = common::xmlDocumentText(*document, format);

        juce::TemporaryFile temporary(folder.getChildFile(candidateName(base, 1)));
        if (!temporary.getFile().replaceWithText(text, false, false, "\n"))
        {
            notWritten.push_back({preset.name, "cannot be written in " + folder.getFullPathName()});
            continue;
        }

        auto outcome = Placed::taken;
        for (int number = 1; number <= highestNumber && outcome == Placed::taken; ++number)
            outcome = placeUnderName(temporary.getFile(), folder.getChildFile(candidateName(base, number)));
        if (outcome == Placed::taken)
            notWritten.push_back({preset.name, "every name up to " + candidateName(base, highestNumber) + " is taken"});
        else if (outcome == Placed::failed)
            notWritten.push_back({preset.name, "cannot be written in " + folder.getFullPathName()});
        // The temporary file goes with its object; a linked name keeps the content.
    }
    return notWritten;
}
} // namespace vq

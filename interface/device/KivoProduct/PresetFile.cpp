/*
 * Parses a preset or state XML file once, looks up one model's entry in it and writes the document
 * back with that entry replaced. The constructor reads, findPreset searches, and write has
 * prepareEntry supply an empty entry, fills it and passes on to writeDocumentTo. Pointers from
 * findPreset lead into the held document, so they must not outlive the PresetFile. A null document
 * means nothing was read: lookups then find nothing and write starts a new document.
 */
#include "KivoProduct/PresetFile.h"

#include "XmlInput.h"

#include "common/XmlWriting.h"

namespace
{
// Preset and state files are a few kilobytes; a huge file is not one of ours and is not read.
constexpr juce::int64 maxPresetFileBytes = 16 * 1024 * 1024;

bool isPresetOf(const juce::XmlElement& element, const PresetIdentity& identity)
{
    return element.hasTagName("preset") && element.getStringAttribute("company") == PresetFile::company &&
           element.getStringAttribute("product") == identity.product;
}
} // namespace

PresetFile::PresetFile(const juce::File& f, bool collection) : file(f), isCollection(collection)
{
    if (file.existsAsFile() && file.getSize() <= maxPresetFileBytes)
        document = KivoXml::parseXmlInputFile(file);
}

juce::XmlElement* PresetFile::findPreset(const PresetIdentity& identity) const
{
    if (document == nullptr)
        return nullptr;
    if (document->hasTagName("presets"))
    {
        for (auto* child : document->getChildIterator())
            if (isPresetOf(*child, identity))
                return child;
        return nullptr;
    }
    return isPresetOf(*document, identity) ? document.get() : nullptr;
}

juce::String PresetFile::getPresetName(const PresetIdentity& identity) const
{
    const auto* preset = findPreset(identity);
    return preset != nullptr ? preset->getStringAttribute("name") : juce::String();
}

juce::XmlElement& PresetFile::prepareEntry(const PresetIdentity& identity)
{
    if (document != nullptr && isCollection && !document->hasTagName("presets"))
    {
        // Whatever stood there is kept, inside the collection.
        auto collection = std::make_unique<juce::XmlElement>("presets");
        // The old root moves into the new collection, which owns it from here. If it was this
        // model's single preset, findPreset below finds it as a child and it is reused.
        collection->addChildElement(document.release());
        document = std::move(collection);
    }

    if (auto* existing = findPreset(identity))
    {
        // Emptied first, so an old name or gui that write is not given does not survive. The
        // elements passed to write must not lie inside this entry, since they are copied only
        // afterwards.
        existing->deleteAllChildElements();
        existing->removeAllAttributes();
        return *existing;
    }

    if (document != nullptr && document->hasTagName("presets"))
        return *document->createNewChildElement("preset");

    // No document, or one that holds nothing of this model: a file of its own form.
    if (isCollection)
    {
        document = std::make_unique<juce::XmlElement>("presets");
        return *document->createNewChildElement("preset");
    }
    document = std::make_unique<juce::XmlElement>("preset");
    return *document;
}

bool PresetFile::write(const juce::XmlElement* device, const juce::XmlElement* gui, const PresetIdentity& identity,
                       const juce::String& name)
{
    auto& entry = prepareEntry(identity);
    entry.setAttribute("company", company);
    entry.setAttribute("product", identity.product);
    entry.setAttribute("schema-version", schemaVersion);
    entry.setAttribute("software-version", softwareVersion);
    if (name.isNotEmpty())
        entry.setAttribute("name", name);
    // The entry owns its children, so it gets deep copies and the caller keeps its own elements.
    if (device != nullptr)
        entry.addChildElement(new juce::XmlElement(*device));
    if (gui != nullptr)
        entry.addChildElement(new juce::XmlElement(*gui));
    return writeDocumentTo(file);
}

bool PresetFile::writeDocumentTo(const juce::File& target) const
{
    if (document == nullptr || !target.getParentDirectory().createDirectory().wasOk())
        return false;
    // A hidden temporary file, so that one left behind by a crash is never listed as a preset.
    juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out(temporary.getFile());
        if (!out.openedOk())
            return false;
        out << common::xmlDocumentText(*document);
        // Flushed before the status is checked, so a failure in the last buffered bytes is seen
        // too. The stream closes with this block, before the file is moved into place.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

juce::String presetFileNameFor(const juce::String& presetName)
{
    // "My Mix: A/B" becomes "mymixab" here and "mymixab.xml" at the end. Different names can meet:
    // "A B" and "ab" both give "ab.xml".
    auto name = presetName.toLowerCase().removeCharacters(" /\\:*?\"<>|");
    juce::String plain;
    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
        if (*p >= 0x20 && *p != 0x7f)
            plain += juce::String::charToString(*p);
    // Leading dots go before the cut, so they use up none of the 20 characters; "..." leaves
    // nothing and gives an empty result.
    plain = plain.trimCharactersAtStart(".").substring(0, 20);
    if (plain.isEmpty())
        return {};
    return plain + ".xml";
}

/*
 * Keeps a backup folder's index as one XML tree in memory and converts between its sections and
 * presets, cabinets, user IRs and parameter sets. The tree comes from load or createHeader, or is
 * started by the first add call. The add methods change that tree alone, and save puts it on disk.
 * The list getters walk a section and pass its entries to the read helpers, which leave out or set
 * aside what they cannot use.
 */
#include "remote/BackupDetails.h"

#include "calvoramodel/PresetFile.h"
#include "common/Logger.h"
#include "common/XmlParser.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetLibrary.h"
#include "model/ParameterSetWriter.h"

#include <juce_cryptography/juce_cryptography.h>

#include <limits>

namespace remote
{
namespace
{
// An index is a few hundred entries; a megabyte leaves room without reading anything huge.
constexpr size_t maximumIndexBytes = 4 * 1024 * 1024;

// The integer of an attribute as the index holds it (its leading decimal integer, 0 when the text
// has none), or the fallback when the attribute is missing.
int integerAttribute(const juce::XmlElement& element, const char* name, int fallback)
{
    if (!element.hasAttribute(name))
        return fallback;
    return ecosystem::leadingInteger(element.getStringAttribute(name));
}

// The name is a child element, not an attribute. A missing name and an empty one both give an
// empty string.
juce::String nameOf(const juce::XmlElement& entry)
{
    const auto* name = entry.getChildByName("name");
    return name != nullptr ? name->getAllSubText() : juce::String();
}

juce::String headerText(const juce::XmlElement& header, const char* tag)
{
    const auto* child = header.getChildByName(tag);
    return child != nullptr ? child->getAllSubText() : juce::String();
}

void addTextChild(juce::XmlElement& parent, const juce::String& tag, const juce::String& text)
{
    parent.createNewChildElement(tag)->addTextElement(text);
}

// The identifier of a backup: the lower-case MD5 of the date text followed by the serial number,
// over their UTF-32 little-endian code points.
juce::String backupIdentifier(const juce::String& date, const juce::String& serialNumber)
{
    // writeInt puts out four bytes, lowest first, so "A" becomes 41 00 00 00. belongsTo compares
    // against identifiers stored in existing backups, so another encoding here would stop them
    // matching their unit.
    juce::MemoryOutputStream bytes;
    const auto text = date + serialNumber;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        bytes.writeInt((int) (juce::uint32) p.getAndAdvance());
    return juce::MD5(bytes.getData(), bytes.getDataSize()).toHexString();
}
} // namespace

BackupDetails::BackupDetails(const juce::File& backupFolder) : folder(backupFolder) {}

BackupDetails::~BackupDetails() = default;

bool BackupDetails::load()
{
    const auto file = getFile();
    if (!file.existsAsFile())
        return false;

    juce::String error;
    common::XmlLimits limits;
    limits.maximumBytes = maximumIndexBytes;
    root = common::parseXmlFile(file, error, limits);
    if (root == nullptr)
    {
        VQ_LOG_WARNING("Cannot read " + file.getFullPathName() + ": " + error);
        return false;
    }

    auto* header = root->getChildByName("header");
    // An index without a header gets an empty one, which the tag check below then rejects.
    if (header == nullptr)
        header = root->createNewChildElement("header");

    for (const char* tag : {"date", "version", "id", "firmware"})
        if (header->getChildByName(tag) == nullptr)
            return false;
    // The version is not in this list because its text is judged as a number below.
    for (const char* tag : {"date", "id", "firmware"})
        if (headerText(*header, tag).isEmpty())
            return false;
    // Only the leading integer has to match, so further text after the number does not make an
    // index unreadable.
    if (ecosystem::leadingInteger(headerText(*header, "version")) != formatVersion)
        return false;

    valid = true;
    return true;
}

bool BackupDetails::save()
{
    if (root == nullptr)
        return false;
    // createDirectory also creates missing parent folders, so the first save may target a path
    // that does not exist yet.
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return false;

    const auto file = getFile();
    juce::TemporaryFile temporary(file);
    {
        // The inner scope closes the stream before the temporary file replaces the index; Windows
        // would refuse to move a file that is still open.
        juce::FileOutputStream out(temporary.getFile(), 16384);
        if (!out.openedOk())
            return false;
        // The declaration, a blank line, the tree and a final line end, all CR LF.
        root->writeTo(out, juce::XmlElement::TextFormat());
        // Output is buffered, so a full disk may show up only at the flush. The status has to be
        // read after it, or an incomplete file could replace the index.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

// Starts a new tree in memory and drops any sections held before, so it has to come before the add
// calls.
void BackupDetails::createHeader(const calvora::HardwareDescription& unit, juce::Time time)
{
    root = std::make_unique<juce::XmlElement>("calvora-backup");
    auto* header = root->createNewChildElement("header");
    // The same date text goes into the header and into the identifier. belongsTo hashes the stored
    // text again, so the two must not be formatted separately.
    const auto date = time.formatted("%d/%m/%Y %H:%M:%S");
    addTextChild(*header, "version", juce::String(formatVersion));
    addTextChild(*header, "date", date);
    addTextChild(*header, "id", backupIdentifier(date, unit.serialNumber));
    addTextChild(*header, "firmware", unit.firmwareVersion.toString());
    valid = true;
}

bool BackupDetails::create(const calvora::HardwareDescription& unit, juce::Time time)
{
    createHeader(unit, time);
    // A failed save makes the details invalid, although the new tree stays in memory.
    valid = save();
    return valid;
}

// Computes the identifier again from the stored date and this unit's serial number; a match means
// that the backup was made with that serial number. A missing header or an empty identifier
// matches no unit.
bool BackupDetails::belongsTo(const calvora::HardwareDescription& unit) const
{
    const auto* header = findSection("header");
    if (header == nullptr)
        return false;
    const auto id = headerText(*header, "id");
    return id.isNotEmpty() && backupIdentifier(headerText(*header, "date"), unit.serialNumber) == id;
}

// Null stands both for no tree and for no such section. The tree owns the element, so the pointer
// must not be kept across load or createHeader, which replace the tree.
juce::XmlElement* BackupDetails::findSection(const juce::String& tag) const
{
    return root != nullptr ? root->getChildByName(tag) : nullptr;
}

// A new section goes to the end of the root, so sections stand in the order of their first use.
juce::XmlElement& BackupDetails::getOrCreateSection(const juce::String& tag)
{
    if (root == nullptr)
        root = std::make_unique<juce::XmlElement>("calvora-backup");
    if (auto* section = root->getChildByName(tag))
        return *section;
    return *root->createNewChildElement(tag);
}

// The entry records no file name: readPresetEntry rebuilds it from position and name, so the
// preset's file must be stored under presetFileName of these same two values.
void BackupDetails::addPreset(int position, const juce::String& name)
{
    auto* entry = getOrCreateSection("presets").createNewChildElement("preset");
    entry->setAttribute("position", position);
    addTextChild(*entry, "name", name);
}

// Adds the entry and returns the path where the IR's file belongs; no file is created here. The
// name is chosen before the entry is appended, otherwise the entry would collide with itself.
juce::File BackupDetails::addUserIR(int bank, int slot, const juce::String& name)
{
    auto& section = getOrCreateSection("user-irs");
    auto isTaken = [&section](const juce::String& fileName)
    {
        // Compares the names readUserIREntry would derive for the earlier entries, whether
        // recorded or built from the IR's name. Case is ignored because common file systems treat
        // "Room" and "room" as one file.
        for (const auto* earlier : section.getChildIterator())
            if (!earlier->isTextElement() &&
                userIRFileName(nameOf(*earlier), earlier->getStringAttribute("file")).equalsIgnoreCase(fileName))
                return true;
        return false;
    };

    auto fileName = userIRFileName(name);
    juce::String recorded;
    if (isTaken(fileName))
    {
        // Same-named IRs (in two banks, or twice in one) each keep a file of their own.
        const auto base = name + "_" + juce::String(bank) + "_" + juce::String(slot);
        // If "Room" is taken, the IR in bank 2, slot 5 becomes "Room_2_5" plus the extension, and
        // "Room_2_5_2" if that is taken as well. The name passes through userIRFileName so that it
        // is recorded already cleaned; cleaning it again on reading leaves it unchanged.
        recorded = userIRFileName({}, base + userIRExtension);
        for (int extra = 2; isTaken(recorded); ++extra)
            recorded = userIRFileName({}, base + "_" + juce::String(extra) + userIRExtension);
        fileName = recorded;
    }

    auto* entry = section.createNewChildElement("ir");
    // Banks are stored one lower than the caller counts them: bank 3 is written as 2, and
    // readUserIREntry adds the one back.
    entry->setAttribute("bank", bank - 1);
    entry->setAttribute("slot", slot);
    // The attribute is written for a changed name alone; without it the reader derives the file
    // from the IR's name.
    if (recorded.isNotEmpty())
        entry->setAttribute("file", recorded);
    addTextChild(*entry, "name", name);
    return folder.getChildFile(userIRsFolderName).getChildFile(fileName);
}

void BackupDetails::addCabinet(int slot, const juce::String& name)
{
    auto* entry = getOrCreateSection("cabinets").createNewChildElement("cabinet");
    entry->setAttribute("slot", slot);
    addTextChild(*entry, "name", name);
}

// Returns an empty string on success and the writer's message on failure. The tree is changed in
// memory, so save must follow.
juce::String BackupDetails::addParameters(const juce::String& name, const model::ParameterSet& set,
                                          const common::VersionNumber& firmware,
                                          const common::VersionNumber& application)
{
    auto* parameters = getOrCreateSection("model").createNewChildElement("parameters");
    parameters->setAttribute("name", name);
    parameters->setAttribute("firmware", firmware.toString());
    parameters->setAttribute("remote", application.toString());
    const auto result = model::ParameterSetWriter::write(*parameters, set);
    return result.wasOk() ? juce::String() : result.getErrorMessage();
}

bool BackupDetails::hasParameters(const juce::String& name) const
{
    if (const auto* model = findSection("model"))
        for (const auto* parameters : model->getChildWithTagNameIterator("parameters"))
            if (parameters->getStringAttribute("name") == name)
                return true;
    return false;
}

// Returns a deep copy, which stays usable after the index changes or is destroyed. The first entry
// of that name wins, and an unknown name gives an element tagged "none" instead of null.
std::unique_ptr<juce::XmlElement> BackupDetails::getParameters(const juce::String& name) const
{
    if (const auto* model = findSection("model"))
        for (const auto* parameters : model->getChildWithTagNameIterator("parameters"))
            if (parameters->getStringAttribute("name") == name)
                return std::make_unique<juce::XmlElement>(*parameters);
    return std::make_unique<juce::XmlElement>("none");
}

// Presets come back in index order, which need not be position order, and entries that cannot be
// loaded are missing from the list.
BackupDetails::PresetList BackupDetails::getPresets(const calvora::HardwareDescription& unit) const
{
    PresetList presets;
    if (const auto* section = findSection("presets"))
        for (const auto* entry : section->getChildIterator())
            if (!entry->isTextElement())
                readPresetEntry(unit, folder, presets, *entry);
    return presets;
}

BackupDetails::Cabinets BackupDetails::getCabinets(const ecosystem::CabinetLibrary& library) const
{
    Cabinets cabinets;
    if (const auto* section = findSection("cabinets"))
        for (const auto* entry : section->getChildIterator())
            if (!entry->isTextElement())
                readCabinetEntry(library, cabinets, *entry);
    return cabinets;
}

BackupDetails::UserIRBanks BackupDetails::getUserIRFiles() const
{
    UserIRBanks banks;
    if (const auto* section = findSection("user-irs"))
        for (const auto* entry : section->getChildIterator())
            if (!entry->isTextElement())
                readUserIREntry(folder, banks, *entry);
    return banks;
}

// Position 7 with the name "Clean" gives "007-Clean" plus the extension. Changing this pattern
// would make the preset files of existing backups impossible to find.
juce::String BackupDetails::presetFileName(int position, const juce::String& name)
{
    return safeFileComponent(juce::String(position).paddedLeft('0', 3) + "-" + name +
                             calvoramodel::PresetFile::extension);
}

// A recorded file name takes precedence and must already carry its extension; one is added only to
// a name derived from the IR.
juce::String BackupDetails::userIRFileName(const juce::String& name, const juce::String& file)
{
    return safeFileComponent(file.isNotEmpty() ? file : name + userIRExtension);
}

// Makes one path component out of any text, so a name read from an index cannot lead into another
// folder. "a/b:c" becomes "a_b_c", "." becomes "_" and ".." becomes "__"; an empty text becomes
// "_", so the result is never empty.
juce::String BackupDetails::safeFileComponent(const juce::String& text)
{
    if (text.isEmpty() || text == "." || text == "..")
        return juce::String::repeatedString("_", juce::jmax(1, text.length()));
    juce::String safe;
    safe.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Control characters, both kinds of slash and the colon are replaced one for one, which
        // keeps the length in characters.
        const bool unsafe = c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':';
        safe << (unsafe ? juce::juce_wchar('_') : c);
    }
    return safe;
}

void BackupDetails::readPresetEntry(const calvora::HardwareDescription& unit, const juce::File& folder,
                                    PresetList& presets, const juce::XmlElement& entry)
{
    // A missing position becomes -1 and so fails the range check below. With 128 presets,
    // positions 0 to 127 pass.
    const int position = integerAttribute(entry, "position", -1);
    const auto name = nameOf(entry);
    if (position < 0 || position >= unit.presetCount)
    {
        VQ_LOG_WARNING("Backup preset \"" + name + "\" at position " + juce::String(position) +
                       " skipped: the unit has no such position");
        return;
    }

    const auto file = folder.getChildFile(presetsFolderName).getChildFile(presetFileName(position, name));
    auto loaded = calvoramodel::PresetFile::load(file, unit);
    if (!loaded.ok || !loaded.preset.has_value())
        return;

    // The index decides the name, even if the preset file holds another, and the format is set to
    // the major firmware version of the unit at hand.
    auto preset = std::move(*loaded.preset);
    preset.name = name;
    preset.format = unit.firmwareVersion.getMajor();
    presets.emplace_back(position, std::move(preset));
}

void BackupDetails::readCabinetEntry(const ecosystem::CabinetLibrary& library, Cabinets& cabinets,
                                     const juce::XmlElement& entry)
{
    const auto name = nameOf(entry);
    if (name.isEmpty())
    {
        VQ_LOG_WARNING("Backup cabinet entry without a name skipped");
        return;
    }
    // A cabinet counts as present only when the library has it on the computer and ready. One that
    // is known but in another place or state is listed by name as missing, just like an unknown
    // one.
    auto* cabinet = library.getCabinetByName(name);
    if (cabinet != nullptr && cabinet->getLocation() == ecosystem::Cabinet::Computer &&
        cabinet->getStatus() == ecosystem::Cabinet::Ready)
        cabinets.present.push_back(cabinet);
    else
        cabinets.missing.add(name);
}

void BackupDetails::readUserIREntry(const juce::File& folder, UserIRBanks& banks, const juce::XmlElement& entry)
{
    const int storedBank = integerAttribute(entry, "bank", -1);
    const auto name = nameOf(entry);
    // The largest integer is refused because adding one to it below would overflow. A missing bank
    // reads as -1, passes this check and ends up under key 0.
    if (name.isEmpty() || storedBank == std::numeric_limits<int>::max())
    {
        VQ_LOG_WARNING("Backup user IR \"" + name + "\" skipped: unusable entry");
        return;
    }
    const auto file = userIRFileName(name, entry.getStringAttribute("file"));
    // The path is listed without checking that the file exists, so the caller has to handle a
    // missing one.
    banks[storedBank + 1].add(folder.getChildFile(userIRsFolderName).getChildFile(file));
}
} // namespace remote

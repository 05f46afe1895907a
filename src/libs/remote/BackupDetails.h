#pragma once

#include "calvora/HardwareDescription.h"
#include "calvora/Preset.h"
#include "common/VersionNumber.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ecosystem
{
class Cabinet;
class CabinetLibrary;
} // namespace ecosystem

namespace model
{
class ParameterSet;
}

namespace remote
{
// The index of a unit backup folder, "BackupDetails.xml": a header (format version, date,
// identifier, firmware), the presets (files in "Presets"), the user impulse responses (files in
// "UserIRs"), the unit's cabinets (names only) and stored parameter sets ("model"). The tree
// lives in memory; additions reach the disk only through save, which writes a temporary file
// beside the index and renames it into place, so a failed step leaves the file as it was.
//
// The index comes from outside (a user's folder, a factory archive): it is parsed with the
// hostile-input parser; names from it (and from the unit) become file names only through
// safeFileComponent, so no entry reaches outside the folder; entries whose positions the unit does
// not have are dropped by the readers. Message thread only.
class BackupDetails
{
public:
    static constexpr const char* fileName = "BackupDetails.xml";
    static constexpr const char* presetsFolderName = "Presets";
    static constexpr const char* userIRsFolderName = "UserIRs";
    static constexpr const char* userIRExtension = ".kvb";
    // The only format version this editor reads and writes.
    static constexpr int formatVersion = 1;

    // What a backup's cabinets section gives: the cabinets ready on the computer, in entry order
    // (owned by the library), and the names of the others.
    struct Cabinets
    {
        std::vector<ecosystem::Cabinet*> present;
        juce::StringArray missing;
    };

    using PresetList = std::vector<std::pair<int, calvora::Preset>>;
    // Bank number (from 1) to the bank's files, in entry order.
    using UserIRBanks = std::map<int, juce::Array<juce::File>>;

    explicit BackupDetails(const juce::File& folder);
    ~BackupDetails();
    BackupDetails(BackupDetails&&) noexcept = default;
    BackupDetails& operator=(BackupDetails&&) noexcept = default;

    const juce::File& getFolder() const { return folder; }
    juce::File getFile() const { return folder.getChildFile(fileName); }

    // Reads and checks the folder's index: true when it parses and its "header" has non-empty
    // "date", "id" and "firmware" and a "version" of 1. A missing "header" is added to the tree
    // in memory. The parsed tree replaces the one held, even when the check fails.
    bool load();
    // Writes the tree (XML declaration, blank line, the tree, CR LF line ends) through a temporary
    // file renamed over the index; creates the folder when missing. False without a tree or when
    // anything fails, the index on disk then being as it was.
    bool save();
    // Starts a new tree with a complete header for a unit: the local time, the digest of that time
    // and the unit's serial number, and its firmware version. Nothing is written.
    void createHeader(const calvora::HardwareDescription& unit, juce::Time time = juce::Time::getCurrentTime());
    // A new header (createHeader) saved at once; valid is the save's result. An index already there
    // is replaced only by a complete new one.
    bool create(const calvora::HardwareDescription& unit, juce::Time time = juce::Time::getCurrentTime());
    // Whether the header's identifier is the digest of its own date and this unit's serial number:
    // false for another unit's backup and for an edited date.
    bool belongsTo(const calvora::HardwareDescription& unit) const;
    // Whether a load succeeded (or a header was created).
    bool isValid() const { return valid; }
    // The tree; null before a load.
    const juce::XmlElement* getRoot() const { return root.get(); }

    // Appends a "preset" entry (position, name) to "presets", created when missing.
    void addPreset(int position, const juce::String& name);
    // Appends an "ir" entry to "user-irs", created when missing; the bank (from 1) is stored less
    // one. Returns the file the IR's data goes to: "UserIRs/" + the name made one safe file-name
    // component + ".kvb", or, when an earlier entry of the index already uses that file (compared
    // without regard to case), "UserIRs/" + name + "_" + bank + "_" + slot + ".kvb", recorded in the
    // entry's "file" attribute so that both IRs can be restored.
    juce::File addUserIR(int bank, int slot, const juce::String& name);
    // Appends a "cabinet" entry (slot, name) to "cabinets", created when missing.
    void addCabinet(int slot, const juce::String& name);
    // Appends to "model" (created when missing) a "parameters" element named `name` with both
    // versions, holding the set as the parameter-set writer writes it. The writer's error text;
    // empty on success.
    juce::String addParameters(const juce::String& name, const model::ParameterSet& set,
                               const common::VersionNumber& firmware, const common::VersionNumber& application);
    // Whether "model" holds a "parameters" element of that name.
    bool hasParameters(const juce::String& name) const;
    // A copy of the first "parameters" element of that name; an empty element "none" when there
    // is none.
    std::unique_ptr<juce::XmlElement> getParameters(const juce::String& name) const;

    // The presets of the "presets" section read back for the unit, in entry order.
    PresetList getPresets(const calvora::HardwareDescription& unit) const;
    // The "cabinets" section looked up in the library.
    Cabinets getCabinets(const ecosystem::CabinetLibrary& library) const;
    // The ".kvb" files of the "user-irs" section by bank; the files are not opened.
    UserIRBanks getUserIRFiles() const;

    // The entry readers, one call per child element of a section. A preset entry ("position",
    // "name") reads "Presets/" + presetFileName for the unit; it is dropped when the position is
    // outside the unit's presets or the file does not read. The preset keeps the entry's name and takes the
    // unit's firmware major version as its format.
    static void readPresetEntry(const calvora::HardwareDescription& unit, const juce::File& folder, PresetList& presets,
                                const juce::XmlElement& entry);
    // A cabinet entry ("slot", "name") is present when the library has a cabinet of that name on
    // the computer with all its files, missing otherwise; an entry without a name is dropped.
    static void readCabinetEntry(const ecosystem::CabinetLibrary& library, Cabinets& cabinets,
                                 const juce::XmlElement& entry);
    // A user-IR entry ("bank" less one, "slot", "name", optional "file") adds "UserIRs/" + "file",
    // else "UserIRs/<name>.kvb", made one safe file-name component, to its bank (bank 0 when "bank"
    // is missing); an entry without a name is dropped.
    static void readUserIREntry(const juce::File& folder, UserIRBanks& banks, const juce::XmlElement& entry);

    // The preset file's name for a position and a preset name (7 and "Lead" give "007-Lead.kvp"),
    // made one safe file-name component.
    static juce::String presetFileName(int position, const juce::String& name);
    // The user-IR file's name of an entry: "file" when given, else the name + ".kvb"; one safe
    // file-name component.
    static juce::String userIRFileName(const juce::String& name, const juce::String& file = {});
    // A text made one file-name component that stays inside its folder on every system: path
    // separators, drive colons and control characters become "_", and an empty text, "." or ".."
    // becomes as many "_" (at least one). A text that is already safe is returned unchanged, so
    // backups written before read as they did. Writers and readers both name files through it.
    static juce::String safeFileComponent(const juce::String& text);

private:
    juce::XmlElement* findSection(const juce::String& tag) const;
    juce::XmlElement& getOrCreateSection(const juce::String& tag);

    juce::File folder;
    std::unique_ptr<juce::XmlElement> root;
    bool valid = false;
};
} // namespace remote

#pragma once

#include "common/Configuration.h"

namespace common
{
// A configuration kept in one XML file ("app.config" in the application data folder): the
// root element is named after the configuration and holds the sections in ascending order
// of their names. The file is UTF-8 without byte-order mark, with CR LF line ends.
class ConfigurationFile : public Configuration
{
public:
    // Files larger than this are not read: a settings file is never near it.
    static constexpr juce::int64 maximumFileSize = 32 * 1024 * 1024;

    explicit ConfigurationFile(const juce::String& name);

    // Stores the file and loads it at once.
    void setFile(const juce::File& newFile);
    const juce::File& getFile() const { return file; }

    // Empties the configuration, then reads the file. A missing file leaves it empty without
    // an event. A file that cannot be read as this configuration (not XML, another root, too
    // large) leaves it empty too; it is logged and copied aside first (see
    // getUnreadableCopy), because the next save replaces it.
    void load();
    // Raises the need-update event and writes the whole configuration to a temporary file
    // beside the file, then renames it into place; false (file untouched) when that fails.
    bool save() override;

    // Where load keeps a copy of a file that it could not read: the file name followed by
    // ".unreadable".
    juce::File getUnreadableCopy() const;

private:
    juce::File file;
};
} // namespace common

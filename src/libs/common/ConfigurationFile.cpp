/*
 * Moves a configuration between its XML file and the sections of the base class. Setting the file
 * loads it: the bytes are parsed and passed to fromXml, which raises the reset event only when it
 * accepts the root. Saving runs the other way, from toXml through text and a temporary file to the
 * final one. Without a file set, loading leaves the configuration empty and saving returns false.
 */
#include "common/ConfigurationFile.h"

#include "common/Logger.h"
#include "common/TextConversions.h"
#include "common/XmlParser.h"
#include "common/XmlWriting.h"

namespace common
{
ConfigurationFile::ConfigurationFile(const juce::String& name) : Configuration(name) {}

void ConfigurationFile::setFile(const juce::File& newFile)
{
    file = newFile;
    load();
}

juce::File ConfigurationFile::getUnreadableCopy() const
{
    return file.getSiblingFile(file.getFileName() + ".unreadable");
}

void ConfigurationFile::load()
{
    clear();
    if (file == juce::File() || !file.existsAsFile())
        return;

    juce::String error;
    std::unique_ptr<juce::XmlElement> root;
    if (file.getSize() > maximumFileSize)
    {
        error = "file too large";
    }
    else
    {
        juce::MemoryBlock bytes;
        if (!file.loadFileAsData(bytes))
            error = "cannot open the file";
        else if (bytes.isEmpty())
            error = "empty file";
        else
            root = parseXml(bytes, error);
    }
    if (root != nullptr && fromXml(*root))
        return;
    // A root that is not null here was parsed but refused by fromXml for its tag; otherwise the
    // error text is already set.
    if (root != nullptr)
        error = "root element " + root->getTagName().quoted() + " instead of " + getName().quoted();

    // Saving would replace the file with an empty configuration: keep what was there.
    const auto copy = getUnreadableCopy();
    const bool kept = file.copyFileTo(copy);
    VQ_LOG_WARNING("Cannot read configuration " + file.getFullPathName() + " (" + error + "); " +
                   (kept ? "kept as " + copy.getFullPathName() : juce::String("no copy could be kept")));
}

bool ConfigurationFile::save()
{
    // Done before the file check, so observers are told to update even when no file is set.
    const auto root = toXml();
    if (file == juce::File())
        return false;

    // The writer ends its own lines with CR LF; text inside values may hold bare line feeds.
    const auto text = xmlDocumentText(*root).replace("\r\n", "\n").replace("\n", "\r\n");

    if (!file.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile temp(file);
    {
        // The inner scope closes this stream before the temporary file replaces the target, as
        // Windows does not replace a file that is still open.
        juce::FileOutputStream out(temp.getFile());
        if (!out.openedOk())
            return false;
        const bool written = out.writeText(text, false, false, nullptr);
        // Flushed before the status is asked, so that a failure in writing buffered bytes is seen
        // as well.
        out.flush();
        if (!written || out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace common

#pragma once

#include <juce_core/juce_core.h>

#include <limits>
#include <map>
#include <memory>

namespace ecosystem
{
class Cabinet;

// Reads the cabinet files: the store's preview (".vqcab") and information (".infocab") files
// and the library's metadata (".cabmeta"). Each is one zlib stream of a UTF-8 XML document
// with the root "CalvoraVaz": the cabinet's values as attributes, its microphones,
// description, pictures and impulse data as children. The reader fills a cabinet from it,
// keeps the pictures and the impulse data as bytes and writes the document back without them
// as the metadata form. Files come from the network: the inflated size is bounded, data that
// is not hexadecimal is refused, missing values take their defaults. Long hexadecimal values
// (pictures of megabytes) are decoded before the XML parser sees the document (see
// ElidedHexDocument); what a reading gives is always what parsing the whole document gives.
// One reading at a time; the reference libraries must be registered as services.
class VqcabReader
{
public:
    // The largest inflated document accepted.
    static constexpr size_t maxDocumentSize = 64 * 1024 * 1024;
    // Hexadecimal values of at least this many digits are decoded before the document is
    // parsed (see ElidedHexDocument); shorter ones are not worth it.
    static constexpr size_t defaultMinimumElidedDigits = 1024;
    // With this many, every document is parsed whole (the reading the shortcut must match).
    static constexpr size_t noElision = std::numeric_limits<size_t>::max();

    explicit VqcabReader(size_t minimumElidedDigits = defaultMinimumElidedDigits);
    ~VqcabReader();
    VqcabReader(const VqcabReader&) = delete;
    VqcabReader& operator=(const VqcabReader&) = delete;

    // A new cabinet filled from the file, or null (logged).
    std::unique_ptr<Cabinet> createCabinet(const juce::MemoryBlock& file);
    // Fills the cabinet; false (logged) on failure, the values read before staying.
    bool updateCabinet(Cabinet& cabinet, const juce::MemoryBlock& file);
    // The decoded impulse data of the file; empty (logged) when it has none.
    juce::MemoryBlock extractLusk(const juce::MemoryBlock& file);
    // After a successful createCabinet or updateCabinet: the metadata form of the document
    // (without its data elements), compressed like the file; otherwise empty.
    void getMetadata(juce::MemoryBlock& out) const;

    bool hasImage(const juce::String& tag) const;
    juce::MemoryBlock getImage(const juce::String& tag);
    // The same without a copy; empty when the file has no such element.
    const juce::MemoryBlock& getImageData(const juce::String& tag) const;

    // The data elements: "Image", "Image_b", "Image_t", "Image_c", "Lusk".
    const juce::StringArray& getDataTags() const { return dataTags; }

private:
    void reset();
    bool decompress(const juce::MemoryBlock& file);
    void createXmlDocument();
    bool parseWithoutHexData();
    void parseAsItStands();
    bool readCabinet();
    void readAttributes();
    void readInstrument();
    void readMicrophones();
    void readSize();
    bool readImages();
    void removeBinaryChildren();
    juce::XmlElement* firstChild(const juce::String& tag) const;

    // The inflated document: its first dataSize bytes (the block keeps the room it was given).
    juce::MemoryBlock data;
    size_t dataSize = 0;
    std::unique_ptr<juce::XmlElement> document;
    Cabinet* target = nullptr;
    std::map<juce::String, juce::MemoryBlock> images;
    // Values of data elements decoded before the document was parsed, by tag.
    std::map<juce::String, juce::MemoryBlock> decodedData;
    juce::StringArray dataTags;
    size_t minimumElidedDigits;
};
} // namespace ecosystem

/*
 * Turns a compressed cabinet file into a filled Cabinet and the decoded bytes of its data
 * elements. A reading clears the old state, inflates the file, builds the XML document and copies
 * its values into the target, and each step relies on the one before. The document is first parsed
 * with its long hexadecimal values taken out; if that shortcut cannot account for each of them, it
 * is parsed whole. Both ways meet in readImages, which takes bytes decoded earlier or decodes the
 * attribute text. A successful cabinet reading keeps the reduced document for getMetadata, a
 * failed one drops it.
 */
#include "ecosystem/VqcabReader.h"

#include "common/Compression.h"
#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "common/TextConversions.h"
#include "common/XmlParser.h"
#include "common/XmlWriting.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetSizeLibrary.h"
#include "ecosystem/DefaultInstrumentLibrary.h"
#include "ecosystem/ElidedHexDocument.h"
#include "ecosystem/MicrophoneLibrary.h"

namespace ecosystem
{
namespace
{
// A missing service is logged and returned as null; the callers here then store null values
// instead of failing the reading.
template <typename Service> Service* findService(const char* name)
{
    auto* service = common::ServiceRegistry::getInstance().getService<Service>(name);
    if (service == nullptr)
        VQ_LOG_ERROR(juce::String("No service ") + name);
    return service;
}

// Touches value only when the attribute exists and converts to an int. Callers rely on this: they
// put their default into value first and may ignore the result.
bool readInt(const juce::XmlElement& element, const char* attribute, int& value)
{
    if (!element.hasAttribute(attribute))
        return false;
    bool ok = false;
    const int read = common::fromString<int>(element.getStringAttribute(attribute), &ok);
    if (ok)
        value = read;
    return ok;
}

// An absent attribute gives -1, and the same number is the conversion's fallback, so a caller
// cannot tell the two cases apart.
float readFloat(const juce::XmlElement& element, const char* attribute)
{
    if (!element.hasAttribute(attribute))
        return -1.0f;
    return common::fromString<float>(element.getStringAttribute(attribute), -1.0f);
}

int intOr(const juce::XmlElement& element, const char* attribute, int fallback)
{
    int value = fallback;
    readInt(element, attribute, value);
    return value;
}
} // namespace

VqcabReader::VqcabReader(size_t minimumElidedDigits_)
    : dataTags{"Image", "Image_b", "Image_t", "Image_c", "Lusk"}, minimumElidedDigits(minimumElidedDigits_)
{
}

VqcabReader::~VqcabReader() = default;

// Keeps pictures or a document of an earlier file from passing as part of the next one. References
// obtained from getImageData end here, so they must be used before another reading starts.
void VqcabReader::reset()
{
    images.clear();
    decodedData.clear();
    document.reset();
    target = nullptr;
    data.reset();
    dataSize = 0;
}

bool VqcabReader::decompress(const juce::MemoryBlock& file)
{
    juce::String error;
    return common::decompressIntoBuffer(file, data, dataSize, maxDocumentSize, &error);
}

void VqcabReader::createXmlDocument()
{
    // When the shortcut gives up it leaves document null and decodedData empty, so the full
    // parsing starts from nothing.
    if (!parseWithoutHexData())
        parseAsItStands();
    // The document and the decoded values hold all that is needed from here on.
    data.reset();
    dataSize = 0;
}

// Returns true only when document is set and each value taken out is stored in decodedData. False
// is no error, just a request for the full parsing, so nothing is logged here.
bool VqcabReader::parseWithoutHexData()
{
    // A document the parser refuses for its size is left to the parser, which says so.
    if (minimumElidedDigits == noElision || dataSize > common::XmlLimits().maximumBytes)
        return false;
    ElidedHexDocument elided(static_cast<const char*>(data.getData()), dataSize, minimumElidedDigits);
    if (elided.getNumValues() == 0)
        return false;
    const auto& text = elided.getText();
    // The values taken out are plain ASCII between quotes: the text is valid UTF-8 exactly
    // when the document is. Other documents are repaired first, which only the full reading does.
    if (!common::isValidUtf8(text.data(), text.size()))
        return false;
    juce::String error;
    document = common::parseXmlUtf8(text.data(), text.size(), error);
    if (document == nullptr || document->getTagName() != "CalvoraVaz")
    {
        // The full reading reports the fault, with the place where it lies in the document.
        document.reset();
        return false;
    }
    // Every value must come back as the "Data" of the element that the reading takes for its
    // tag, once; one found anywhere else (another attribute, text, a comment, a second element
    // of the tag) leaves the reading to the full document.
    size_t placed = 0;
    for (const auto& tag : dataTags)
    {
        // This is the lookup readImages uses, so the bytes are filed under the tag whose element
        // that step will ask for.
        auto* element = firstChild(tag);
        if (element == nullptr || !element->hasAttribute("Data"))
            continue;
        const int index = elided.findValue(element->getStringAttribute("Data"));
        // The attribute is not one of the values taken out, for instance because it has fewer
        // digits than the minimum. It stays in the document and readImages decodes it.
        if (index < 0)
            continue;
        auto bytes = elided.takeValue(index);
        if (bytes.isEmpty())
            break; // taken before: a value must come back once
        decodedData[tag] = std::move(bytes);
        ++placed;
    }
    // With two values taken out, one in "Image" and one in "Lusk", placed reaches 2 and the result
    // stands. If the second sat in a repeated "Image" element, placed would stop at 1 and the
    // partial result would be dropped.
    if (placed == elided.getNumValues())
        return true;
    document.reset();
    decodedData.clear();
    return false;
}

// On failure document stays null and the cause is logged here; readCabinet and extractLusk test
// for that null before they go on.
void VqcabReader::parseAsItStands()
{
    juce::String error;
    // Valid UTF-8 without zero bytes, the usual case, is parsed where it lies: the same text
    // as common::toString would make of it, without a copy of megabytes. Anything else is
    // repaired by common::toString first, as always.
    if (dataSize > 0 && common::isValidUtf8(data.getData(), dataSize))
        document = common::parseXmlUtf8(data.getData(), dataSize, error);
    else
        document = common::createXmlDocument(error, common::fromUtf8Bytes(data.getData(), dataSize));
    if (document == nullptr)
    {
        VQ_LOG_ERROR("Fail to parse cabinet data:" + error);
        return;
    }
    if (document->getTagName() != "CalvoraVaz")
    {
        VQ_LOG_ERROR("Fail to parse cabinet data, invalid tag name:" + document->getTagName());
        document.reset();
    }
}

// Needs a document. Case is ignored, so "IMAGE" is found for "Image", and only direct children are
// searched. The first match wins, which makes repeated elements invisible to the reading.
juce::XmlElement* VqcabReader::firstChild(const juce::String& tag) const
{
    for (auto* child : document->getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child;
    return nullptr;
}

bool VqcabReader::readCabinet()
{
    if (document == nullptr)
    {
        VQ_LOG_ERROR("Invalid vqcab format");
        return false;
    }
    // A missing or unreadable version becomes -1 and is refused like 0 and 1; the lowest version
    // accepted is 2.
    const int version = intOr(*document, "Version", -1);
    if (version <= 1)
    {
        VQ_LOG_ERROR("Unsupported vqcab version:" + juce::String(version));
        return false;
    }
    readAttributes();
    readInstrument();
    readMicrophones();
    readSize();
    if (!readImages())
        return false;
    // Must follow readImages, which still needs these elements. What remains is the document that
    // getMetadata writes.
    removeBinaryChildren();
    auto* description = firstChild("VazDsc");
    target->description.setValue(description != nullptr ? description->getAllSubText() : juce::String());
    return true;
}

void VqcabReader::readAttributes()
{
    auto& root = *document;
    auto& cabinet = *target;
    cabinet.heightInCm.setValue(intOr(root, "HauteurCm", -1));
    cabinet.heightInPx.setValue(intOr(root, "Hauteur", -1));
    cabinet.yOffset.setValue(intOr(root, "OffsetY", -1));
    cabinet.micPosition.setValue({readFloat(root, "CrdMicX"), readFloat(root, "CrdMicY")});
    cabinet.micBackPosition.setValue({readFloat(root, "CrdMicX_b"), readFloat(root, "CrdMicY_b")});

    const int open = intOr(root, "Open", -1);
    // Absent, unreadable and 0 all mean closed, 1 means open, and another number such as 2 gives
    // UndefinedBack.
    cabinet.backType.setValue(open == -1 || open == 0 ? Cabinet::Closed
                              : open == 1             ? Cabinet::Open
                                                      : Cabinet::UndefinedBack);
    cabinet.studio.setValue(root.getStringAttribute("Studio"));
    // Starts at 1 so that a cabinet without a readable value counts as on sale; a value of 0 or 2
    // takes it off.
    int onSale = 1;
    readInt(root, "onSale", onSale);
    cabinet.onSale.setValue(onSale == 1);
    cabinet.date.setValue(root.hasAttribute("Date") ? juce::Time::fromISO8601(root.getStringAttribute("Date"))
                                                    : juce::Time());
    // Unlike the date above, a missing value is not replaced by a default: an updated cabinet
    // keeps the lastUpdate it had.
    if (root.hasAttribute("InfDate"))
        cabinet.lastUpdate.setValue(juce::Time::fromISO8601(root.getStringAttribute("InfDate")));
}

void VqcabReader::readInstrument()
{
    const int id = intOr(*document, "Instrument", -1);
    // Leaves the instrument of an updated cabinet as it was when the file names none.
    if (id == -1)
        return;
    const InstrumentLibrary* library =
        common::ServiceRegistry::getInstance().getService<InstrumentLibrary>("ecosystem::InstrumentLibrary");
    // The built-in library steps in here, so instruments resolve even without a registered
    // service. The cabinet receives the address of the library's entry, not a new object.
    if (library == nullptr)
        library = &DefaultInstrumentLibrary::getInstance();
    target->instrument.setValue(&library->getInstrumentById(id));
}

// Adds one entry for each "mic" child, null when the library is missing, so the length and order
// of the list follow the file. A file without "mics" replaces the earlier list with an empty one.
void VqcabReader::readMicrophones()
{
    Cabinet::MicrophoneList list;
    if (auto* mics = firstChild("mics"))
    {
        auto* library = findService<MicrophoneLibrary>("ecosystem::MicrophoneLibrary");
        for (auto* mic : mics->getChildIterator())
            if (mic->getTagName().equalsIgnoreCase("mic"))
                list.push_back(library != nullptr ? library->getMicrophoneByAlias(mic->getStringAttribute("name"))
                                                  : nullptr);
    }
    target->microphones.setValue(list);
}

void VqcabReader::readSize()
{
    const int id = intOr(*document, "Size", -1);
    auto* library = findService<CabinetSizeLibrary>("ecosystem::CabinetSizeLibrary");
    // An absent size is still looked up, as -1, and the library decides what that gives.
    target->size.setValue(library != nullptr ? library->getCabinetSizeById(id) : nullptr);
}

bool VqcabReader::readImages()
{
    for (const auto& tag : dataTags)
    {
        auto* element = firstChild(tag);
        if (element == nullptr)
            continue;
        const auto decoded = decodedData.find(tag);
        // The digits of such a value are no longer in the attribute, so its text must not be
        // decoded. The bytes are moved out, which is enough because each tag is visited once per
        // reading.
        if (decoded != decodedData.end())
        {
            images[tag] = std::move(decoded->second);
            continue;
        }
        const auto text = element->getStringAttribute("Data");
        // An empty value makes no entry, so hasImage reports false for the tag.
        if (text.isEmpty())
            continue;
        // Two hexadecimal digits per byte: a damaged file is refused, never read shifted.
        bool ok = false;
        auto bytes = common::fromHexString(text, &ok);
        if (!ok)
        {
            VQ_LOG_ERROR("Invalid data in the element " + tag);
            return false;
        }
        images.emplace(tag, std::move(bytes));
    }
    return true;
}

// Removes and deletes the first element of each tag, the same one readImages looked at.
void VqcabReader::removeBinaryChildren()
{
    for (const auto& tag : dataTags)
        if (auto* element = firstChild(tag))
            document->removeChildElement(element, true);
}

std::unique_ptr<Cabinet> VqcabReader::createCabinet(const juce::MemoryBlock& file)
{
    reset();
    auto cabinet = std::make_unique<Cabinet>();
    target = cabinet.get();
    try
    {
        if (!decompress(file))
            return nullptr;
        createXmlDocument();
        if (!readCabinet())
        {
            // Without this, getMetadata would write out a document whose reading was refused.
            document.reset();
            return nullptr;
        }
    }
    catch (const std::exception& e)
    {
        VQ_LOG_ERROR(juce::String("Fail to read cabinet data: ") + e.what());
        document.reset();
        return nullptr;
    }
    return cabinet;
}

bool VqcabReader::updateCabinet(Cabinet& cabinet, const juce::MemoryBlock& file)
{
    reset();
    target = &cabinet;
    try
    {
        if (!decompress(file))
            return false;
        createXmlDocument();
        if (readCabinet())
            return true;
    }
    catch (const std::exception& e)
    {
        VQ_LOG_ERROR(juce::String("Fail to read cabinet data: ") + e.what());
    }
    // Reached by a refused reading and by an exception alike. The early return above needs no such
    // step, as reset has already left document null.
    document.reset();
    return false;
}

// Goes straight to the data elements without filling a cabinet, so neither the version nor the
// reference libraries matter. All data elements are decoded on the way: a bad value in "Image"
// refuses the file too.
juce::MemoryBlock VqcabReader::extractLusk(const juce::MemoryBlock& file)
{
    reset();
    if (!decompress(file))
    {
        VQ_LOG_ERROR("Failed to unzip Lusk data");
        return {};
    }
    createXmlDocument();
    const bool read = document != nullptr && readImages();
    document.reset(); // the metadata form comes of cabinet readings only
    if (!read)
        return {};
    auto lusk = images.find("Lusk");
    if (lusk == images.end())
    {
        VQ_LOG_ERROR("File doesn't contain Lusk data");
        return {};
    }
    return lusk->second;
}

void VqcabReader::getMetadata(juce::MemoryBlock& out) const
{
    // Cleared before the check, so old content of the caller's block does not survive when there
    // is no document.
    out.reset();
    if (document == nullptr)
        return;
    juce::XmlElement::TextFormat format;
    const auto text = common::xmlDocumentText(*document, format);
    common::compress(common::toMemoryBlock(text), out);
}

bool VqcabReader::hasImage(const juce::String& tag) const
{
    return images.count(tag) != 0;
}

juce::MemoryBlock VqcabReader::getImage(const juce::String& tag)
{
    return images[tag];
}

const juce::MemoryBlock& VqcabReader::getImageData(const juce::String& tag) const
{
    // Static, so the reference returned for an absent tag stays valid after the call.
    static const juce::MemoryBlock none;
    const auto image = images.find(tag);
    return image != images.end() ? image->second : none;
}
} // namespace ecosystem

/*
 * Loads the shop's product list as XML, turns it into store cabinets and, when browsing, adds the
 * user's details to them by name. The list owns the cabinets and the name index points into it, so
 * both have to change together. Browsing clears, sets the context, loads the list, loads the
 * details and then drops what has no identifier; refreshing stops after the list. Load and parse
 * failures are logged and come back as empty bytes or false.
 */
#include "ecosystem/DefaultStore.h"

#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "common/TextConversions.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/SarnetWebServiceProvider.h"

namespace ecosystem
{
namespace
{
std::unique_ptr<SarnetWebService> makeWebService()
{
    auto* provider = common::ServiceRegistry::getInstance().getService<SarnetWebServiceProvider>(
        SarnetWebServiceProvider::serviceName);
    jassert(provider != nullptr);
    return provider != nullptr ? provider->createWebService() : nullptr;
}

// The leading decimal digits of the text (blanks before them skipped); 0 when there are
// none or the number does not fit.
std::uint64_t leadingUnsigned(const juce::String& text)
{
    auto p = text.getCharPointer();
    // Only blanks and digits are consumed, so "12 MB" gives 12 and "-5" gives 0.
    while (!p.isEmpty() && juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    std::uint64_t value = 0;
    bool any = false;
    for (; !p.isEmpty() && *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = (std::uint64_t)(*p - '0');
        // Tests before multiplying, since the product would wrap round silently. With value
        // 1844674407370955161 a digit 5 still fits, giving 18446744073709551615, while for a digit
        // 6 the limit becomes 1844674407370955160 and the result is 0.
        if (value > (UINT64_MAX - digit) / 10)
            return 0;
        value = value * 10 + digit;
        any = true;
    }
    return any ? value : 0;
}

// Takes the first direct child whose tag matches without regard to case, and gives an empty string
// when there is none.
juce::String childText(const juce::XmlElement& element, const char* tag)
{
    for (auto* child : element.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return child->getAllSubText();
    return {};
}

std::unique_ptr<juce::XmlElement> parse(const juce::MemoryBlock& bytes, juce::String& error)
{
    return common::createXmlDocument(error, common::toString(bytes));
}
} // namespace

// The cart only stores the reference it is given here, so it can be bound while the store is still
// being built.
DefaultStore::DefaultStore() : webService(makeWebService()), cart(*this) {}

DefaultStore::~DefaultStore() = default;

common::URIInfo DefaultStore::getCheckoutURI()
{
    return webService->getCheckoutURI(cart);
}

// The address is made from the name alone without consulting the store's list, so it also works
// for a cabinet the store does not list.
common::URIInfo DefaultStore::getCabinetPreviewURI(const Cabinet& cabinet)
{
    return webService->getStorePreviewPath().getChild(cabinet.getName() + ".vqcab");
}

common::URIInfo DefaultStore::getCabinetInfoURI(const Cabinet& cabinet)
{
    return webService->getStoreInfoPath().getChild(cabinet.getName() + ".infocab");
}

void DefaultStore::setContext(const WebServiceContext* context)
{
    // Null keeps the context set earlier. Otherwise the web service gets its own copy, and the
    // caller's object need not outlive the call.
    if (context != nullptr)
        webService->setContext(std::make_unique<WebServiceContext>(*context));
}

bool DefaultStore::loadProductList()
{
    return parseStoreCabinets(loadURI(webService->getStoreProductListURI()));
}

bool DefaultStore::browse(const WebServiceContext* context)
{
    clear();
    setContext(context);
    if (!loadProductList())
        return false;
    const auto details = webService->getStoreProductDetailListURI();
    // Without an address for details the plain list stays, and browsing counts as successful. The
    // removal below must not run then, because it would empty the list.
    if (details.toString().isEmpty())
        return true;
    const bool parsed = parseProductsDetails(loadURI(details));
    if (!parsed)
    {
        juce::String line("Failed to parse data returned by ");
        line << details;
        VQ_LOG_ERROR(line);
    }
    // Runs after a failed parse too. No cabinet has received an identifier in that case, so the
    // store ends up empty rather than showing products without details.
    removeUndetailedCabinets();
    return parsed;
}

bool DefaultStore::refresh(const WebServiceContext* context)
{
    clear();
    setContext(context);
    return loadProductList();
}

void DefaultStore::clear()
{
    cart.clear();
    // The index goes before the list because its pointers refer to the list's elements.
    byName.clear();
    cabinets.clear();
}

juce::MemoryBlock DefaultStore::loadURI(const common::URIInfo& uri)
{
    // Loading changes the object, which then holds the data and the error, so it is done on a copy
    // and the caller's address stays as it was.
    common::URIInfo copy(uri);
    if (!copy.load())
    {
        juce::String line("Failed to open ");
        line << copy;
        VQ_LOG_ERROR(line + ":" + copy.getErrorMessage());
        return {};
    }
    if (copy.hasError())
    {
        juce::String line("Failed to load ");
        line << copy;
        VQ_LOG_ERROR(line + ":" + copy.getErrorMessage());
        return {};
    }
    // The size is known only once the data has been loaded, so this limits what reaches the XML
    // parser. An answer of exactly 8388608 bytes is still accepted.
    if (copy.getData().getSize() > maxAnswerSize)
    {
        juce::String line("Failed to load ");
        line << copy;
        VQ_LOG_ERROR(line + ":answer of " + juce::String((juce::int64) copy.getData().getSize()) +
                     " bytes is larger than " + juce::String((juce::int64) maxAnswerSize));
        return {};
    }
    return copy.getData();
}

bool DefaultStore::parseStoreCabinets(const juce::MemoryBlock& bytes)
{
    // Empty bytes are what loadURI returns after a failure it has already logged, so nothing more
    // is logged here.
    if (bytes.isEmpty())
        return false;
    juce::String error;
    auto root = parse(bytes, error);
    if (root == nullptr)
    {
        VQ_LOG_ERROR("Failed to parse store: " + error);
        return false;
    }
    // The folders are asked from the web service once per list, not once per cabinet.
    bool foldersKnown = false;
    common::URIInfo previewFolder, infoFolder;
    for (auto* element : root->getChildIterator())
    {
        if (!element->getTagName().equalsIgnoreCase("vqcab"))
            continue;
        if (!foldersKnown)
        {
            previewFolder = webService->getStorePreviewPath();
            infoFolder = webService->getStoreInfoPath();
            foldersKnown = true;
        }
        StoreCabinet cabinet;
        cabinet.name = childText(*element, "name");
        cabinet.previewURI = previewFolder.getChild(cabinet.name + ".vqcab");
        cabinet.infoURI = infoFolder.getChild(cabinet.name + ".infocab");
        cabinet.fileSize = leadingUnsigned(childText(*element, "filesize"));
        cabinet.fileChecksum = childText(*element, "filechecksum");
        cabinets.push_back(cabinet);
        // The index may keep this address because a std::list does not move its elements when
        // others are added. For a repeated name both cabinets are listed, but lookups find the
        // first.
        byName.emplace(cabinets.back().name, &cabinets.back());
    }
    return true;
}

bool DefaultStore::parseProductsDetails(const juce::MemoryBlock& bytes)
{
    if (bytes.isEmpty())
        return false;
    juce::String error;
    auto root = parse(bytes, error);
    if (root == nullptr)
    {
        VQ_LOG_ERROR("Failed to parse store details : " + error);
        return false;
    }
    bool downloadFolderKnown = false;
    common::URIInfo downloadFolder;
    for (auto* element : root->getChildIterator())
    {
        if (!element->getTagName().equalsIgnoreCase("vaz"))
            continue;
        // The name must match exactly, unlike the tags. Details for a product that is not listed
        // are skipped.
        auto* cabinet = findCabinetByName(element->getStringAttribute("fileName"));
        if (cabinet == nullptr)
            continue;
        cabinet->description = element->getStringAttribute("vazDescription");
        // An identifier that cannot be read becomes -1, and removeUndetailedCabinets then drops
        // the cabinet even though its other details were filled in.
        cabinet->id = common::fromString<int>(element->getStringAttribute("vazID"), -1);
        cabinet->size = element->getStringAttribute("vazSize");
        cabinet->instrument = common::fromString<int>(element->getStringAttribute("vazInstrument"), -1);
        cabinet->imageId = common::fromString<int>(element->getStringAttribute("imageID"), -1);
        cabinet->rate = common::fromString<int>(element->getStringAttribute("vazRate"), -1);
        cabinet->price = common::fromString<float>(element->getStringAttribute("vazPrice"), -1.0f);
        cabinet->bought = element->getStringAttribute("vazBought") == "1";
        if (cabinet->bought)
        {
            if (!downloadFolderKnown)
            {
                downloadFolder = webService->getStoreDownloadPath();
                downloadFolderKnown = true;
            }
            // For a bought cabinet the preview address is replaced by one in the download folder.
            // That folder is requested at the first bought cabinet, so a user without purchases
            // causes no such request.
            cabinet->previewURI = downloadFolder.getChild(cabinet->name + ".vqcab");
        }
    }
    return true;
}

StoreCabinet* DefaultStore::findCabinetByName(const juce::String& name)
{
    auto it = byName.find(name);
    return it != byName.end() ? it->second : nullptr;
}

const StoreCabinet& DefaultStore::findCabinetById(int id) const
{
    for (const auto& cabinet : cabinets)
        if (cabinet.id == id)
            return cabinet;
    // Callers detect a miss by comparing the identifier, as the cart does. The object is a member,
    // so the reference stays valid.
    return emptyCabinet;
}

void DefaultStore::removeUndetailedCabinets()
{
    // Every cabinet without an identifier goes, also a second one of a name whose first was
    // described (the details never reach it); the index is rebuilt over what stays.
    cabinets.remove_if([](const StoreCabinet& c) { return c.id == -1; });
    // The index still points at the removed elements here, so no lookup may come between the
    // removal and this rebuild.
    byName.clear();
    for (auto& cabinet : cabinets)
        byName.emplace(cabinet.name, &cabinet);
}
} // namespace ecosystem

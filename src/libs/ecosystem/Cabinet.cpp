/*
 * Gives cabinets their named properties, finds their impulse data and pictures, and defines how
 * the property types used here turn into text and back. The constructor registers the members with
 * the set under their names. Picture requests go through whichever provider the service registry
 * holds. The readers at the end assign the value directly and then mark the property defined;
 * those for references and microphones restore no objects, only null pointers.
 */
#include "ecosystem/Cabinet.h"

#include "common/Logger.h"
#include "common/ServiceRegistry.h"
#include "common/TextConversions.h"
#include "ecosystem/VqcabReader.h"

#include <locale>
#include <sstream>

namespace ecosystem
{
// The leading decimal integer of the text as a stream reads it; 0 when there is none.
int leadingInteger(const juce::String& text)
{
    std::istringstream in(text.toStdString());
    // The classic locale keeps the global one, with its digit grouping, out of the result.
    in.imbue(std::locale::classic());
    int value = 0;
    in >> value;
    // A number too large for int also sets the fail bit: "12abc" gives 12, while "abc" and
    // "99999999999" give 0.
    return in.fail() ? 0 : value;
}

namespace
{
template <typename Property> void add(common::PropertySet& set, const char* name, const char* type, Property& p)
{
    // The set is given the address of the member itself, so the property has to live as long as
    // the set; here both are parts of one object.
    set.addProperty(name, &p);
    p.setType(type);
}
} // namespace

Cabinet::Cabinet()
{
    id.setValue(-1);
    // Comes after setValue so that the id ends as undefined although it was given a value.
    id.setUndefined();
    add(*this, "id", "Id", id);
    add(*this, "name", "vq::String", name);
    add(*this, "description", "vq::String", description);
    add(*this, "studio", "vq::String", studio);
    add(*this, "heightInCm", "int", heightInCm);
    add(*this, "heightInPx", "int", heightInPx);
    add(*this, "yOffset", "int", yOffset);
    add(*this, "instrument", "const Instrument*", instrument);
    add(*this, "size", "const CabinetSize*", size);
    add(*this, "micPosition", "vq::Point", micPosition);
    add(*this, "micBackPosition", "vq::Point", micBackPosition);
    add(*this, "location", "Location", location);
    add(*this, "microphones", "Microphones", microphones);
    add(*this, "backType", "BackType", backType);
    add(*this, "date", "vq::DateTime", date);
    add(*this, "lastUpdate", "vq::DateTime", lastUpdate);
    add(*this, "status", "Status", status);
    add(*this, "luskUri", "common::URIInfo", luskUri);
    add(*this, "onSale", "bool", onSale);

    instrument.setValue(nullptr);
    size.setValue(nullptr);
    microphones.setValue({});
    status.setValue(Undefined);
    location.setValue(UndefinedLocation);
    // UndefinedBack is -1; a value of zero would read as Closed.
    backType.setValue(UndefinedBack);
}

Cabinet::~Cabinet() = default;

juce::MemoryBlock Cabinet::getLuskData() const
{
    // Loading changes the URI object, so this const method works on a copy.
    auto uri = luskUri.getValue();
    if (!uri.loadCached())
    {
        VQ_LOG_ERROR("Failed to open " + uri.toString() + ":" + uri.getErrorMessage());
        return {};
    }
    if (uri.hasError())
    {
        VQ_LOG_ERROR("Failed to load " + uri.toString() + ":" + uri.getErrorMessage());
        return {};
    }
    // The URI of a store cabinet leads to a preview file from which the impulse data must be
    // extracted; for other locations the loaded bytes are the data already.
    if (getLocation() == Store)
        return VqcabReader().extractLusk(uri.getData());
    return uri.getData();
}

common::URIInfo& DefaultCabinetURIProvider::getImageURI(common::URIInfo& out, const Cabinet& cabinet, int kind) const
{
    juce::URL base;
    juce::String fileName;
    // Undefined, Pending and Unavailable all take the default pictures, as only Ready stands for
    // files present in the folder.
    if (cabinet.getStatus() != Cabinet::Ready)
    {
        base = juce::URL("resource://cabinets");
        fileName = kind == FrontImage       ? "default_front.png"
                   : kind == BackImage      ? "default_back.png"
                   : kind == ThumbnailImage ? "default_thumbnail.png"
                                            : "";
    }
    else
    {
        base = juce::URL(juce::File(folder));
        // The kind is compared as a whole, not bit by bit: for a ready cabinet named A, 4 gives
        // "A.tim", while 3 matches no picture and gives just "A".
        fileName = cabinet.getName() + (kind == FrontImage       ? ".fim"
                                        : kind == BackImage      ? ".bim"
                                        : kind == ThumbnailImage ? ".tim"
                                                                 : "");
    }
    // The false leaves query parameters out of the text.
    out = common::URIInfo(base.getChildURL(fileName).toString(false));
    return out;
}

common::URIInfo& getCabinetImageURI(const Cabinet& cabinet, common::URIInfo& out, int kind)
{
    auto* provider =
        common::ServiceRegistry::getInstance().getService<CabinetURIProvider>(CabinetURIProvider::serviceName);
    if (provider == nullptr)
    {
        VQ_LOG_ERROR(juce::String("No service ") + CabinetURIProvider::serviceName);
        // Clears what the caller's object held before, so an old picture is not taken for the
        // answer.
        out = common::URIInfo();
        return out;
    }
    return provider->getImageURI(out, cabinet, kind);
}
} // namespace ecosystem

using ecosystem::Cabinet;

template <> juce::String common::PropertyImpl<const ecosystem::Instrument*>::toString() const
{
    // The text is the same whatever the pointer holds, and reading it back resets the pointer to
    // null, so a round trip through text loses the reference.
    return "nullptr";
}
template <> bool common::PropertyImpl<const ecosystem::Instrument*>::fromString(const juce::String&)
{
    value = nullptr;
    setDefined(true);
    return true;
}
template <> juce::String common::PropertyImpl<const ecosystem::CabinetSize*>::toString() const
{
    return "nullptr";
}
template <> bool common::PropertyImpl<const ecosystem::CabinetSize*>::fromString(const juce::String&)
{
    value = nullptr;
    setDefined(true);
    return true;
}

template <> juce::String common::PropertyImpl<Cabinet::MicrophoneList>::toString() const
{
    // Two microphones give a sequence of size 2 with two value elements, each reading nullptr.
    juce::String text = "<sequence size=\"" + juce::String((int) value.size()) + "\">";
    for (size_t i = 0; i < value.size(); ++i)
        text << "<value>nullptr</value>";
    return text + "</sequence>";
}

template <> bool common::PropertyImpl<Cabinet::MicrophoneList>::fromString(const juce::String& text)
{
    // The microphones themselves come from the library; the text only keeps their count.
    value.clear();
    juce::String error;
    auto root = common::createXmlDocument(error, text);
    // The list has been cleared by now, so text that does not parse leaves it empty without
    // marking it defined.
    if (root == nullptr)
        return false;
    const int announced = root->getIntAttribute("size");
    // The announced size only steers the reservation, limited to 0 to 64 so that a negative or
    // huge number cannot demand memory. The child elements decide the count: size 1000 with three
    // value elements reserves 64 and holds 3.
    value.reserve((size_t) juce::jlimit(0, 64, announced));
    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase("value"))
            value.push_back(nullptr);
    setDefined(true);
    return true;
}

template <> juce::String common::PropertyImpl<Cabinet::Status>::toString() const
{
    // Enumerations are written as their numbers, so renumbering one changes the meaning of text
    // already stored.
    return juce::String((int) value);
}
template <> bool common::PropertyImpl<Cabinet::Status>::fromString(const juce::String& text)
{
    // Text without a number reads as 0, which is Undefined.
    value = static_cast<Cabinet::Status>(ecosystem::leadingInteger(text));
    setDefined(true);
    return true;
}
template <> juce::String common::PropertyImpl<Cabinet::Location>::toString() const
{
    return juce::String((int) value);
}
template <> bool common::PropertyImpl<Cabinet::Location>::fromString(const juce::String& text)
{
    value = static_cast<Cabinet::Location>(ecosystem::leadingInteger(text));
    setDefined(true);
    return true;
}
template <> juce::String common::PropertyImpl<Cabinet::BackType>::toString() const
{
    return juce::String((int) value);
}
template <> bool common::PropertyImpl<Cabinet::BackType>::fromString(const juce::String& text)
{
    // Here 0 is Closed, so text without a number reads as Closed, and UndefinedBack is read from
    // "-1".
    value = static_cast<Cabinet::BackType>(ecosystem::leadingInteger(text));
    setDefined(true);
    return true;
}

template <> juce::String common::PropertyImpl<juce::Time>::toString() const
{
    return value.toISO8601(true);
}
template <> bool common::PropertyImpl<juce::Time>::fromString(const juce::String& text)
{
    // Text that is not ISO 8601 gives the default time, the epoch, and the property still counts
    // as defined.
    value = juce::Time::fromISO8601(text);
    setDefined(true);
    return true;
}

template <> juce::String common::PropertyImpl<juce::Point<float>>::toString() const
{
    return juce::String(value.x) + " " + juce::String(value.y);
}
template <> bool common::PropertyImpl<juce::Point<float>>::fromString(const juce::String& text)
{
    std::istringstream in(text.toStdString());
    // Keeps the decimal point a point whatever the global locale is. "1.5 2" gives x 1.5 and y 2;
    // "1.5" alone leaves y at 0.
    in.imbue(std::locale::classic());
    float x = 0.0f, y = 0.0f;
    in >> x >> y;
    value = {x, y};
    setDefined(true);
    return true;
}

template <> juce::String common::PropertyImpl<common::URIInfo>::toString() const
{
    return value.toString();
}
template <> bool common::PropertyImpl<common::URIInfo>::fromString(const juce::String& text)
{
    value = common::URIInfo(text);
    setDefined(true);
    return true;
}

#pragma once

#include "common/PropertyImpl.h"
#include "common/PropertySet.h"
#include "common/URIInfo.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ecosystem
{
class CabinetSize;
class Instrument;
class Microphone;

// A property whose value refers to an entry of a reference library: it has no text form of
// its own and is not written with the set; readers set it from the libraries.
template <typename T> class ReferenceProperty : public common::PropertyImpl<T>
{
public:
    bool isSerializable() const override { return false; }
};

// One captured speaker cabinet: name, studio, description, microphones and their positions
// over the pictures, size, instrument, where it lives and the state of its files. Every value
// is an observable property of the set, so views and unit operations follow each change.
// Created and owned by the cabinet library; message thread.
class Cabinet : public common::PropertySet
{
public:
    enum Status
    {
        Undefined = 0,
        Pending = 1,    // files missing or a download under way
        Ready = 2,      // all files are in the cabinets folder
        Unavailable = 3 // a download, an import or a save failed
    };

    enum Location
    {
        UndefinedLocation = 0,
        Unit = 1,
        Computer = 2,
        Store = 3
    };

    enum BackType
    {
        UndefinedBack = -1,
        Closed = 0,
        Open = 1
    };

    using MicrophoneList = std::vector<const Microphone*>;

    Cabinet();
    ~Cabinet();

    // The stored impulse data: the bytes of "luskUri", or for a store cabinet the impulse data
    // of the preview file there; empty (logged) on any failure.
    juce::MemoryBlock getLuskData() const;

    int getId() const { return id.getValue(); }
    const juce::String& getName() const { return name.getValue(); }
    Status getStatus() const { return status.getValue(); }
    Location getLocation() const { return location.getValue(); }

    common::PropertyImpl<int> id;
    common::PropertyImpl<juce::String> name;
    common::PropertyImpl<juce::String> description;
    common::PropertyImpl<juce::String> studio;
    common::PropertyImpl<int> heightInCm;
    common::PropertyImpl<int> heightInPx;
    common::PropertyImpl<int> yOffset;
    ReferenceProperty<const Instrument*> instrument;
    ReferenceProperty<const CabinetSize*> size;
    common::PropertyImpl<juce::Point<float>> micPosition;
    common::PropertyImpl<juce::Point<float>> micBackPosition;
    common::PropertyImpl<Location> location;
    ReferenceProperty<MicrophoneList> microphones;
    common::PropertyImpl<BackType> backType;
    common::PropertyImpl<juce::Time> date;
    common::PropertyImpl<juce::Time> lastUpdate;
    common::PropertyImpl<Status> status;
    common::PropertyImpl<common::URIInfo> luskUri;
    common::PropertyImpl<bool> onSale;
};

// The pictures of a cabinet.
enum CabinetImageKind
{
    FrontImage = 1,
    BackImage = 2,
    ThumbnailImage = 4
};

// Names the pictures of cabinets (service "ecosystem::CabinetURIProvider").
class CabinetURIProvider
{
public:
    static constexpr const char* serviceName = "ecosystem::CabinetURIProvider";

    virtual ~CabinetURIProvider() = default;
    virtual common::URIInfo& getImageURI(common::URIInfo& out, const Cabinet& cabinet, int kind) const = 0;
};

// The pictures in a cabinets folder: "<name>.fim", ".bim" and ".tim" of a cabinet whose files
// are ready, default pictures from the resources ("resource://cabinets/default_front.png" and
// the like) while they are not.
class DefaultCabinetURIProvider : public CabinetURIProvider
{
public:
    DefaultCabinetURIProvider() = default;
    explicit DefaultCabinetURIProvider(const juce::String& folderPath) : folder(folderPath) {}

    void setFolder(const juce::String& folderPath) { folder = folderPath; }
    const juce::String& getFolder() const { return folder; }

    common::URIInfo& getImageURI(common::URIInfo& out, const Cabinet& cabinet, int kind) const override;

private:
    juce::String folder;
};

// The leading decimal integer of the text as a stream reads it (blanks before it skipped,
// text after it ignored); 0 when there is none.
int leadingInteger(const juce::String& text);

// The picture through the registered provider; empty when none is registered (logged).
common::URIInfo& getCabinetImageURI(const Cabinet& cabinet, common::URIInfo& out, int kind);
} // namespace ecosystem

template <> juce::String common::PropertyImpl<const ecosystem::Instrument*>::toString() const;
template <> bool common::PropertyImpl<const ecosystem::Instrument*>::fromString(const juce::String& text);
template <> juce::String common::PropertyImpl<const ecosystem::CabinetSize*>::toString() const;
template <> bool common::PropertyImpl<const ecosystem::CabinetSize*>::fromString(const juce::String& text);
template <> juce::String common::PropertyImpl<ecosystem::Cabinet::MicrophoneList>::toString() const;
template <> bool common::PropertyImpl<ecosystem::Cabinet::MicrophoneList>::fromString(const juce::String& text);
template <> juce::String common::PropertyImpl<ecosystem::Cabinet::Status>::toString() const;
template <> bool common::PropertyImpl<ecosystem::Cabinet::Status>::fromString(const juce::String& text);
template <> juce::String common::PropertyImpl<ecosystem::Cabinet::Location>::toString() const;
template <> bool common::PropertyImpl<ecosystem::Cabinet::Location>::fromString(const juce::String& text);
template <> juce::String common::PropertyImpl<ecosystem::Cabinet::BackType>::toString() const;
template <> bool common::PropertyImpl<ecosystem::Cabinet::BackType>::fromString(const juce::String& text);
template <> juce::String common::PropertyImpl<juce::Time>::toString() const;
template <> bool common::PropertyImpl<juce::Time>::fromString(const juce::String& text);
template <> juce::String common::PropertyImpl<juce::Point<float>>::toString() const;
template <> bool common::PropertyImpl<juce::Point<float>>::fromString(const juce::String& text);
template <> juce::String common::PropertyImpl<common::URIInfo>::toString() const;
template <> bool common::PropertyImpl<common::URIInfo>::fromString(const juce::String& text);

/*
 * Checks a cabinet record: its properties with their defaults and text forms, the addresses of its
 * pictures, and the reading of its Lusk data. Two properties steer the lookups. The status decides
 * between default pictures and files named after the cabinet, and the location decides whether
 * luskUri is read as a plain Lusk file or as a preview that contains the data. Changes of single
 * properties are reported to observers of the whole record.
 */
#include "ReferenceServices.h"

#include "cabinets/CabinetFileGenerator.h"
#include "common/CommonModule.h"
#include "ecosystem/Cabinet.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using ecosystem::Cabinet;

TEST(Cabinet, ANewRecordHasItsPropertiesAndDefaults)
{
    Cabinet cabinet;
    const std::pair<const char*, const char*> types[] = {{"id", "Id"},
                                                         {"name", "vq::String"},
                                                         {"description", "vq::String"},
                                                         {"studio", "vq::String"},
                                                         {"heightInCm", "int"},
                                                         {"heightInPx", "int"},
                                                         {"yOffset", "int"},
                                                         {"instrument", "const Instrument*"},
                                                         {"size", "const CabinetSize*"},
                                                         {"micPosition", "vq::Point"},
                                                         {"micBackPosition", "vq::Point"},
                                                         {"location", "Location"},
                                                         {"microphones", "Microphones"},
                                                         {"backType", "BackType"},
                                                         {"date", "vq::DateTime"},
                                                         {"lastUpdate", "vq::DateTime"},
                                                         {"status", "Status"},
                                                         {"luskUri", "common::URIInfo"},
                                                         {"onSale", "bool"}};
    // The count catches a property that was added without an entry in the table; the loop catches
    // one that is gone, renamed or of another type.
    EXPECT_EQ(std::size(types), cabinet.getProperties().size());
    for (const auto& [name, type] : types)
    {
        auto* property = cabinet.getProperty(name);
        ASSERT_NE(nullptr, property) << name;
        EXPECT_EQ(juce::String(type), property->getType()) << name;
    }
    // Being defined is separate from having a text form: id is undefined and still prints as -1,
    // while backType prints the same text and is defined.
    for (const char* defined : {"instrument", "size", "microphones", "status", "location", "backType"})
        EXPECT_TRUE(cabinet.getProperty(defined)->isDefined()) << defined;
    for (const char* undefined : {"id", "name", "heightInCm", "micPosition", "date", "luskUri", "onSale"})
        EXPECT_FALSE(cabinet.getProperty(undefined)->isDefined()) << undefined;

    EXPECT_EQ(juce::String("-1"), cabinet.id.toString());
    EXPECT_EQ(juce::String("nullptr"), cabinet.instrument.toString());
    EXPECT_EQ(juce::String("<sequence size=\"0\"></sequence>"), cabinet.microphones.toString());
    EXPECT_EQ(juce::String("-1"), cabinet.backType.toString());
    EXPECT_EQ(Cabinet::Undefined, cabinet.getStatus());
    // The instrument pointer and the microphone list are not serializable, whereas status is.
    EXPECT_FALSE(cabinet.instrument.isSerializable());
    EXPECT_FALSE(cabinet.microphones.isSerializable());
    EXPECT_TRUE(cabinet.status.isSerializable());
}

TEST(Cabinet, TextFormsReadBack)
{
    Cabinet cabinet;
    ecosystem::Microphone mic(1, "m", "m", ecosystem::Microphone::Type(0));
    // The text form keeps the number of entries but not the microphones they point to. A list of
    // one microphone and one null therefore reads back as two nulls.
    cabinet.microphones.setValue({&mic, nullptr});
    Cabinet other;
    ASSERT_TRUE(other.microphones.fromString(cabinet.microphones.toString()));
    EXPECT_EQ((Cabinet::MicrophoneList{nullptr, nullptr}), other.microphones.getValue());
    EXPECT_FALSE(other.microphones.fromString("not xml"));
    // A failed read empties the list; the two entries from the read before do not survive it.
    EXPECT_TRUE(other.microphones.getValue().empty());

    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // "2abc" gives 2. Text without a number gives 0 and still returns true, so the return value
    // does not tell whether a number was there.
    const std::pair<const char*, int> statuses[] = {{"2abc", 2}, {"  3", 3}, {"none", 0}};
    for (const auto& [text, value] : statuses)
    {
        Cabinet c;
        EXPECT_TRUE(c.status.fromString(text)) << text;
        EXPECT_EQ(value, (int) c.status.getValue()) << text;
    }

    cabinet.micPosition.setValue({12.5f, -3.0f});
    ASSERT_TRUE(other.micPosition.fromString(cabinet.micPosition.toString()));
    EXPECT_EQ(juce::Point<float>(12.5f, -3.0f), other.micPosition.getValue());

    const auto when = juce::Time::fromISO8601("2024-03-01T10:00:00.000Z");
    cabinet.date.setValue(when);
    ASSERT_TRUE(other.date.fromString(cabinet.date.toString()));
    EXPECT_EQ(when, other.date.getValue());

    cabinet.luskUri.setValue(common::URIInfo("file:///tmp/a.lusk"));
    ASSERT_TRUE(other.luskUri.fromString(cabinet.luskUri.toString()));
    EXPECT_EQ(juce::String("file:///tmp/a.lusk"), other.luskUri.getValue().toString());

    // Changes reach the set's observers.
    int changes = 0;
    // The observer is attached to the record and not to a property, so one observer hears of both
    // changes below. Each setValue gives one event.
    common::ObserverFunction<common::PropertyChangeEvent> counter(other, [&](const auto&) { ++changes; });
    other.status.setValue(Cabinet::Ready);
    other.name.setValue("x");
    EXPECT_EQ(2, changes);
}

TEST(CabinetImages, DefaultPicturesUntilTheFilesAreReady)
{
    testsupport::TempFolder folder;
    ecosystem::DefaultCabinetURIProvider provider(folder.get().getFullPathName());
    Cabinet cabinet;
    cabinet.name.setValue("My Cab");
    common::URIInfo uri;
    // The status is not Ready yet, so the name has no influence and each kind gets its fixed
    // resource: 1 is the front, 2 the back and 4 the thumbnail.
    EXPECT_EQ(juce::String("resource://cabinets/default_back.png"), provider.getImageURI(uri, cabinet, 2).toString());
    EXPECT_EQ(juce::String("resource://cabinets/default_front.png"), provider.getImageURI(uri, cabinet, 1).toString());
    EXPECT_EQ(juce::String("resource://cabinets/default_thumbnail.png"),
              provider.getImageURI(uri, cabinet, 4).toString());

    // From here the address is the provider's folder, the escaped name and an ending chosen by the
    // kind: .fim for 1, .bim for 2 and .tim for 4. Kind 3 has no ending of its own and gets the
    // bare name.
    cabinet.status.setValue(Cabinet::Ready);
    const auto base = juce::URL(folder.get()).toString(false);
    EXPECT_EQ(base + "/My%20Cab.bim", provider.getImageURI(uri, cabinet, 2).toString());
    EXPECT_EQ(base + "/My%20Cab.tim", provider.getImageURI(uri, cabinet, 4).toString());
    EXPECT_EQ(base + "/My%20Cab", provider.getImageURI(uri, cabinet, 3).toString());

    // The scope is declared after the provider and so ends before the provider is destroyed.
    common::ScopedServiceScope scope;
    {
        testsupport::LogCapture log;
        // getCabinetImageURI finds its provider through the service registry. While none is
        // registered, the result is an empty address.
        EXPECT_TRUE(ecosystem::getCabinetImageURI(cabinet, uri, 1).toString().isEmpty());
    }
    // The provider is a local of this test, so the registry must not delete it.
    common::ServiceRegistry::getInstance().registerService<ecosystem::CabinetURIProvider>(
        ecosystem::CabinetURIProvider::serviceName, &provider, false);
    EXPECT_EQ(base + "/My%20Cab.fim", ecosystem::getCabinetImageURI(cabinet, uri, 1).toString());
}

TEST(CabinetLusk, FromTheLuskFileOrFromTheStorePreview)
{
    common::initializeModule();
    ecosystemtest::ReferenceServices services;
    testsupport::TempFolder folder;
    const auto lusk = sim::CabinetFileGenerator::makeImpulseSet("Cab", 3);

    const auto luskFile = folder.file("Cab.lusk");
    ASSERT_TRUE(luskFile.replaceWithData(lusk.data(), lusk.size()));
    Cabinet computer;
    computer.location.setValue(Cabinet::Computer);
    computer.luskUri.setValue(common::URIInfo(juce::URL(luskFile).toString(false)));
    // For a cabinet on the computer, the content of the file is the result, byte for byte.
    EXPECT_EQ(juce::MemoryBlock(lusk.data(), lusk.size()), computer.getLuskData());

    // Seed and name are the same as for the plain Lusk file above. The data taken out of the
    // preview can therefore be compared with the same bytes.
    sim::CabinetFileDescription description;
    description.seed = 3;
    description.name = "Cab";
    const auto preview = folder.file("Cab.vqcab");
    const auto file = sim::CabinetFileGenerator::makeFile(description);
    ASSERT_TRUE(preview.replaceWithData(file.data(), file.size()));
    Cabinet store;
    store.location.setValue(Cabinet::Store);
    store.luskUri.setValue(common::URIInfo(juce::URL(preview).toString(false)));
    EXPECT_EQ(juce::MemoryBlock(lusk.data(), lusk.size()), store.getLuskData());

    // A preview without impulse data, and a file that is not there.
    description.withLusk = false;
    const auto noLusk = sim::CabinetFileGenerator::makeFile(description);
    // The new file replaces the old one at the same path and the record is not touched. The empty
    // result thus also shows that the data of the first read is not reused.
    ASSERT_TRUE(preview.replaceWithData(noLusk.data(), noLusk.size()));
    testsupport::LogCapture log;
    EXPECT_TRUE(store.getLuskData().isEmpty());
    store.luskUri.setValue(common::URIInfo(juce::URL(folder.file("missing.vqcab")).toString(false)));
    EXPECT_TRUE(store.getLuskData().isEmpty());
    // Both failures return an empty block, so only the log tells a preview without data from a
    // file that cannot be opened.
    EXPECT_TRUE(log.text().contains("File doesn't contain Lusk data") &&
                log.text().contains(": Failed to open file://"))
        << log.text();
}
} // namespace

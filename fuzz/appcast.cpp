// Dravik's software appcast as downloaded, and the version texts compared while reading it.
// The first byte splits the rest: that many bytes are a version text compared with the
// document's latest version, the rest is the appcast.
#include "FuzzInput.h"

#include "KivoUpdate/AppcastReader.h"
#include "XmlInput.h"
#include "common/TextConversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Reader input(data, size);
    const auto versionLength = std::min<std::size_t>(input.byte(), input.restSize());
    const auto version = common::toString(fuzz::block(input.rest(), versionLength));
    const auto text = common::toString(fuzz::block(input.rest() + versionLength, input.restSize() - versionLength));

    const auto document = KivoXml::parseXmlInput(text);
    const auto latest = getLatestVersionNumber(document.get());
    const int order = compareVersions(version, latest);
    if (order != -compareVersions(latest, version))
        __builtin_trap(); // the comparison is antisymmetric
    if (compareVersions(version, version) != 0)
        __builtin_trap();
    return 0;
}

#pragma once

#include <juce_core/juce_core.h>

// Reading of software-update appcasts: RSS 2.0 documents in the Sparkle format, one "item" per
// release whose version is the "sparkle:version" of its "enclosure".

// Compares two version texts by their numbers (the runs between "v", "V" and "."; each read
// from its leading digits, 0 when it has none). The shorter list is read as if padded with
// zeros, so "1.0" and "1.0.0" are equal. Gives -1 when first is greater, 1 when first is
// smaller and 0 when they are equal.
int compareVersions(const juce::String& first, const juce::String& second);

// The version of the latest release announced by the appcast whose document element is given:
// the greatest version among the items that carry an "enclosure" (the enclosure's
// "sparkle:version", or the item's own "sparkle:version" element when the enclosure has none).
// Empty when the document has no such release; the reason goes to the debugger output.
juce::String getLatestVersionNumber(const juce::XmlElement* document);

// The built-in self test of the reader, registered with JUCE's list of all unit tests so that
// a run of every unit test ("--tests") includes it.
class AppcaspParserTests : public juce::UnitTest
{
public:
    AppcaspParserTests();

    void initialise() override {}
    void shutdown() override {}
    void runTest() override;
};

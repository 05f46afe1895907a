#pragma once

#include "common/URIInfo.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace ecosystem
{
// One cabinet of the store: what the product list says of its file and, once the details
// for the logged-in user are loaded, its description, identifier, price and whether the user
// owns it. Fields the lists leave out keep these defaults.
struct StoreCabinet
{
    juce::String name;
    common::URIInfo infoURI;    // the information file, "<name>.infocab"
    common::URIInfo previewURI; // the preview, or the full file once bought, "<name>.vqcab"
    juce::String fileChecksum;
    std::uint64_t fileSize = 0;
    juce::String description;
    int id = -1;
    juce::String size;
    int instrument = -1;
    int imageId = -1;
    float price = -1.0f;
    bool bought = false;
    int rate = -1;
};
} // namespace ecosystem

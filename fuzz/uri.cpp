// URIs from files and the network: parsing and escaping.
#include "FuzzInput.h"

#include "common/TextConversions.h"
#include "common/URIInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = common::fromUtf8Bytes(data, size);
    const common::URIInfo uri(text);
    uri.getScheme();
    uri.getPath();
    uri.getChild(text);
    const auto escaped = common::URIInfo::escape(text);
    if (common::URIInfo::escape(escaped) != escaped)
        __builtin_trap(); // escaping twice changes nothing more
    return 0;
}

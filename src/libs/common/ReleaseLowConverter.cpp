/*
 * Translates between a release index and the time shown for it, using one table shared by all
 * converters and built on first use. Showing a value looks the index up directly; typed text is
 * parsed as an integer and then matched against the same table, so a typed time may come back as a
 * neighbouring entry.
 */
#include "common/ReleaseLowConverter.h"

namespace common
{
const std::array<int, 128>& ReleaseLowConverter::getTable()
{
    static const std::array<int, 128> table = []
    {
        // Linear up to index 64, then growing by about 3.5 percent per step.
        static const int upper[] = {76,  79,  82,  85,  89,  92,  96,  99,  103, 107, 111, 115, 120, 124, 128, 132,
                                    137, 142, 147, 152, 157, 162, 168, 173, 179, 184, 190, 196, 202, 209, 215, 222,
                                    228, 235, 242, 249, 256, 264, 271, 279, 287, 295, 303, 311, 320, 328, 337, 346,
                                    355, 364, 374, 383, 393, 403, 413, 423, 434, 444, 455, 466, 477, 489, 500};
        static_assert(sizeof(upper) / sizeof(upper[0]) == 63, "indexes 65 to 127");
        std::array<int, 128> t{};
        for (size_t i = 0; i <= 64; ++i)
            t[i] = static_cast<int>(i) + 10;
        // The first loop ends with 74 at index 64; this one continues with 76 at index 65 and ends
        // with 500 at index 127.
        for (size_t i = 65; i < 128; ++i)
            t[i] = upper[i - 65];
        return t;
    }();
    return table;
}

juce::String ReleaseLowConverter::toText(int value) const
{
    return juce::String(getTable()[uiconverter::tableIndex<128>(value)]);
}

UIConverter<int>::FromTextResult ReleaseLowConverter::fromText(const juce::String& text) const
{
    FromTextResult result;
    int number = 0;
    if (!uiconverter::parseTypedInteger(text, number))
        return result;
    result.ok = true;
    result.value = uiconverter::nearestIndex(getTable(), number);
    return result;
}
} // namespace common

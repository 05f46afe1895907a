#pragma once

#include "calvora/SerialNumberConverter.h"

namespace calvora::dravik
{
// The partner unit reports serial numbers as 21-MMYY-XX-ZZZZ; the editor shows them as "10"
// followed by the first six hexadecimal digits of the number XXZZZZ.
class SerialNumberConverter : public calvora::SerialNumberConverter
{
public:
    Conversion convert(const juce::String& serial) override;
};
} // namespace calvora::dravik

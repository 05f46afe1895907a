#pragma once

#include "gui/Knob.h"

#include <map>

namespace gui
{
// A straight line from the minimum at offset 0 to the maximum at the full travel.
class DefaultScreenOffsetValueConverter : public Knob::ScreenOffsetValueConverter
{
public:
    void setRange(int minimum, int maximum, int pixels) override;
    int offsetToValue(int offset) const override;
    int valueToOffset(int value) const override;

private:
    int pixels = 1;
    int minimum = 0;
    int maximum = 1;
};

// The travel of a vertical fader: values 0 to 107 over offsets 0 to 167 in four straight
// segments with knees at values 59, 71 and 83 (offsets 46, 70 and 93), whatever range is
// passed. Values and offsets outside the curve read as its nearest end.
class FaderScreenOffsetValueConverter : public Knob::ScreenOffsetValueConverter
{
public:
    void setRange(int minimum, int maximum, int pixels) override;
    int offsetToValue(int offset) const override;
    int valueToOffset(int value) const override;

private:
    static int lookUp(const std::map<int, int>& map, int key);

    int pixels = 1;
    int minimum = 0;
    int maximum = 1;
    std::map<int, int> offsetToValueMap;
    std::map<int, int> valueToOffsetMap;
};
} // namespace gui

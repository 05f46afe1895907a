/*
 * Binds seven names to converter classes in the factory it is handed. The names are the ones a
 * parameter's "converter" element may use, so renaming one here breaks the XML that refers to it.
 */
#include "common/UIConverterFactory.h"

#include "common/EQFrequencyConverter.h"
#include "common/MidiPercentConverter.h"
#include "common/PercentConverter.h"
#include "common/ReleaseLowConverter.h"
#include "common/ShiftedValueConverter.h"
#include "common/UserMessageConverter.h"
#include "common/dBConverter.h"

namespace common
{
void registerUIConverters(UIConverterFactory& factory)
{
    factory.registerType<dBConverter>("dBLinear");
    factory.registerType<PercentConverter>("percent");
    factory.registerType<MidiPercentConverter>("midi_percent");
    factory.registerType<EQFrequencyConverter>("eq_frequency");
    factory.registerType<ReleaseLowConverter>("release_low");
    factory.registerType<ShiftedValueConverter>("shifted_values");
    factory.registerType<UserMessageConverter>("user_message");
}
} // namespace common

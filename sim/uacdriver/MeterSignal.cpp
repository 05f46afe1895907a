#include "MeterSignal.h"

#include <cmath>
#include <cstdint>

namespace uacsim
{
namespace
{

constexpr double pi = 3.14159265358979323846;

// Base level in dB per input, in mixer order: mics, "No Vantor", eight optical, four playback.
constexpr double baseDb[] = {-16, -20, -24, -22, -22, -28, -28, -128, -128, -128, -128, -12, -12, -18, -18};

double grain(int input, int64_t tick)
{
    // A small deterministic hash in place of noise, so that the motion needs no state.
    uint32_t x = static_cast<uint32_t>(input * 7919 + static_cast<int>(tick) * 104729);
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return (x % 1000) / 1000.0 - 0.5;
}

} // namespace

double signalLevel(int input, double t)
{
    if (input < 0 || input >= static_cast<int>(sizeof baseDb / sizeof baseDb[0]) || baseDb[input] <= -100)
        return 0.0;
    // Stereo playback pairs share their motion.
    const int voice = input >= 11 ? 11 + ((input - 11) & ~1) : input;
    const double phase = voice * 0.61;
    const double phrase = 7.0 * std::sin(2 * pi * 0.11 * t + phase) + 3.0 * std::sin(2 * pi * 0.37 * t + 2 * phase);
    const double tempo = 1.6 + 0.2 * (voice % 3);
    const double beat = std::fmod(t * tempo + phase, 1.0);
    const double transient = 10.0 * std::exp(-6.0 * beat) - 4.0;
    const double db = baseDb[input] + phrase + transient + 2.0 * grain(voice, static_cast<int64_t>(t * 20));
    // Now and then a peak reaches full scale and lights the lamp.
    const double peak = std::sin(2 * pi * 0.043 * t + phase * 3) > 0.995 && beat < 0.1 ? 0.0 : -0.3;
    return std::pow(10.0, std::min(db, peak) / 20.0);
}

} // namespace uacsim

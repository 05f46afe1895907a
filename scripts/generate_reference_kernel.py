#!/usr/bin/env python3
"""Writes the reference kernel resources/audio/ref_kernel_1.raw.

Impulse responses are aligned to this kernel by cross-correlation before they reach a unit,
so what matters is a sharp, unambiguous main peak at a known position with a short,
cabinet-like tail behind it. The kernel is made of:

  1. a band-limited impulse: a sinc low-pass at 9 kHz (48 kHz sample rate), Blackman
     windowed over 33 taps and centred on sample 16, so the peak sits 16 samples in;
  2. a decaying tail: two damped resonances (110 Hz and 2.4 kHz, as a closed-back 12-inch
     speaker has around its cone resonance and its break-up region), starting at the peak
     and fading with time constants of 4 ms and 0.6 ms;
  3. the sum cut to 256 samples, faded out over its last 32 samples with a half cosine,
     and scaled so that its largest magnitude is 1.0.

Output: 256 IEEE 754 single-precision samples, little-endian, no header (1,024 bytes).
Plain Python, no randomness: running it again gives the same bytes.
"""

import math
import os
import struct

RATE = 48000.0
LENGTH = 256
PEAK = 16
TAPS = 33
CUTOFF = 9000.0
FADE = 32


def band_limited_impulse(n):
    offset = n - PEAK
    if abs(offset) > TAPS // 2:
        return 0.0
    fc = CUTOFF / RATE
    sinc = 2.0 * fc if offset == 0 else math.sin(2.0 * math.pi * fc * offset) / (math.pi * offset)
    w = n - (PEAK - TAPS // 2)
    window = 0.42 - 0.5 * math.cos(2.0 * math.pi * w / (TAPS - 1)) + 0.08 * math.cos(4.0 * math.pi * w / (TAPS - 1))
    return sinc * window


def tail(n):
    if n < PEAK:
        return 0.0
    t = (n - PEAK) / RATE
    low = 0.12 * math.exp(-t / 0.004) * math.sin(2.0 * math.pi * 110.0 * t)
    high = -0.08 * math.exp(-t / 0.0006) * math.sin(2.0 * math.pi * 2400.0 * t)
    return low + high


def main():
    samples = [band_limited_impulse(n) + tail(n) for n in range(LENGTH)]
    for i in range(FADE):
        n = LENGTH - FADE + i
        samples[n] *= 0.5 * (1.0 + math.cos(math.pi * (i + 1) / FADE))
    peak = max(abs(s) for s in samples)
    samples = [s / peak for s in samples]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "resources", "audio", "ref_kernel_1.raw")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(struct.pack("<%df" % LENGTH, *samples))
    print("wrote %s (%d samples)" % (path, LENGTH))


if __name__ == "__main__":
    main()

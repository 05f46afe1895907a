#pragma once

#include "common/ImpulseResponseAlignment.h"

namespace remote
{
// The same answer as common::crossCorrelate (same lag, same polarity, same choice among equal
// maxima) in O(m log m) instead of O(m * lags): every lag's correlation is estimated at once
// with a double-precision FFT, and the lags whose estimate lies within a safe error bound of
// the best are evaluated again exactly as the direct form does, in lag order. Safe to call
// from several threads at once.
common::AlignmentResult fastCrossCorrelate(const float* reference, int n, const float* signal, int m, int maxLag);
} // namespace remote

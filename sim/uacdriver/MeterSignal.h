// Levels that move like a recorded signal, for the simulated interface's meters.
#pragma once

namespace uacsim
{

// The linear level (0 to about 1, 1 = full scale) of a mixer input at time t seconds: a phrase
// that swells and fades, beats with fast attack and slow release, and a little grain. Pairs of
// playback channels move together; a few inputs stay silent as unused inputs would.
double signalLevel(int input, double t);

} // namespace uacsim

#pragma once

namespace ecosystem
{
class Cabinet;
class Microphone;
} // namespace ecosystem

namespace remote
{
// The cabinet handler's reading of a cabinet's microphone list.

// The microphone at the index; null outside the list (an index the unit reports for another
// cabinet leaves no microphone current rather than reading past the list).
const ecosystem::Microphone* microphoneAt(const ecosystem::Cabinet& cabinet, int index);

// Where the microphone of the cabinet played so far goes in a newly selected cabinet: the
// index of the first microphone of the same name, else of the first of the same type, else 0.
int matchingMicrophoneIndex(const ecosystem::Cabinet& cabinet, const ecosystem::Microphone* current);

// The microphone after (or before) the current one in the list, wrapping around; the first
// (or last) when the current one is not in the list; null for an empty list.
const ecosystem::Microphone* adjacentMicrophone(const ecosystem::Cabinet& cabinet, const ecosystem::Microphone* current,
                                                bool forward);
} // namespace remote

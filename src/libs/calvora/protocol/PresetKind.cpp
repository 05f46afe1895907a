/*
 * Translates kinds to and from wire bytes, which are numbered differently. The way back loses
 * information: byte 7 reads as unknown, which is written as 0.
 */
#include "calvora/protocol/PresetKind.h"

namespace calvora::protocol
{
int PresetKind::fromWire(int byte)
{
    switch (byte)
    {
        case 0:
            return speakerSimulation;
        case 1:
            return arcade;
        case 2:
            return userIR;
        default:
            return unknown;
    }
}

int PresetKind::toWire(int kind)
{
    switch (kind)
    {
        case arcade:
            return 1;
        case userIR:
            return 2;
        default:
            return 0;
    }
}
} // namespace calvora::protocol

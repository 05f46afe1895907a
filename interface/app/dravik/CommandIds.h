#pragma once

// The commands of the program's own command targets. The interface facade's commands (buffer
// size, sample rate, clock source, mixer mode) are listed with the facade.
namespace CommandIds
{
enum : int
{
    open = 0x20002,
    close = 0x20003,
    quit = 0x20004,
    save = 0x20005,
    showAnalogueInputs = 0x20009, // the monitor section's panel commands
    showDigitalInputs = 0x2000a,
    showDawReturns = 0x2000b,
    showSystemPanel = 0x2000c,
    showMixer = 0x2000d,
    checkForUpdates = 0x2000e,
    openManual = 0x2000f,
    visitKnowledgeBase = 0x20010,
    about = 0x20011,
    bufferSizeHeading = 0x20020, // registered by no target
    classicStyle = 0x20035,
    modernStyle = 0x20036,
    saveStateAndClose = 0x20038,
    restoreState = 0x20039
};
} // namespace CommandIds

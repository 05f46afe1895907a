#pragma once

namespace calvora
{
class Calvora;
}

namespace remote
{
// Marks a unit as reconnecting while the unit leaves the bus and comes back (a firmware
// upgrade's reboots): its vanished channel then fails nothing. Releasing the mark, at the
// latest when the scope goes, makes the unit identify itself again before it delivers further
// events. The holder (a command) keeps the scope until it is deleted, so the mark is cleared
// however the command ends.
class ReconnectingScope
{
public:
    explicit ReconnectingScope(calvora::Calvora& unit);
    ~ReconnectingScope();
    ReconnectingScope(const ReconnectingScope&) = delete;
    ReconnectingScope& operator=(const ReconnectingScope&) = delete;

    // Clears the mark now; nothing happens on a second release or at the scope's end.
    void release();
    bool isHeld() const { return unit != nullptr; }

private:
    calvora::Calvora* unit;
};
} // namespace remote

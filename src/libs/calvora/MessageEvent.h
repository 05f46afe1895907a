#pragma once

namespace calvora
{
// Tells observers about one unit message: an outgoing message that has just finished, or an
// unsolicited report that has just arrived. The message is valid only during the notification.
template <typename MessageType> struct MessageEvent
{
    MessageType* message = nullptr;

    MessageType* getMessage() const { return message; }
};
} // namespace calvora

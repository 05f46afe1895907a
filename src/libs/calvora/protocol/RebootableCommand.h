#pragma once

#include "calvora/Calvora.h"
#include "calvora/protocol/Command.h"

#include <chrono>
#include <functional>

namespace calvora::protocol
{
// The reboot command [4, N]: written once, then each step waits up to 100 ms for the unit to
// leave and come back. Run it with the unit marked reconnecting, so that the vanished channel
// does not fail it meanwhile. An optional late callback is called once when the unit takes
// longer than the late delay.
template <std::uint8_t N> class RebootableCommand : public Command<N>
{
public:
    // How long one step waits for the unit.
    static constexpr int reconnectionWaitMs = 100;

    void setLateCallback(int delaySeconds, std::function<void()> callback)
    {
        lateDelaySeconds = delaySeconds;
        lateCallback = std::move(callback);
    }

    int step(Calvora& unit, int readTimeoutMs) override
    {
        if (state == 0)
        {
            const int result = this->send(unit);
            sendTime = std::chrono::steady_clock::now();
            if (result != OutgoingMessage::done)
                return result;
            state = 1;
            return waitForReboot(unit);
        }
        if (state == 1)
            return waitForReboot(unit);
        this->setError("Invalid state");
        return OutgoingMessage::failed;
    }

    int waitForReboot(Calvora& unit)
    {
        // The loop must not read the channel while the unit is away.
        struct PauseScope
        {
            Calvora& unit;
            explicit PauseScope(Calvora& u) : unit(u) { unit.setPaused(true); }
            ~PauseScope() { unit.setPaused(false); }
        } pause(unit);

        const int result = unit.getChannel().waitForReconnection(reconnectionWaitMs);
        if (result == 1)
            return OutgoingMessage::done;
        if (result == 2)
        {
            if (lateCallback && std::chrono::steady_clock::now() - sendTime > std::chrono::seconds(lateDelaySeconds))
            {
                auto callback = std::move(lateCallback);
                lateCallback = nullptr;
                callback();
            }
            return OutgoingMessage::pending;
        }
        this->setError("Calvora reboot failed");
        return OutgoingMessage::failed;
    }

    // 0 not sent, 1 waiting for the unit.
    int getState() const { return state; }

private:
    int state = 0;
    int lateDelaySeconds = 0;
    std::function<void()> lateCallback;
    std::chrono::steady_clock::time_point sendTime{};
};
} // namespace calvora::protocol

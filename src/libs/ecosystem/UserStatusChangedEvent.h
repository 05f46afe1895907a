#pragma once

namespace ecosystem
{
class UserSession;

// The session's login status was set (also to the value it had); observers read it from
// the session.
struct UserStatusChangedEvent
{
    UserSession* session = nullptr;
};
} // namespace ecosystem

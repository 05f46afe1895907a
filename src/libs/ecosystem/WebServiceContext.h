#pragma once

namespace ecosystem
{
class UserSession;

// Whose account the account requests of a web-service instance carry. The session is not
// owned and outlives the context (it lives as long as the process).
struct WebServiceContext
{
    int tag = 0;
    UserSession* session = nullptr;
};
} // namespace ecosystem

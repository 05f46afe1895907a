#pragma once

#include <functional>
#include <list>

namespace ecosystem
{
class Cabinet;
}

namespace remote
{
// The cabinet after (or before) the current one in the library's order, wrapping around, that
// qualifies (ready, somewhere, passing the user's filters); the current one is examined last.
// Without a current cabinet, or when the current one is no longer in the list (the library
// drops store cabinets), stepping starts at the first cabinet as if there were none. When
// nothing qualifies the start is returned, so stepping stays where it is; an empty list gives
// null. Each cabinet is examined at most once, so stepping always ends.
ecosystem::Cabinet* stepCabinet(const std::list<ecosystem::Cabinet*>& cabinets, const ecosystem::Cabinet* current,
                                bool forward, const std::function<bool(const ecosystem::Cabinet&)>& qualifies);
} // namespace remote

#include "common/Subject.h"

#include <gtest/gtest.h>

namespace
{
struct PingEvent
{
    int value = 0;
};
} // namespace

TEST(EventBus, NotifiesInAttachmentOrder)
{
    common::Subject<PingEvent> subject;
    std::vector<int> calls;
    common::ObserverFunction<PingEvent> a(subject, [&](const PingEvent&) { calls.push_back(1); });
    common::ObserverFunction<PingEvent> b(subject, [&](const PingEvent&) { calls.push_back(2); });
    subject.notify({});
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

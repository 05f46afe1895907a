/*
 * Checks a subject that delivers events to its observers in order, above all when observers
 * attach, detach, throw or are destroyed during a delivery. One delivery is a pass. Attach and
 * detach requests made during a pass are queued until the outermost pass ends, whereas destroying
 * an observer or the subject takes effect at once, because the other side must not touch it again.
 * Probes write to a shared log, so the order of its entries shows who heard which event, and their
 * reactions make the changes in mid-pass.
 */
#include "common/Subject.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
struct PingEvent
{
    int value = 0;
};

using Subject = common::Subject<PingEvent>;
using Observer = common::Observer<PingEvent>;

// An observer that records "<name><value>" for each event in a shared log and then runs an
// optional reaction, through which a test attaches, detaches, raises or destroys things.
class Probe : public Observer
{
public:
    // The log is held by reference and must outlive the probe, which is why tests declare it
    // first.
    Probe(std::string probeName, std::vector<std::string>& sharedLog) : name(std::move(probeName)), log(sharedLog) {}

    void observe(const PingEvent& event) override
    {
        log.push_back(name + std::to_string(event.value));
        // The entry is logged before the reaction runs, so it is there even if the reaction
        // throws. A reaction may also destroy this probe, so no member may be used after the call.
        if (reaction)
            reaction(event);
    }

    std::string name;
    std::vector<std::string>& log;
    std::function<void(const PingEvent&)> reaction;
};

using Log = std::vector<std::string>;

// A type of its own, so that EXPECT_THROW cannot be satisfied by some other runtime_error.
struct ObserverOfThrow : std::runtime_error
{
    ObserverOfThrow() : std::runtime_error("observer failed") {}
};
} // namespace

TEST(EventBus, NotifyWithoutObserversDoesNothing)
{
    Subject subject;
    subject.notify({1});
    EXPECT_FALSE(subject.hasObservers());
    EXPECT_EQ(subject.getNumObservers(), 0u);
}

TEST(EventBus, NotifiesInAttachmentOrderAndReattachingMovesToTheEnd)
{
    Log log;
    Subject subject;
    Probe a("A", log), b("B", log), c("C", log);
    subject.addObserver(&a);
    subject.addObserver(&b);
    subject.addObserver(&c);
    subject.notify({1});
    EXPECT_EQ(log, (Log{"A1", "B1", "C1"}));

    // Outside a pass a removal applies at once, so the attachment that follows puts B behind C.
    subject.removeObserver(&b);
    subject.addObserver(&b);
    log.clear();
    subject.notify({2});
    EXPECT_EQ(log, (Log{"A2", "C2", "B2"}));
}

TEST(EventBus, AttachingTwiceOutsideAPassKeepsOneEntry)
{
    Log log;
    Subject subject;
    Probe a("A", log);
    subject.addObserver(&a);
    subject.addObserver(&a);
    EXPECT_EQ(subject.getNumObservers(), 1u);
    subject.notify({1});
    EXPECT_EQ(log, (Log{"A1"}));
}

TEST(EventBus, AttachingTwiceDuringAPassKeepsOneEntry)
{
    Log log;
    Subject subject;
    Probe a("A", log), late("L", log);
    a.reaction = [&](const PingEvent&)
    {
        subject.addObserver(&late);
        subject.addObserver(&late);
    };
    subject.addObserver(&a);
    subject.notify({1});
    EXPECT_EQ(subject.getNumObservers(), 2u);
    // Stops A from attaching L again, so the second event shows the plain result of the first
    // pass.
    a.reaction = nullptr;
    subject.notify({2});
    EXPECT_EQ(log, (Log{"A1", "A2", "L2"}));
}

TEST(EventBus, AttachingAnAttachedObserverDuringAPassKeepsItsPlace)
{
    Log log;
    Subject subject;
    Probe a("A", log), b("B", log);
    // A is already attached when it asks again. Removing and appending it would make the second
    // event arrive as B2, A2, and a blind append would call it twice.
    a.reaction = [&](const PingEvent&) { subject.addObserver(&a); };
    subject.addObserver(&a);
    subject.addObserver(&b);
    subject.notify({1});
    subject.notify({2});
    EXPECT_EQ(log, (Log{"A1", "B1", "A2", "B2"}));
    EXPECT_EQ(subject.getNumObservers(), 2u);
}

TEST(EventBus, ObserverDetachingItselfFinishesAndIsGoneAfterThePass)
{
    Log log;
    Subject subject;
    Probe a("A", log), b("B", log);
    bool finished = false;
    a.reaction = [&](const PingEvent&)
    {
        // The removal is only queued, so A's entry stays valid while its own reaction is still
        // running; the flag proves that the reaction reached its end.
        subject.removeObserver(&a);
        finished = true;
    };
    subject.addObserver(&a);
    subject.addObserver(&b);
    subject.notify({1});
    EXPECT_TRUE(finished);
    EXPECT_EQ(subject.getNumObservers(), 1u);
    subject.notify({2});
    EXPECT_EQ(log, (Log{"A1", "B1", "B2"}));
}

TEST(EventBus, ObserverDetachedByAnEarlierOneStillHearsTheCurrentEvent)
{
    Log log;
    Subject subject;
    Probe a("A", log), b("B", log);
    // Detaching waits for the end of the pass, so B1 is still logged. The second event repeats the
    // request for B, which is no longer attached, and nothing changes.
    a.reaction = [&](const PingEvent&) { subject.removeObserver(&b); };
    subject.addObserver(&a);
    subject.addObserver(&b);
    subject.notify({1});
    subject.notify({2});
    EXPECT_EQ(log, (Log{"A1", "B1", "A2"}));
}

TEST(EventBus, ObserverAttachedDuringAPassHearsOnlyTheNextEvent)
{
    Log log;
    Subject subject;
    Probe a("A", log), late("L", log);
    a.reaction = [&](const PingEvent& e)
    {
        // L joins the list only after event 1 has been delivered, so there is no L1 in the log.
        if (e.value == 1)
            subject.addObserver(&late);
    };
    subject.addObserver(&a);
    subject.notify({1});
    subject.notify({2});
    EXPECT_EQ(log, (Log{"A1", "A2", "L2"}));
}

// Removals are applied before additions when the pass ends.
TEST(EventBus, AttachThenDetachOfANewObserverInOnePassEndsAttached)
{
    Log log;
    Subject subject;
    Probe a("A", log), late("L", log);
    a.reaction = [&](const PingEvent& e)
    {
        if (e.value != 1)
            return;
        // At the end of the pass the removal finds no L in the list, and then the addition appends
        // it. The result is the opposite of what the order of these two calls suggests.
        subject.addObserver(&late);
        subject.removeObserver(&late);
    };
    subject.addObserver(&a);
    subject.notify({1});
    subject.notify({2});
    EXPECT_EQ(log, (Log{"A1", "A2", "L2"}));
}

TEST(EventBus, DetachThenAttachOfAnAttachedObserverInOnePassMovesItToTheEnd)
{
    Log log;
    Subject subject;
    Probe a("A", log), b("B", log), c("C", log);
    a.reaction = [&](const PingEvent& e)
    {
        if (e.value != 1)
            return;
        // B keeps its old place for event 1. Afterwards the removal leaves A, C and the addition
        // makes it A, C, B.
        subject.removeObserver(&b);
        subject.addObserver(&b);
    };
    subject.addObserver(&a);
    subject.addObserver(&b);
    subject.addObserver(&c);
    subject.notify({1});
    subject.notify({2});
    EXPECT_EQ(log, (Log{"A1", "B1", "C1", "A2", "C2", "B2"}));
}

TEST(EventBus, DetachingAnObserverThatIsNotAttachedChangesNothing)
{
    Log log;
    Subject subject;
    Probe a("A", log), stranger("S", log);
    subject.addObserver(&a);
    subject.removeObserver(&stranger);
    // Null is accepted by both calls and leaves the count at 1.
    subject.removeObserver(nullptr);
    subject.addObserver(nullptr);
    subject.notify({1});
    EXPECT_EQ(log, (Log{"A1"}));
    EXPECT_EQ(subject.getNumObservers(), 1u);
}

TEST(EventBus, DestroyingAnObserverDetachesItFromEverySubject)
{
    Log log;
    Subject first, second;
    Probe keep("K", log);
    auto gone = std::make_unique<Probe>("G", log);
    for (auto* s : {&first, &second})
    {
        s->addObserver(gone.get());
        s->addObserver(&keep);
    }
    // Nobody calls removeObserver here, so the observer's destruction alone has to take it out of
    // both lists.
    gone.reset();
    EXPECT_EQ(first.getNumObservers(), 1u);
    EXPECT_EQ(second.getNumObservers(), 1u);
    first.notify({1});
    second.notify({2});
    EXPECT_EQ(log, (Log{"K1", "K2"}));
}

// The observers outlive the subject; their destructors must not reach it (ASan would report).
TEST(EventBus, DestroyingASubjectFirstLeavesItsObserversIntact)
{
    Log log;
    Probe a("A", log);
    common::ObserverFunction<PingEvent> f([&](const PingEvent&) { log.push_back("F"); });
    Subject other;
    {
        auto subject = std::make_unique<Subject>();
        subject->addObserver(&a);
        subject->addObserver(&f);
        other.addObserver(&a);
        subject->notify({1});
    }
    // A was attached to two subjects. Losing one of them must not cut its link to the other.
    other.notify({2});
    EXPECT_EQ(log, (Log{"A1", "F", "A2"}));
}

TEST(EventBus, ObserverDestroyedByAnEarlierOneIsNotCalled)
{
    Log log;
    Subject subject;
    Probe a("A", log), c("C", log);
    auto b = std::make_unique<Probe>("B", log);
    // Unlike a detached observer, a destroyed one cannot hear the rest of the current event, so B1
    // must be missing. C stands behind it to show that the pass carries on past the gap.
    a.reaction = [&](const PingEvent&) { b.reset(); };
    subject.addObserver(&a);
    subject.addObserver(b.get());
    subject.addObserver(&c);
    subject.notify({1});
    EXPECT_EQ(log, (Log{"A1", "C1"}));
    EXPECT_EQ(subject.getNumObservers(), 2u);
}

namespace
{
// Deletes itself from within observe: the subject must not touch it afterwards.
class SelfDestroyingObserver : public Observer
{
public:
    // The flag lives outside the object, because the object cannot be asked anything once it is
    // gone.
    SelfDestroyingObserver(Log& sharedLog, bool& destroyedFlag) : log(sharedLog), destroyed(destroyedFlag) {}
    ~SelfDestroyingObserver() override { destroyed = true; }
    void observe(const PingEvent& e) override
    {
        log.push_back("S" + std::to_string(e.value));
        // Requires an object made with new, and no member may be used after this line.
        delete this;
    }

private:
    Log& log;
    bool& destroyed;
};
} // namespace

TEST(EventBus, ObserverDestroyingItselfIsNotCalledAgain)
{
    Log log;
    bool destroyed = false;
    Subject subject;
    Probe a("A", log);
    // No one else owns this observer: its first event frees it, so it would leak if no event were
    // raised.
    subject.addObserver(new SelfDestroyingObserver(log, destroyed));
    subject.addObserver(&a);
    subject.notify({1});
    EXPECT_TRUE(destroyed);
    subject.notify({2});
    EXPECT_EQ(log, (Log{"S1", "A1", "A2"}));
    EXPECT_EQ(subject.getNumObservers(), 1u);
}

TEST(EventBus, ObserverQueuedForRemovalAndThenDestroyedIsLeftAlone)
{
    Log log;
    Subject subject;
    Probe a("A", log);
    auto b = std::make_unique<Probe>("B", log);
    a.reaction = [&](const PingEvent&)
    {
        // The queue now refers to B, which dies on the next line. Applying the queue at the end of
        // the pass must not reach the dead object, and B1 must not appear either.
        subject.removeObserver(b.get());
        b.reset();
    };
    subject.addObserver(&a);
    subject.addObserver(b.get());
    subject.notify({1});
    EXPECT_EQ(subject.getNumObservers(), 1u);
    EXPECT_EQ(log, (Log{"A1"}));
}

TEST(EventBus, PendingAdditionOfAnObserverDestroyedBeforeThePassEndsIsDropped)
{
    Log log;
    Subject subject;
    Probe a("A", log);
    auto late = std::make_unique<Probe>("L", log);
    a.reaction = [&](const PingEvent& e)
    {
        if (e.value != 1)
            return;
        // The same danger for an addition: if it stayed queued, the next event would go to a
        // destroyed observer.
        subject.addObserver(late.get());
        late.reset();
    };
    subject.addObserver(&a);
    subject.notify({1});
    EXPECT_EQ(subject.getNumObservers(), 1u);
    subject.notify({2});
    EXPECT_EQ(log, (Log{"A1", "A2"}));
}

// A removal queued for an observer that was never attached must not outlive the observer.
TEST(EventBus, QueuedDetachOfAStrangerDestroyedDuringThePassIsHarmless)
{
    Log log;
    Subject subject;
    Probe a("A", log);
    auto stranger = std::make_unique<Probe>("S", log);
    a.reaction = [&](const PingEvent&)
    {
        // The stranger is in no list, only in the removal queue, so its destruction has to be
        // noticed there as well.
        subject.removeObserver(stranger.get());
        stranger.reset();
    };
    subject.addObserver(&a);
    subject.notify({1});
    EXPECT_EQ(subject.getNumObservers(), 1u);
    EXPECT_EQ(log, (Log{"A1"}));
}

TEST(EventBus, NestedPassKeepsQueuingUntilTheOutermostPassEnds)
{
    Log log;
    Subject subject;
    Probe a("A", log), b("B", log), late("L", log);
    a.reaction = [&](const PingEvent& e)
    {
        if (e.value == 1)
        {
            subject.addObserver(&late);
            // The inner pass must leave the queue alone when it ends. If L were attached at that
            // point, it could still hear the outer event 1.
            subject.notify({2}); // inner pass, raised from the outer one
            subject.removeObserver(&b);
        }
    };
    b.reaction = [&](const PingEvent& e)
    {
        if (e.value == 2)
            subject.addObserver(&late); // attached twice while nested
    };
    subject.addObserver(&a);
    subject.addObserver(&b);
    subject.notify({1});
    // Inner pass: A2 B2; the outer pass then reaches B (detached after A, still behind it).
    // The late observer hears neither pass.
    EXPECT_EQ(log, (Log{"A1", "A2", "B2", "B1"}));
    // A and L remain: the removal of B and a single entry for L were applied, although L was
    // requested twice.
    EXPECT_EQ(subject.getNumObservers(), 2u);

    log.clear();
    subject.notify({3});
    EXPECT_EQ(log, (Log{"A3", "L3"}));
}

TEST(EventBus, ObserverDestroyedInANestedPassIsSkippedByTheOuterPass)
{
    Log log;
    Subject subject;
    Probe a("A", log);
    auto b = std::make_unique<Probe>("B", log);
    a.reaction = [&](const PingEvent& e)
    {
        if (e.value == 1)
            subject.notify({2});
    };
    b->reaction = [&](const PingEvent& e)
    {
        // B dies in the inner pass, before the outer pass has reached it. The outer pass has to
        // notice this too, so there is no B1.
        if (e.value == 2)
            b.reset();
    };
    subject.addObserver(&a);
    subject.addObserver(b.get());
    subject.notify({1});
    EXPECT_EQ(log, (Log{"A1", "A2", "B2"}));
    EXPECT_EQ(subject.getNumObservers(), 1u);
}

TEST(EventBus, ExceptionFromAnObserverEndsThePassAndReachesTheCaller)
{
    Log log;
    Subject subject;
    Probe a("A", log), thrower("T", log), c("C", log), late("L", log);
    a.reaction = [&](const PingEvent& e)
    {
        if (e.value == 1)
        {
            subject.addObserver(&late);
            // C is only queued for removal and would still hear event 1, so its absence from the
            // first log is due to the exception alone.
            subject.removeObserver(&c);
        }
    };
    thrower.reaction = [&](const PingEvent& e)
    {
        if (e.value == 1)
            throw ObserverOfThrow();
    };
    subject.addObserver(&a);
    subject.addObserver(&thrower);
    subject.addObserver(&c);

    EXPECT_THROW(subject.notify({1}), ObserverOfThrow);
    EXPECT_EQ(log, (Log{"A1", "T1"}));

    // The queued changes were applied and the subject works as before.
    log.clear();
    // The list is now A, T, L: C was removed and L added even though the pass ended with an
    // exception.
    subject.notify({2});
    EXPECT_EQ(log, (Log{"A2", "T2", "L2"}));
    // Takes effect at once, which shows that the subject no longer believes a pass is running.
    subject.removeObserver(&thrower);
    log.clear();
    subject.notify({3});
    EXPECT_EQ(log, (Log{"A3", "L3"}));
}

TEST(EventBus, ExceptionCaughtInsideAnOuterPassKeepsTheOuterPassQueuing)
{
    Log log;
    Subject subject;
    Probe a("A", log), thrower("T", log), late("L", log);
    a.reaction = [&](const PingEvent& e)
    {
        if (e.value != 1)
            return;
        // The exception ends only the inner pass. If the subject then took itself to be idle, L
        // would be attached at once and could hear event 1 after T.
        EXPECT_THROW(subject.notify({2}), ObserverOfThrow);
        subject.addObserver(&late); // still inside the outer pass: queued
    };
    thrower.reaction = [&](const PingEvent& e)
    {
        if (e.value == 2)
            throw ObserverOfThrow();
    };
    subject.addObserver(&a);
    subject.addObserver(&thrower);
    subject.notify({1});
    EXPECT_EQ(log, (Log{"A1", "A2", "T2", "T1"}));
    log.clear();
    subject.notify({3});
    EXPECT_EQ(log, (Log{"A3", "T3", "L3"}));
}

TEST(EventBus, SubjectDestroyedDuringItsOwnPassStopsThePass)
{
    Log log;
    auto subject = std::make_unique<Subject>();
    Probe a("A", log), b("B", log);
    auto late = std::make_unique<Probe>("L", log);
    a.reaction = [&](const PingEvent&)
    {
        subject->addObserver(late.get()); // queued, and dropped with the subject
        subject->removeObserver(&b);
        // Destroys the subject while its notify is still on the call stack. That call has to
        // return without using the subject again, so B hears nothing although its removal was only
        // queued.
        subject.reset();
    };
    subject->addObserver(&a);
    subject->addObserver(&b);
    subject->notify({1});
    EXPECT_EQ(subject, nullptr);
    EXPECT_EQ(log, (Log{"A1"}));
    // The observers no longer know the subject: destroying them touches nothing.
    late.reset();
}

TEST(EventBus, SubjectDestroyedInANestedPassStopsEveryPass)
{
    Log log;
    auto subject = std::make_unique<Subject>();
    Probe a("A", log), b("B", log), c("C", log);
    a.reaction = [&](const PingEvent& e)
    {
        if (e.value == 1)
            subject->notify({2});
    };
    b.reaction = [&](const PingEvent& e)
    {
        // Two notify calls are on the stack here and both must stop: C misses events 1 and 2, and
        // B never gets event 1.
        if (e.value == 2)
            subject.reset();
    };
    subject->addObserver(&a);
    subject->addObserver(&b);
    subject->addObserver(&c);
    subject->notify({1});
    EXPECT_EQ(log, (Log{"A1", "A2", "B2"}));
}

TEST(EventBus, ObserverFunctionWithEmptyCallbackIgnoresEvents)
{
    Subject subject;
    // It counts as attached although there is nothing to call. Invoking an empty std::function
    // would throw, so the event has to be ignored.
    common::ObserverFunction<PingEvent> empty(subject, nullptr);
    EXPECT_EQ(subject.getNumObservers(), 1u);
    subject.notify({1});
}

TEST(EventBus, ObserverFunctionAttachesOnlyWhenGivenASubject)
{
    Subject subject;
    int heard = 0;
    common::ObserverFunction<PingEvent> detached([&](const PingEvent& e) { heard += e.value; });
    EXPECT_EQ(subject.getNumObservers(), 0u);
    {
        common::ObserverFunction<PingEvent> attached(subject, [&](const PingEvent& e) { heard += 10 * e.value; });
        EXPECT_EQ(subject.getNumObservers(), 1u);
        subject.notify({1});
    }
    // Leaving the block destroyed the attached observer, which removed its entry.
    EXPECT_EQ(subject.getNumObservers(), 0u);
    subject.addObserver(&detached);
    subject.notify({2});
    // The attached observer adds 10 * 1 and the other one adds 2, giving 12. Had the first still
    // been attached for event 2, the sum would be 32.
    EXPECT_EQ(heard, 12);
}

TEST(EventBus, CopiedSubjectStartsWithoutObservers)
{
    Log log;
    Subject original;
    Probe a("A", log);
    original.addObserver(&a);
    // Copying must not carry the list over: A stays attached to the original alone and hears event
    // 2 but not event 1.
    Subject copy(original);
    EXPECT_EQ(copy.getNumObservers(), 0u);
    copy.notify({1});
    original.notify({2});
    EXPECT_EQ(log, (Log{"A2"}));
}

// Subscriber lists: order, leaving by subscription, changes during a call, and a subscription
// that outlives its list.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Event.h"

namespace dirtline::test {
namespace {

TEST(Event, CallsSubscribersInOrderUntilTheirSubscriptionEnds) {
    Event<int> event;
    std::vector<std::string> calls;
    auto a = event.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    {
        auto b = event.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
        event.Invoke(1);
        EXPECT_EQ(event.subscriberCount(), 2u);
    }
    event.Invoke(2);
    a.reset();
    event.Invoke(3);
    EXPECT_TRUE(event.empty());
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
}

TEST(Event, ASubscriberLeavingDuringACallIsNotCalledAfterwards) {
    Event<> event;
    std::vector<std::string> calls;
    Event<>::Subscription second, third;
    auto first = event.Subscribe([&] {
        calls.push_back("first");
        second.reset();  // as a subscriber destroyed by the first one would
        third = event.Subscribe([&] { calls.push_back("third"); });
    });
    second = event.Subscribe([&] { calls.push_back("second"); });
    event.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"first"});  // the newcomer waits for the next call
    calls.clear();
    first.reset();
    event.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"third"});
}

TEST(Event, ASubscriptionMayOutliveItsEvent) {
    Event<>::Subscription kept;
    {
        auto event = std::make_unique<Event<>>();
        kept = event->Subscribe([] {});
        EXPECT_TRUE(kept.active());
    }
    EXPECT_FALSE(kept.active());
    kept.reset();  // nothing to leave
}

}  // namespace
}  // namespace dirtline::test

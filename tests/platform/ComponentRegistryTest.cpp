// The registry's contracts: one type per name, and the game's one order table read by name.
#include <gtest/gtest.h>

#include "frontend/GameComponents.h"
#include "support/TestComponents.h"
#include "platform/core/Log.h"
#include "race/RaceManager.h"
#include "vehicles/SolidController.h"
#include "vehicles/SolidWheelBehaviour.h"

namespace dirtline::test {
namespace {

// A second class under a name already taken, as a copy-pasted macro line would make it.
class SecondRecorder : public Behaviour {
public:
    static constexpr std::string_view TypeName = "Recorder";
    using DeclaredComponent = SecondRecorder;
    std::string_view typeName() const override { return TypeName; }
};

TEST(ComponentRegistry, ASecondTypeOfATakenNameIsRefusedAndTheFirstStays) {
    Log::clear();
    ComponentRegistry registry;
    EXPECT_TRUE(registry.add<Recorder>());
#ifdef NDEBUG
    EXPECT_FALSE(registry.add<SecondRecorder>());
    EXPECT_TRUE(Log::contains(LogLevel::Error, "a second component type named 'Recorder' is refused"));
#elif GTEST_HAS_DEATH_TEST
    // A debug build stops at the broken invariant instead.
    EXPECT_DEATH(registry.add<SecondRecorder>(), "two component types registered under one name");
#endif
    std::unique_ptr<Component> made = registry.create("Recorder");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<Recorder*>(made.get()), nullptr);
}

TEST(ComponentRegistry, TheGameTableOrdersTheCarBeforeItsWheelsAndTheRaceBeforeBoth) {
    Log::clear();
    ComponentRegistry registry;
    registerGameTypes(registry);
    EXPECT_TRUE(Log::entries().empty()) << Log::entries().front().text;
    EXPECT_LT(registry.executionOrder("RaceManager"), registry.executionOrder("SolidController"));
    EXPECT_LT(registry.executionOrder("SolidController"), registry.executionOrder("SolidWheelBehaviour"));
    EXPECT_LT(registry.executionOrder("GravityManager"), registry.executionOrder("InputManager"));
    EXPECT_EQ(registry.executionOrder("NoSuchType"), 0);
}

}  // namespace
}  // namespace dirtline::test

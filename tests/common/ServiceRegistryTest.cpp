/*
 * Exercises the process-wide registry: which object a name and a type lead to, who deletes a
 * registered object, and what pushing and popping scopes changes. Lookups go from the newest scope
 * to the older ones and yield an object only where the requested type matches the registered one.
 * Passing true as the last argument of registerService hands the object to the registry, which
 * deletes it on replacement by another object or when its scope is popped. Destruction counters
 * that outlive the objects make these deletions visible.
 */
#include "common/ServiceRegistry.h"

#include <gtest/gtest.h>

namespace
{
// Counts its destructions, so a test can see whether the registry deleted it.
struct Configuration
{
    explicit Configuration(int* destroyedCounter = nullptr) : destroyed(destroyedCounter) {}
    // Must stay virtual: a derived service registered as a Configuration is deleted through a
    // Configuration pointer.
    virtual ~Configuration()
    {
        if (destroyed != nullptr)
            ++*destroyed;
    }
    int* destroyed;
};

// Unrelated to Configuration by inheritance, so a lookup under one type must not yield an object
// registered as the other.
struct OtherService
{
};

// Each test works in its own pushed scope, so the process-wide registry is left as it was.
class ServiceRegistryTest : public ::testing::Test
{
protected:
    common::ServiceRegistry& registry = common::ServiceRegistry::getInstance();
    // Outlives the locals of the test body, so stack objects have to be registered with false; an
    // owned entry would be deleted when this scope goes.
    common::ScopedServiceScope scope;
};
} // namespace

TEST_F(ServiceRegistryTest, LookupOfAnUnregisteredNameYieldsNull)
{
    EXPECT_EQ(registry.getService<Configuration>("test::NeverRegistered"), nullptr);
}

TEST_F(ServiceRegistryTest, LookupWithTheRegisteredTypeYieldsTheObject)
{
    Configuration configuration;
    registry.registerService("common::Configuration", &configuration, false);
    EXPECT_EQ(registry.getService<Configuration>("common::Configuration"), &configuration);
}

TEST_F(ServiceRegistryTest, LookupWithAnotherTypeYieldsNull)
{
    Configuration configuration;
    registry.registerService("common::Configuration", &configuration, false);
    EXPECT_EQ(registry.getService<OtherService>("common::Configuration"), nullptr);
}

TEST_F(ServiceRegistryTest, NamesAreTrimmedOnBothSides)
{
    Configuration configuration;
    registry.registerService("  common::Configuration\t", &configuration, false);
    for (const auto* name : {"common::Configuration", " common::Configuration ", "\ncommon::Configuration"})
        EXPECT_EQ(registry.getService<Configuration>(name), &configuration) << name;
}

TEST_F(ServiceRegistryTest, ReplacingDeletesTheOldObjectOnlyWhenOwned)
{
    int destroyedOwned = 0, destroyedShared = 0;
    Configuration shared(&destroyedShared);
    registry.registerService("common::Configuration", &shared, false);
    registry.registerService("common::Configuration", new Configuration(&destroyedOwned), true);
    EXPECT_EQ(destroyedShared, 0);

    Configuration last;
    registry.registerService("common::Configuration", &last, false);
    EXPECT_EQ(destroyedOwned, 1);
    EXPECT_EQ(registry.getService<Configuration>("common::Configuration"), &last);
}

TEST_F(ServiceRegistryTest, ReRegisteringTheSameOwnedObjectKeepsItAlive)
{
    int destroyed = 0;
    auto* configuration = new Configuration(&destroyed);
    {
        common::ScopedServiceScope inner;
        registry.registerService("common::Configuration", configuration, true);
        registry.registerService("common::Configuration", configuration, true);
        // Passing false here does not take back the ownership given before: the object is still
        // deleted when the inner scope ends.
        registry.registerService("common::Configuration", configuration, false);
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(registry.getService<Configuration>("common::Configuration"), configuration);
    }
    // Deleted once, by the entry that was left when its scope went.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ServiceRegistryTest, PushedScopeHidesUntilPopped)
{
    int destroyed = 0;
    Configuration base;
    registry.registerService("common::Configuration", &base, false);
    registry.pushScope();
    auto* substitute = new Configuration(&destroyed);
    registry.registerService("common::Configuration", substitute, true);
    EXPECT_EQ(registry.getService<Configuration>("common::Configuration"), substitute);
    // Deletes the owned substitute, so that pointer must not be followed from here on; base
    // becomes visible again.
    registry.popScope();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(registry.getService<Configuration>("common::Configuration"), &base);
}

TEST_F(ServiceRegistryTest, EntryOfAnotherTypeInFrontDoesNotHideADeeperMatch)
{
    Configuration base;
    OtherService other;
    registry.registerService("common::Configuration", &base, false);
    common::ScopedServiceScope inner;
    // Same name, but registered as OtherService in the newer scope. The Configuration lookup below
    // passes over this entry and goes on to the outer scope.
    registry.registerService("common::Configuration", &other, false);
    EXPECT_EQ(registry.getService<Configuration>("common::Configuration"), &base);
    EXPECT_EQ(registry.getService<OtherService>("common::Configuration"), &other);
}

TEST_F(ServiceRegistryTest, ScopesCountTheirDepth)
{
    const int depth = registry.getDepth();
    {
        common::ScopedServiceScope inner;
        EXPECT_EQ(registry.getDepth(), depth + 1);
    }
    EXPECT_EQ(registry.getDepth(), depth);
}

// Uses TEST and not the fixture, whose own scope would raise the depth to 1 and give popScope
// something to remove.
TEST(ServiceRegistry, PopScopeOnTheBaseScopeDoesNothing)
{
    auto& registry = common::ServiceRegistry::getInstance();
    ASSERT_EQ(registry.getDepth(), 0) << "another test left a scope pushed";
    Configuration base;
    registry.registerService("test::BaseScopeProbe", &base, false);
    registry.popScope();
    EXPECT_EQ(registry.getDepth(), 0);
    EXPECT_EQ(registry.getService<Configuration>("test::BaseScopeProbe"), &base);
    // The base scope outlives this test: leave no pointer to the local object behind.
    registry.registerService<Configuration>("test::BaseScopeProbe", nullptr, false);
}

// An owned service whose destructor still asks the registry for services while its scope goes.
TEST_F(ServiceRegistryTest, OwnedServiceMayUseTheRegistryWhileItsScopeIsPopped)
{
    struct Reaching : Configuration
    {
        // Runs while the inner scope is being popped; the lookup must still reach base in the
        // scope below it.
        ~Reaching() override { seen = common::ServiceRegistry::getInstance().getService<Configuration>("test::Base"); }
        // Refers to the test's own pointer, so the result can be read after this object has been
        // deleted.
        Configuration*& seen;
        explicit Reaching(Configuration*& s) : seen(s) {}
    };
    Configuration base;
    Configuration* seen = nullptr;
    registry.registerService("test::Base", &base, false);
    {
        common::ScopedServiceScope inner;
        // The explicit template argument registers the object as a Configuration, not as the local
        // type Reaching.
        registry.registerService<Configuration>("test::Reaching", new Reaching(seen), true);
    }
    EXPECT_EQ(seen, &base);
}

/*
 * Checks how a factory hands out objects by key, using two small shapes whose name() tells which
 * builder made them. Each test but the last works on a local factory, so registrations do not
 * carry over between those.
 */
#include "common/Factory.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace
{
struct Shape
{
    virtual ~Shape() = default;
    virtual juce::String name() const = 0;
};
struct Circle : Shape
{
    juce::String name() const override { return "circle"; }
};
struct Square : Shape
{
    juce::String name() const override { return "square"; }
};

using ShapeFactory = common::Factory<juce::String, Shape>;
} // namespace

TEST(Factory, CreatesANewObjectPerCallForARegisteredKey)
{
    ShapeFactory factory;
    EXPECT_TRUE(factory.registerType<Circle>("circle"));
    auto first = factory.create("circle");
    auto second = factory.create("circle");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->name(), "circle");
}

TEST(Factory, UnregisteredKeyYieldsNull)
{
    ShapeFactory factory;
    factory.registerType<Circle>("circle");
    EXPECT_EQ(factory.create("triangle"), nullptr);
    EXPECT_EQ(factory.create(""), nullptr);
    EXPECT_FALSE(factory.contains("triangle"));
}

TEST(Factory, FirstBuilderRegisteredUnderAKeyStays)
{
    ShapeFactory factory;
    EXPECT_TRUE(factory.registerType<Circle>("shape"));
    // A second registration is refused and reported as false, and so is a null builder. The key
    // still gives a circle and the count stays at one.
    EXPECT_FALSE(factory.registerType<Square>("shape"));
    EXPECT_FALSE(factory.registerType("shape", nullptr));
    EXPECT_EQ(factory.size(), 1u);
    EXPECT_EQ(factory.create("shape")->name(), "circle");
}

TEST(Factory, KeysAreOfTheFactorysKeyType)
{
    common::Factory<int, Shape> factory;
    factory.registerType<Square>(4);
    factory.registerType<Circle>(0);
    EXPECT_EQ(factory.create(4)->name(), "square");
    EXPECT_EQ(factory.create(0)->name(), "circle");
    EXPECT_EQ(factory.create(3), nullptr);
}

TEST(Factory, ProcessWideInstanceIsOnePerFamily)
{
    // Nothing here takes the registration back, so the process-wide instance still holds this key
    // when later tests run.
    auto& factory = ShapeFactory::getInstance();
    EXPECT_EQ(&factory, &ShapeFactory::getInstance());
    factory.registerType<Circle>("test-circle");
    EXPECT_NE(ShapeFactory::getInstance().create("test-circle"), nullptr);
}

/*
 * Checks that initialising the common module fills the process-wide registry and factories, and
 * that initialising it again changes nothing. Both tests call initializeModule themselves and work
 * on the same singletons, so either may run first.
 */
#include "common/CommonModule.h"
#include "common/DefaultAssertionHandler.h"
#include "common/FileHandler.h"
#include "common/ServiceRegistry.h"
#include "common/UIConverterFactory.h"
#include "common/URIHandlerFactory.h"

#include <gtest/gtest.h>

TEST(ModuleInitialisation, RegistersHandlersConvertersAndTheAssertionHandlerOnce)
{
    auto& registry = common::ServiceRegistry::getInstance();
    ASSERT_EQ(registry.getDepth(), 0) << "the module registers into the base scope";

    common::initializeModule();
    auto* first = registry.getService<common::AssertionHandler>("common::AssertionHandler");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<common::DefaultAssertionHandler*>(first), nullptr);
    const auto handlers = common::URIHandlerFactory::getInstance().size();
    const auto converters = common::UIConverterFactory::getInstance().size();
    EXPECT_EQ(handlers, 5u);
    EXPECT_EQ(converters, 7u);

    // The second call must keep the very same handler object, so the pointers are compared, and
    // the factory sizes must stay at 5 and 7.
    common::initializeModule();
    EXPECT_EQ(registry.getService<common::AssertionHandler>("common::AssertionHandler"), first);
    EXPECT_EQ(common::URIHandlerFactory::getInstance().size(), handlers);
    EXPECT_EQ(common::UIConverterFactory::getInstance().size(), converters);
}

TEST(ModuleInitialisation, FileSchemeCreatesANewFileHandler)
{
    common::initializeModule();
    auto& factory = common::URIHandlerFactory::getInstance();
    auto first = factory.create("file");
    auto second = factory.create("file");
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<common::FileHandler*>(first.get()), nullptr);
    // Both handlers are still alive here, so differing addresses prove that create builds a new
    // object per call.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(factory.create("gopher"), nullptr);
}

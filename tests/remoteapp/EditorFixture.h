#pragma once

#include "ApplicationRun.h"
#include "DialogScript.h"
#include "MainWindow.h"
#include "ResourcePack.h"
#include "RuntimeRoot.h"
#include "WebService.h"

#include <gtest/gtest.h>

#include <memory>

namespace remoteapptest
{
// A runtime root with the build's resources beside its program folder and the web-service
// stand-in, for a test that runs the editor inside its process.
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture() : resources(root.executableFolder().getChildFile("resources")), web(root.root().getChildFile("web"))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(web.isReady());
        ASSERT_TRUE(root.installProgramData());
    }

    // Copies the resources (after the test chose what to leave out or damage).
    void installResources() { ASSERT_TRUE(resources.install()); }

    editortest::RuntimeRoot root;
    editortest::ResourcePack resources;
    editortest::WebService web;
    editortest::ApplicationRun run;
};
} // namespace remoteapptest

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

    // The account the editor logs in with by itself, as remembered by an earlier run.
    static constexpr const char* demoEmail = "mira.holt@example.com";
    static constexpr const char* demoPassword = "standin7";

    void SetUp() override
    {
        ASSERT_TRUE(web.isReady());
        ASSERT_TRUE(root.installProgramData());
        rememberDemoLogin(root);
    }

    // Lets the editor of that runtime root log in without the login dialog.
    void rememberDemoLogin(const editortest::RuntimeRoot& runtimeRoot)
    {
        web.rememberAccount(runtimeRoot.applicationDataFolder(), demoEmail, demoPassword);
    }
    // Forgets it again: the next start asks.
    void forgetLogin(const editortest::RuntimeRoot& runtimeRoot)
    {
        runtimeRoot.applicationDataFolder().getChildFile("preferences.xml").deleteFile();
    }

    // Copies the resources (after the test chose what to leave out or damage).
    void installResources() { ASSERT_TRUE(resources.install()); }

    editortest::RuntimeRoot root;
    editortest::ResourcePack resources;
    editortest::WebService web;
    editortest::ApplicationRun run;
};
} // namespace remoteapptest

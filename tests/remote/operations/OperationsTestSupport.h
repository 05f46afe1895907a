#pragma once

#include "remote/ModalExecutionContext.h"

#include "common/DefaultUserMessageLibrary.h"
#include "common/ServiceRegistry.h"
#include "gui/BoxScript.h"
#include "gui/ProgressWindow.h"
#include "model/Command.h"
#include "model/ModelCommandRunner.h"
#include "model/ParameterSetModel.h"

#include <functional>
#include <memory>
#include <vector>

namespace operationstest
{
using Status = model::Command::Status;

// What a test learns about its commands while they run.
struct CommandLog
{
    int created = 0;
    int steps = 0;
    int deleted = 0;
    std::vector<common::ProgressBarProvider*> providers;
};

// A command that stays pending until the test opens its gate, then ends with the status the
// test chose (the error text "unit refused the slot" when it fails). Each step writes to the
// bar "overall" of the provider it runs in.
class GatedCommand : public model::Command
{
public:
    struct Gate
    {
        bool open = false;
        Status outcome = Status::done;
    };

    GatedCommand(std::shared_ptr<Gate> g, CommandLog& l, std::function<void()> onCreate = {})
        : gate(std::move(g)), log(l)
    {
        ++log.created;
        if (onCreate)
            onCreate();
    }
    ~GatedCommand() override { ++log.deleted; }

    Status execute(model::Model*, common::ProgressBarProvider* provider) override
    {
        ++log.steps;
        log.providers.push_back(provider);
        if (provider != nullptr)
            provider->getProgressBar("overall").setMessage("Step " + juce::String(log.steps));
        if (!gate->open)
            return pending();
        if (gate->outcome == Status::failed)
            return failed("unit refused the slot");
        setStatus(gate->outcome);
        return gate->outcome;
    }
    bool supersedes(const model::Command&) const override { return false; }

    int getSteps() const { return log.steps; }

private:
    std::shared_ptr<Gate> gate;
    CommandLog& log;
};

// A model whose queue is run by its own runner, as a unit session's is.
struct RunningModel
{
    RunningModel() : runner(model) { runner.enable(); }
    model::ParameterSetModel model;
    model::ModelCommandRunner runner;
};

// The texts of an operation's message section, registered for the object's lifetime.
class ScopedSectionTexts
{
public:
    static constexpr const char* section = "Windows/CalvoraWindow/MemoryManager/DeleteCommand";

    ScopedSectionTexts()
    {
        auto xml = juce::parseXML("<messages><group id=\"Windows\"><group id=\"CalvoraWindow\"><group "
                                  "id=\"MemoryManager\"><group id=\"DeleteCommand\">"
                                  "<string id=\"Title\">Deleting cabinets</string>"
                                  "<string id=\"Error\">The cabinets could not be deleted: {1}</string>"
                                  "</group></group></group></group></messages>");
        library.loadFromXml(*xml);
        common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
            common::UserMessageLibrary::serviceName, &library, false);
    }

private:
    common::ScopedServiceScope scope;
    common::DefaultUserMessageLibrary library;
};
// The repository's user messages, registered for the object's lifetime.
class ShippedMessages
{
public:
    ShippedMessages()
    {
        const juce::File file(VQ_RESOURCES_DIR "/config/usermessages.xml");
        library.initResources(common::URIInfo(juce::URL(file).toString(false)));
        common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
            common::UserMessageLibrary::serviceName, &library, false);
    }

private:
    common::ScopedServiceScope scope;
    common::DefaultUserMessageLibrary library;
};

} // namespace operationstest

// The preparation of cabinet data on a background task, polled from the message thread, inside
// commands of this test's own: a send of several cabinets (one full record each) and the preview
// of one microphone pair, with cabinets whose data is a ".lusk" file, a store preview file,
// missing, of the wrong size, or held back by the test.
#include "remote/CabinetDataTask.h"
#include "remote/RemoteModule.h"

#include "cabinets/CabinetFileGenerator.h"
#include "common/ScopedAction.h"
#include "common/URIHandlerFactory.h"
#include "ecosystem/Cabinet.h"
#include "ecosystem/CabinetConversion.h"
#include "model/CommandQueueTransaction.h"
#include "model/ModelCommandRunner.h"
#include "model/ParameterSetModel.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using Status = model::Command::Status;
using remote::CabinetDataTask;

juce::MemoryBlock impulseSet(const std::string& name, std::uint32_t seed)
{
    const auto bytes = sim::CabinetFileGenerator::makeImpulseSet(name, seed);
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

// Impulse data that the test hands out only once it opens the gate: "gated://<name>.lusk".
struct Gate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    bool entered = false;
    bool left = false;
    juce::MemoryBlock data;

    void reset(bool startOpen)
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = startOpen;
        entered = left = false;
    }
    void setOpen()
    {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    void waitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return entered; });
    }
    bool hasLeft()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return left;
    }
};

Gate& gate()
{
    static Gate g;
    return g;
}

class GatedHandler : public common::URIHandler
{
public:
    bool open(const common::URIInfo&) override
    {
        auto& g = gate();
        std::unique_lock<std::mutex> lock(g.mutex);
        g.entered = true;
        g.changed.notify_all();
        g.changed.wait(lock, [&g] { return g.open; });
        bytes = g.data;
        g.left = true;
        return true;
    }
    const juce::MemoryBlock& getData() const override { return bytes; }
    juce::String getScheme() const override { return "gated"; }

private:
    juce::MemoryBlock bytes;
};

// A send of cabinets: each cabinet's full record prepared by the task, then "used" (kept in the
// order of the cabinets), before the next task starts.
class SendCommand : public model::ASyncCommand
{
public:
    explicit SendCommand(std::vector<const ecosystem::Cabinet*> toSend) : cabinets(std::move(toSend)) {}

    bool supersedes(const model::Command&) const override { return false; }
    bool awaitsMessageLoop() const override { return data.isRunning(); }

    std::vector<juce::MemoryBlock> used;

protected:
    Status start() override { return extractNextCabinet(); }

private:
    Status extractNextCabinet()
    {
        if (cabinets.empty())
            return done();
        const auto* cabinet = cabinets.front();
        cabinets.erase(cabinets.begin());
        data.startFullSet(*cabinet);
        return data.poll(*this, [this] { return dataReady(); });
    }
    Status dataReady()
    {
        used.push_back(data.getData());
        return extractNextCabinet();
    }

    std::vector<const ecosystem::Cabinet*> cabinets;
    CabinetDataTask data;
};

// The preview of one microphone pair: the lock stands for the cabinet handler's, set while a
// preview exists and restored when the command goes.
class PreviewCommand : public model::ASyncCommand
{
public:
    PreviewCommand(const ecosystem::Cabinet& c, int microphone, int position, bool& lock)
        : cabinet(c), mic(microphone), pos(position), lockRestore([&lock, before = lock] { lock = before; })
    {
        lock = true;
    }

    bool supersedes(const model::Command&) const override { return false; }
    bool awaitsMessageLoop() const override { return data.isRunning(); }

    // Each step posts a message and notes whether the one posted by the step before had been
    // delivered.
    Status execute(model::Model* m, common::ProgressBarProvider* progress) override
    {
        if (polls > 0 && *delivered == polls)
            ++pollsAfterTheLoopRan;
        ++polls;
        stepBeganAfterTheEnd = data.hasEnded();
        juce::MessageManager::callAsync([flag = delivered] { ++*flag; });
        return ASyncCommand::execute(m, progress);
    }

    juce::MemoryBlock received;
    int polls = 0;
    int pollsAfterTheLoopRan = 0;
    // The step that went on after the task began with the task already ended (the step whose
    // wait saw the end did not go on as well).
    bool continuedInAStepOfItsOwn = false;

protected:
    Status start() override
    {
        data.startMicPair(cabinet, mic, pos);
        return data.poll(*this,
                         [this]
                         {
                             continuedInAStepOfItsOwn = stepBeganAfterTheEnd;
                             if (data.getData().isEmpty())
                                 return failed(data.getErrorKey());
                             received = juce::MemoryBlock(data.getData());
                             return done();
                         });
    }

    const ecosystem::Cabinet& cabinet;
    int mic, pos;
    std::shared_ptr<int> delivered = std::make_shared<int>(0);
    bool stepBeganAfterTheEnd = false;
    common::ScopedAction lockRestore;
    CabinetDataTask data;
};

class CabinetDataTasks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        remote::initializeModule();
        common::URIHandlerFactory::getInstance().registerType<GatedHandler>("gated");
        gate().reset(true);
        runner.enable();
    }

    ecosystem::Cabinet& cabinet(const juce::String& name, const juce::String& uri,
                                ecosystem::Cabinet::Location location = ecosystem::Cabinet::Computer)
    {
        cabinets.push_back(std::make_unique<ecosystem::Cabinet>());
        auto& c = *cabinets.back();
        c.name.setValue(name);
        c.location.setValue(location);
        c.status.setValue(ecosystem::Cabinet::Ready);
        c.luskUri.setValue(common::URIInfo(uri));
        return c;
    }

    ecosystem::Cabinet& cabinetWithFile(const juce::String& name, const juce::String& fileName,
                                        const juce::MemoryBlock& bytes,
                                        ecosystem::Cabinet::Location location = ecosystem::Cabinet::Computer)
    {
        const auto file = folder.file(fileName);
        EXPECT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        return cabinet(name, juce::URL(file).toString(false), location);
    }

    // Runs the command through the model's queue until it ends; its final status.
    Status run(std::unique_ptr<model::Command> command)
    {
        bool ended = false;
        Status status = Status::notRun;
        common::ObserverFunction<model::CommandExecutionEvent> end(
            [&](const model::CommandExecutionEvent& event)
            {
                ended = true;
                status = event.command->getStatus();
                observe(*event.command);
            });
        model.beginTransaction()->push(std::move(command), &end);
        EXPECT_TRUE(testsupport::pumpUntil([&] { return ended; }, 60000));
        return status;
    }

    std::function<void(const model::Command&)> observe = [](const model::Command&) {};

    testsupport::TempFolder folder;
    std::vector<std::unique_ptr<ecosystem::Cabinet>> cabinets;
    model::ParameterSetModel model;
    model::ModelCommandRunner runner{model};
};

juce::MemoryBlock fullRecordOf(const juce::MemoryBlock& set)
{
    juce::MemoryBlock out;
    EXPECT_TRUE(ecosystem::convertCabinetFullSet(set, out));
    return out;
}

juce::MemoryBlock pairRecordOf(const juce::MemoryBlock& set, int a, int b)
{
    juce::MemoryBlock out;
    EXPECT_TRUE(ecosystem::convertCabinetMicPair(set, out, a, b));
    return out;
}

// Each cabinet's record in turn; a cabinet without impulse data leaves an empty block between
// the others (the block is emptied before each task) and one error line ending with its name.
TEST_F(CabinetDataTasks, ASendPreparesOneCabinetAfterTheOther)
{
    const auto first = impulseSet("Ashbourne 4x12", 1);
    const auto second = impulseSet("Corvid Blue", 2);
    auto& a = cabinetWithFile("Ashbourne 4x12", "Ashbourne 4x12.lusk", first);
    auto& missing = cabinet("Halden 2x10", juce::URL(folder.file("Halden 2x10.lusk")).toString(false));
    auto& b = cabinetWithFile("Corvid Blue", "Corvid Blue.lusk", second);

    testsupport::LogCapture log;
    std::vector<juce::MemoryBlock> used;
    observe = [&](const model::Command& c) { used = static_cast<const SendCommand&>(c).used; };
    EXPECT_EQ(run(std::make_unique<SendCommand>(std::vector<const ecosystem::Cabinet*>{&a, &missing, &b})),
              Status::done);
    ASSERT_EQ(used.size(), 3u);
    EXPECT_EQ(used[0].getSize(), ecosystem::DeviceCabinetSet::size);
    EXPECT_TRUE(used[0] == fullRecordOf(first));
    EXPECT_TRUE(used[1].isEmpty());
    EXPECT_TRUE(used[2] == fullRecordOf(second));

    juce::StringArray errorLines;
    for (const auto& line : juce::StringArray::fromLines(log.text()))
        if (line.contains("impulse data"))
            errorLines.add(line.trimEnd());
    ASSERT_EQ(errorLines.size(), 1) << log.text();
    EXPECT_TRUE(errorLines[0].endsWith("Halden 2x10"));
    EXPECT_TRUE(errorLines[0].startsWith("[Error]"));
}

// The pair of microphone m and position p is 2m + p: microphone 3 at position 1 is pair 7, made
// of input responses 28 to 31 and of nothing else.
TEST_F(CabinetDataTasks, APreviewConvertsTheChosenPair)
{
    const auto set = impulseSet("Marrow 1x12", 7);
    auto& marrow = cabinetWithFile("Marrow 1x12", "Marrow 1x12.lusk", set);
    bool lock = false;
    juce::MemoryBlock received;
    observe = [&](const model::Command& c)
    { received = juce::MemoryBlock(static_cast<const PreviewCommand&>(c).received); };
    ASSERT_EQ(run(std::make_unique<PreviewCommand>(marrow, 3, 1, lock)), Status::done);
    EXPECT_FALSE(lock);
    ASSERT_EQ(received.getSize(), ecosystem::DeviceCabinetMicPair::size);
    EXPECT_TRUE(received == pairRecordOf(set, 3, 1));

    // Silencing a response outside 28 to 31 changes nothing; silencing one inside does.
    const auto silenced = [&](int response)
    {
        auto copy = set;
        const auto offset =
            ecosystem::CabinetImpulseSet::headerSize + (size_t) response * ecosystem::CabinetImpulseSet::responseSize;
        std::memset(static_cast<char*>(copy.getData()) + offset, 0, ecosystem::CabinetImpulseSet::responseSize);
        return pairRecordOf(copy, 3, 1);
    };
    EXPECT_TRUE(silenced(27) == received);
    EXPECT_TRUE(silenced(32) == received);
    EXPECT_FALSE(silenced(28) == received);
    EXPECT_FALSE(silenced(31) == received);
}

// What a preview ends with for each kind of cabinet data.
TEST_F(CabinetDataTasks, APreviewFailsWithTheKeyOfWhatWentWrong)
{
    const auto set = impulseSet("Quill 2x12", 3);
    sim::CabinetFileDescription store;
    store.name = "Quill 2x12";
    store.seed = 3;
    store.withPictures = false;
    const auto storeFile = sim::CabinetFileGenerator::makeFile(store);
    store.withLusk = false;
    const auto withoutLusk = sim::CabinetFileGenerator::makeFile(store);
    auto shortSet = set;
    shortSet.setSize(set.getSize() - 1);

    struct Case
    {
        ecosystem::Cabinet* cabinet;
        int microphone, position;
        Status status;
        juce::String error;
    };
    const Case cases[] = {
        {&cabinetWithFile("Quill 2x12", "Quill.vqcab", juce::MemoryBlock(storeFile.data(), storeFile.size()),
                          ecosystem::Cabinet::Store),
         1, 0, Status::done, ""},
        {&cabinetWithFile("Bare", "Bare.vqcab", juce::MemoryBlock(withoutLusk.data(), withoutLusk.size()),
                          ecosystem::Cabinet::Store),
         0, 0, Status::failed, "DownloadError"},
        {&cabinet("Absent", juce::URL(folder.file("Absent.lusk")).toString(false)), 0, 0, Status::failed,
         "DownloadError"},
        {&cabinet("Unknown scheme", "nowhere://Absent.lusk"), 0, 0, Status::failed, "DownloadError"},
        {&cabinetWithFile("Short", "Short.lusk", shortSet), 0, 0, Status::failed, "DownloadError"},
        {&cabinetWithFile("Whole", "Whole.lusk", set), 8, 0, Status::failed, "ConversionError"},
        {&cabinetWithFile("Whole", "Whole.lusk", set), 0, 2, Status::failed, "ConversionError"},
    };
    for (const auto& c : cases)
    {
        bool lock = false;
        juce::MemoryBlock received;
        observe = [&](const model::Command& command)
        { received = juce::MemoryBlock(static_cast<const PreviewCommand&>(command).received); };
        EXPECT_EQ(run(std::make_unique<PreviewCommand>(*c.cabinet, c.microphone, c.position, lock)), c.status)
            << c.cabinet->getName();
        EXPECT_FALSE(lock);
        if (c.status == Status::done)
        {
            EXPECT_TRUE(received == pairRecordOf(set, c.microphone, c.position)) << c.cabinet->getName();
        }
    }
    // The failure texts are the keys themselves.
    bool lock = false;
    juce::String error;
    observe = [&](const model::Command& command) { error = command.getErrorText(); };
    run(std::make_unique<PreviewCommand>(*cases[2].cabinet, 0, 0, lock));
    EXPECT_EQ(error, "DownloadError");
}

// While the task is held back, every poll answers pending and the message loop runs between two
// polls; once the data arrives the command goes on, in a step of its own.
TEST_F(CabinetDataTasks, PollsLetTheMessageLoopRunUntilTheTaskEnds)
{
    gate().data = impulseSet("Held", 4);
    gate().reset(false);
    auto& held = cabinet("Held", "gated://Held.lusk");
    bool lock = false;

    std::thread opener(
        [&]
        {
            gate().waitUntilEntered();
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            gate().setOpen();
        });
    int polls = 0, afterLoop = 0;
    bool ownStep = false;
    observe = [&](const model::Command& c)
    {
        polls = static_cast<const PreviewCommand&>(c).polls;
        afterLoop = static_cast<const PreviewCommand&>(c).pollsAfterTheLoopRan;
        ownStep = static_cast<const PreviewCommand&>(c).continuedInAStepOfItsOwn;
    };
    const auto status = run(std::make_unique<PreviewCommand>(held, 0, 1, lock));
    opener.join();
    EXPECT_EQ(status, Status::done);
    EXPECT_GE(polls, 2);
    EXPECT_EQ(afterLoop, polls - 1);
    EXPECT_TRUE(ownStep);
}

// A preview destroyed while its task still works waits for the task, then gives the lock back.
TEST_F(CabinetDataTasks, DestroyingAPreviewWaitsForItsTask)
{
    gate().data = impulseSet("Held", 5);
    gate().reset(false);
    auto& held = cabinet("Held", "gated://Held.lusk");
    bool lock = false;
    common::DefaultProgressBarProvider provider;
    auto preview = std::make_unique<PreviewCommand>(held, 2, 0, lock);
    EXPECT_TRUE(lock);
    EXPECT_EQ(preview->execute(&model, &provider), Status::pending);
    gate().waitUntilEntered();

    std::thread opener(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            gate().setOpen();
        });
    preview.reset();
    EXPECT_TRUE(gate().hasLeft());
    EXPECT_FALSE(lock);
    opener.join();
}
} // namespace

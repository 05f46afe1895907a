// What the user-IR handler costs the message thread and the player against a strict simulated
// type-7 unit at the full-speed pace (1 ms per report each way):
//   - the longest message-thread stall while a 192 kHz WAV file is converted and sent as the
//     preview of speaker slot 0 (goal: under 100 ms);
//   - a waveform request for a 9,856-sample bank slot, cold (read back from the unit) and again
//     (goal: answered from the handler's cache before the call returns).
//
//   remote_user_ir_bench [RUNS]    RUNS rounds of both (default 3)
#include "MessageThreadProbe.h"
#include "QuietX11.h"

#include "remote/CalvoraUserIRHandler.h"
#include "remote/RemoteModule.h"
#include "remote/UnitSession.h"

#include "busunit/BusUnitConnection.h"
#include "calvora/UserIRBankManager.h"
#include "calvora/symbolic/ParameterIndex.h"
#include "calvoramodel/CalvoramodelModule.h"
#include "calvoramodel/Model.h"
#include "common/DefaultUserMessageLibrary.h"
#include "common/ResourceStore.h"
#include "common/ServiceRegistry.h"
#include "common/URIInfo.h"
#include "ecosystem/UserIRFolder.h"
#include "ecosystem/UserIRLibrary.h"
#include "gui/BoxScript.h"
#include "units/BusScope.h"
#include "units/LinkSettings.h"
#include "units/UnitBanks.h"
#include "units/UnitBus.h"
#include "units/UnitContent.h"
#include "units/UnitTransfers.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <memory>
#include <random>

namespace
{
// Used both as the length stored in bank 1 slot 1 and as the length each waveform answer must
// have, so a partly read impulse response fails the round.
constexpr int bankSamples = 9856;
constexpr double previewRate = 192000.0;
constexpr int previewFrames = 76800; // 400 ms

// The user's impulse-response files as the library lists them.
class BenchLibrary : public ecosystem::UserIRLibrary
{
public:
    const std::vector<const juce::File*>& getFiles() override { return listed; }
    const ecosystem::UserIRFolder& getRootFolder() override { return root; }
    const juce::File& add(const juce::File& file)
    {
        // A list keeps its elements in place as it grows, so the pointers in listed and the
        // references handed out by add stay valid after later calls. In a vector, a reallocation
        // would leave them dangling.
        files.push_back(file);
        listed.push_back(&files.back());
        return files.back();
    }

private:
    std::list<juce::File> files;
    std::vector<const juce::File*> listed;
    ecosystem::UserIRFolder root{"IRs"};
};

// Stereo noise decaying over the file, 24-bit at 192 kHz.
bool writeNoiseDecay(const juce::File& file, unsigned seed)
{
    juce::WavAudioFormat wav;
    auto out = file.createOutputStream();
    if (out == nullptr)
        return false;
    // The writer takes over the raw stream only if it is created. Until then out still owns the
    // stream, so the early return below frees it, and release follows only after the null check.
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(out.get(), previewRate, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    out.release();
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    juce::AudioBuffer<float> buffer(2, previewFrames);
    for (int s = 0; s < previewFrames; ++s)
    {
        // The time constant is 0.06 s, or 11,520 frames. At the last frame, 76,799, the factor is
        // about 0.0013, so the noise has all but died away before the file ends.
        const auto envelope = (float) std::exp(-s / (previewRate * 0.06));
        for (int channel = 0; channel < 2; ++channel)
            buffer.setSample(channel, s, 0.9f * envelope * noise(random));
    }
    // The header gets its final length when the writer is destroyed on return, so the file is
    // complete by the time the caller uses it.
    return writer->writeFromAudioSampleBuffer(buffer, 0, previewFrames);
}

// A decaying sine whose phase is shifted by the seed, so the stored slots differ in content. For
// seed 1 the first value is 8000000 * sin(1), cut to 6731767; the magnitude never exceeds
// 8,000,000.
std::vector<int> decaying(int seed, int count)
{
    std::vector<int> values((size_t) count);
    for (int i = 0; i < count; ++i)
        values[(size_t) i] = (int) (8000000.0 * std::exp(-i / 900.0) * std::sin(i * 0.37 + seed));
    return values;
}

// Runs the message loop on the calling thread in slices of about 1 ms until done holds or the time
// is up. The condition is tested before the first slice, so one that already holds costs no wait,
// and once more at the end, so one met in the last slice still counts. A condition that is always
// false makes this a plain timed pump.
bool pumpUntil(const std::function<bool()>& done, double timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (!done() && juce::Time::getMillisecondCounterHiRes() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    return done();
}

// The figures of one round. A time of -1 means the round ended before that step was measured.
struct Figures
{
    double previewMs = -1, stallMs = -1, coldMs = -1, cachedMs = -1;
    bool cachedBeforeReturn = false;
};

// A session on a strict simulated type-7 unit in user-IR mode with speaker slot 0 on bank 1
// slot 1, a 9,856-sample IR, and the handler over it.
bool round(const std::string& serial, const juce::File& wavFile, Figures& figures)
{
    auto description = sim::UnitDescription::forType(7, serial);
    std::string error;
    auto simulated = sim::UnitBus::instance().plug(description, &error);
    if (simulated == nullptr)
    {
        std::printf("cannot plug the simulated unit: %s\n", error.c_str());
        return false;
    }
    // Declared before the session and the handler, so on every return path they are destroyed
    // first and the unit is unplugged after them.
    struct Unplug
    {
        std::shared_ptr<sim::SimulatedUnit> unit;
        ~Unplug() { sim::UnitBus::instance().unplug(unit); }
    } unplug{simulated};
    simulated->setLinkSettings(sim::LinkSettings::fullSpeed());
    auto content = sim::UnitContent::create(description);
    using namespace calvora::symbolic;
    content->setParameter(PARAM_PRESET_MODE, 2);
    // The folder parameters count banks from 0, while storeUserIR below counts them from 1; slots
    // start at 0 in both. Folder 0 with wave 1 is therefore the stored bank 1 slot 1, and folder 1
    // with wave 0 is bank 2 slot 0.
    content->setParameter(PARAM_SIMUHP_FOLDER_IR_0, 0);
    content->setParameter(PARAM_SIMUHP_WAVE0, 1);
    content->setParameter(PARAM_SIMUHP_FOLDER_IR_1, 1);
    content->setParameter(PARAM_SIMUHP_WAVE1, 0);
    content->install(*simulated);
    auto banks = sim::UnitBanks::create();
    banks->install(*simulated);
    auto transfers = sim::UnitTransfers::create(banks);
    transfers->install(*simulated);
    // The three lengths differ (896, 9,856 and 1,792), so the size of a received waveform shows
    // which slot it came from.
    transfers->storeUserIR(1, 0, "Attic", decaying(1, 896));
    transfers->storeUserIR(1, 1, "Long Hall", decaying(2, bankSamples));
    transfers->storeUserIR(2, 0, "Dome", decaying(3, 1792));

    remote::UnitSession session;
    session.useMessageManagerNotifier(sim::openBusChannel(serial));
    if (session.getUnit() == nullptr || !session.getUnit()->isRunning() ||
        !session.createModel(remote::UnitSession::templateFolder))
    {
        std::printf("the session on the simulated unit did not start\n");
        return false;
    }
    // Reading the banks before any clock starts keeps this traffic out of the cold figure.
    for (int bank = 1; bank <= 4; ++bank)
        if (!session.getUnit()->getUserIRBankManager().loadBank(bank, 20000))
        {
            std::printf("bank %d was not read\n", bank);
            return false;
        }
    remote::CalvoraUserIRHandler handler(session);
    // The observers below write to these two by reference, so they are declared first and outlive
    // them.
    int changes = 0;
    std::vector<int> sizes;
    common::ObserverFunction<ecosystemgui::UserIRHandler::UserIRChangedEvent> changed(handler.getUserIRChangedSubject(),
                                                                                      [&](const auto&) { ++changes; });
    common::ObserverFunction<ecosystemgui::UserIRHandler::IRWaveformReceivedEvent> waves(
        handler.getWaveformReceivedSubject(), [&](const auto& event) { sizes.push_back((int) event.samples.size()); });

    // The waveform of bank 1 slot 1: read back, then kept.
    auto start = juce::Time::getMillisecondCounterHiRes();
    handler.requestWaveform(0);
    // The empty check comes first, so sizes[0] is read only once an answer has arrived.
    if (!pumpUntil([&] { return !sizes.empty(); }, 60000) || sizes[0] != bankSamples)
    {
        std::printf("the cold waveform did not arrive whole\n");
        return false;
    }
    figures.coldMs = juce::Time::getMillisecondCounterHiRes() - start;
    start = juce::Time::getMillisecondCounterHiRes();
    handler.requestWaveform(0);
    figures.cachedMs = juce::Time::getMillisecondCounterHiRes() - start;
    // No message has been dispatched since the request, so a second entry here means the handler
    // answered inside the call. An answer that came through the message loop would still be
    // missing.
    figures.cachedBeforeReturn = sizes.size() == 2 && sizes[1] == bankSamples;
    if (!figures.cachedBeforeReturn && !pumpUntil([&] { return sizes.size() >= 2; }, 60000))
        return false;
    // Taken again so that, when the answer was not immediate, the figure includes the wait for it.
    figures.cachedMs = juce::Time::getMillisecondCounterHiRes() - start;

    // The preview of the 192 kHz file on slot 0, with the message thread probed meanwhile.
    BenchLibrary library;
    common::ServiceRegistry::getInstance().registerService<ecosystem::UserIRLibrary>(
        ecosystem::UserIRLibrary::serviceName, &library, false);
    const auto& entry = library.add(wavFile);
    gui::BoxScript script;
    script.leaveOpen();
    // Change events and messages from the earlier steps are already counted, so the preview is
    // judged by what is added to these two baselines.
    const int before = changes;
    const auto received = simulated->receivedMessages().size();
    {
        bench::MessageThreadProbe probe;
        probe.startThread();
        // Lets the probe run for 50 ms before its maximum is cleared, so that stalls while it
        // starts are not charged to the preview.
        pumpUntil([] { return false; }, 50);
        probe.worst = 0;
        start = juce::Time::getMillisecondCounterHiRes();
        handler.selectFile(0, entry);
        const bool ended = pumpUntil([&] { return changes > before; }, 60000);
        figures.previewMs = juce::Time::getMillisecondCounterHiRes() - start;
        // The preview time is already fixed; these 20 ms let work that follows the change event
        // still show up in the stall figure.
        pumpUntil([] { return false; }, 20);
        figures.stallMs = probe.worst;
        if (!ended || handler.getPreviewSlot() != 0)
        {
            std::printf("the preview did not end on slot 0\n");
            return false;
        }
    }
    if (simulated->receivedMessages().size() <= received)
    {
        std::printf("the preview sent nothing to the unit\n");
        return false;
    }
    // The unit is new in each round and this list is not reset, so a report refused at any step
    // fails the round, not just one from the preview.
    if (!simulated->violations().empty())
    {
        std::printf("the unit refused %zu reports\n", simulated->violations().size());
        return false;
    }
    // The preview's progress window is the one box expected.
    if (script.getShown().size() > 1)
    {
        for (const auto& box : script.getShown())
            std::printf("box shown: %s: %s\n", box.title.toRawUTF8(), box.message.toRawUTF8());
        return false;
    }
    return true;
}
} // namespace

// Exits with 0 when both goals are met and with 1 when a round fails or a goal is missed; the
// printed text tells the two apart. The pace variable is set without overwriting, so a value
// already in the environment wins.
int main(int argc, char** argv)
{
    // Units made by this process run at the full-speed pace, as the end-to-end tests run them.
    setenv(sim::LinkSettings::paceVariable, "1000", 0);
    juce::ScopedJuceInitialiser_GUI juce;
    bench::ignoreXErrors();
    // Text that is not a number reads as 0 and is raised to 1, so at least one round runs.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    remote::initializeModule();
    calvoramodel::initializeModule();
    common::ScopedServiceScope services;
    sim::BusScope bus;
    const auto resources =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getSiblingFile("resources");
    common::ResourceStore::getInstance().setSource(resources.getFullPathName());
    common::DefaultUserMessageLibrary texts;
    if (texts.initResources(
            common::URIInfo(juce::URL(resources.getChildFile("config/usermessages.xml")).toString(false))))
        common::ServiceRegistry::getInstance().registerService<common::UserMessageLibrary>(
            common::UserMessageLibrary::serviceName, &texts, false);

    // The name is not in use yet, so the recursive delete at the end removes only what this run
    // created.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("userir", "");
    folder.createDirectory();
    std::vector<Figures> all;
    bool ok = true;
    for (int run = 0; run < runs && ok; ++run)
    {
        const auto file = folder.getChildFile("Noise Decay " + juce::String(run + 1) + ".wav");
        Figures figures;
        // The round is skipped if its file could not be written. Each round has its own noise seed
        // and serial, such as UIRBNCH0 and then UIRBNCH1, and the first failure ends the loop.
        ok = writeNoiseDecay(file, (unsigned) run + 7) && round("UIRBNCH" + std::to_string(run), file, figures);
        all.push_back(figures);
    }
    folder.deleteRecursively();
    if (!ok)
        return 1;

    double worstStall = 0;
    bool allCached = true;
    std::printf("User-IR handler on a type-7 unit at the full-speed pace (%d runs)\n", runs);
    for (size_t i = 0; i < all.size(); ++i)
    {
        const auto& f = all[i];
        std::printf("  run %zu: preview of a 192 kHz file (%d frames) %.1f ms, longest stall %.1f ms; "
                    "waveform of %d samples cold %.1f ms, again %.3f ms (%s)\n",
                    i + 1, previewFrames, f.previewMs, f.stallMs, bankSamples, f.coldMs, f.cachedMs,
                    f.cachedBeforeReturn ? "answered before the call returned"
                                         : "NOT answered before the call returned");
        worstStall = std::max(worstStall, f.stallMs);
        allCached = allCached && f.cachedBeforeReturn;
    }
    // Both goals are judged over all rounds: one stall of 100 ms or more, or one late answer,
    // misses them however good the other rounds were.
    const bool met = worstStall < 100.0 && allCached;
    std::printf("Goals: stall under 100 ms (worst %.1f ms), cached request answered before the call returns (%s): %s\n",
                worstStall, allCached ? "yes" : "no", met ? "met" : "missed");
    return met ? 0 : 1;
}

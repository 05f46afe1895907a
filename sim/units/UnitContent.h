#pragma once

#include "units/Report.h"
#include "units/SimulatedUnit.h"
#include "units/UnitDescription.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim
{
// One preset as a unit stores it: the kind byte of its name reports (0 speaker simulation,
// 1 arcade, 2 user IR), its name, its two speaker names (UTF-8, any length the continuation
// reports of the firmware can carry) and its parameter values by wire index.
struct StoredPreset
{
    int kindByte = 0;
    std::string name = "USER";
    std::array<std::string, 2> speakerNames;
    std::vector<int> parameters;
};

// What a simulated unit holds: its parameter and setup values (as many as the unit type has),
// its preset slots, the star preset (the current, edited one) and the paths of the current
// preset's speakers. install() puts the handlers of the queries that read it into a unit's
// handler table:
//
//     auto content = sim::UnitContent::create(unit->description());
//     content->install(*unit);
//
// [4, 10] parameters, [4, 11] setup values, [4, 9] preset names (the stored presets, then the
// star preset at its position), [4, 107, position] one preset in full, [4, 51] and [4, 52]
// the speaker paths. Thread-safe.
class UnitContent : public std::enable_shared_from_this<UnitContent>
{
public:
    static std::shared_ptr<UnitContent> create(const UnitDescription& description);

    // The unit type's numbers: 51 parameters; 18 setup values on types 3 and 4, 12 on type 7,
    // 6 on the partner unit, 11 and 9 on the embedded sub-types 3 and the others, none on the
    // types the editor does not work with; the star preset at 128 (3 on the partner unit).
    static int parameterCountOf(int type);
    static int setupCountOf(int type, int subType);
    static int starPositionOf(int type);

    explicit UnitContent(const UnitDescription& description);

    // Puts the query handlers into the unit's table (replacing earlier ones); they keep the
    // content alive. The content must be held by a shared pointer (create).
    void install(SimulatedUnit& unit);

    int parameterCount() const;
    int setupCount() const;
    // The star preset's position; the stored presets are the slots 0 to starPosition - 1.
    int starPosition() const;
    // The position of the last report of a preset-name listing: the star position, one
    // earlier before firmware 4 (whose listing has one stored preset less).
    int lastListedPosition() const;

    int parameter(int wireIndex) const;
    void setParameter(int wireIndex, int value);
    int setup(int wireIndex) const;
    void setSetup(int wireIndex, int value);

    StoredPreset preset(int position) const;
    // Position starPosition() is the star preset. False for a position the unit does not have.
    bool setPreset(int position, StoredPreset preset);
    std::string speakerPath(int speaker) const;
    void setSpeakerPath(int speaker, const std::string& path);

    // Reports the unit slips in after every report of an answer but the last, as a unit that
    // streams its meters does; none by default.
    void setInterleavedReports(std::vector<Report> reports);

    // The answers the handlers give, for tests that check them or send them on their own.
    std::vector<Report> parameterAnswers() const;
    std::vector<Report> setupAnswers() const;
    std::vector<Report> presetNameAnswers() const;
    std::vector<Report> presetAnswers(int position) const;
    std::vector<Report> speakerPathAnswers(int speaker) const;

private:
    // Sends the reports with the interleaved ones between them.
    void send(SimulatedUnit& unit, const std::vector<Report>& reports, int speakerNameAcknowledgements = 2) const;
    bool hasPosition(int position) const;
    const StoredPreset& presetLocked(int position) const;

    const UnitDescription description;
    mutable std::mutex mutex;
    std::vector<int> parameters;
    std::vector<int> setups;
    std::vector<StoredPreset> slots;
    StoredPreset star;
    std::array<std::string, 2> speakerPaths;
    std::vector<Report> interleaved;
};
} // namespace sim

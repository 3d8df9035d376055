#pragma once
// QuickRunManager: the developer harness that drives automated drag runs of one computer-driven
// car down a test track, without race screens, and writes one log line per run. A test is a
// series of runs in which the harness varies one thing from run to run (the AI car's tuning, the
// rear wing, the primary clutch weights, the facility and its weather, the sun, the air and track
// conditions, a list of tune files, the frame rate, or a grid of traction and weather
// multipliers) and logs the tuning, the timed results (QuickRunResults) and the conditions.
//
// The whole test runs inside runTestSetup on the calling thread: the main loop does not tick
// meanwhile and the harness steps the world itself, on a forced-rate clock (maximum step
// 0.066 s) that stands in for the game clock until the test ends. The set-up is read from
// ".\Test.txt" whatever name the caller gives; logs go to Logs\RunLog.txt (Logs\AllFac.txt for
// the all-facility series).
//
// Failure: a set-up that cannot be read ends the test at once and writes nothing. A set-up the
// harness cannot run (a series that needs a weather facility code without a valid one, a frame
// rate not above 0), and any error a service throws during the test, is noted in the run log
// and ends the test; the game clock, the simulator, the track and the logs are put back or
// released on every way out.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VykCollision {
class CollisionAnalyzer;
}
namespace VykResource {
class TrackDescriptor;
class TuningDescriptor;
}

namespace VykVORNX {

class VORNCar;
struct QuickRunLine;

class QuickRunManager {
public:
    // Where the test's track comes from: the game's track folder and scene by default; a test
    // gives its own.
    struct World {
        // The track descriptor of that display name with a reference for the caller, or null.
        std::function<VykResource::TrackDescriptor*(const std::string& displayName)> findTrack;
        // Creates the track singleton from the descriptor and builds what the runs need of it.
        std::function<void(VykResource::TrackDescriptor* descriptor)> buildTrack;
    };

    static constexpr const char* kSetupFile = ".\\Test.txt";
    static constexpr const char* kRunLog = "Logs\\RunLog.txt";
    static constexpr const char* kAllFacLog = ".\\Logs\\AllFac.txt";
    static constexpr const char* kTuningSituations = "Logs\\TuningSituationALLFAC.txt";
    static constexpr const char* kTestTune = "Logs\\TestTune.txt";
    static constexpr float kTestClockMaximumStep = 0.066f;  // s

    QuickRunManager();
    explicit QuickRunManager(World world);
    virtual ~QuickRunManager();
    QuickRunManager(const QuickRunManager&) = delete;
    QuickRunManager& operator=(const QuickRunManager&) = delete;

    // Runs one whole test; `name` is only noted in the run log (the set-up is .\Test.txt).
    void runTestSetup(std::string name);
    // The table of the crew chief's weather, traction and desired-power factors for every
    // facility and five sun fractions.
    void writeTuningSituations(std::string fileName, VORNCar* car, int raceClass);
    // The "trk" resource of the folder "Tracks\" whose display name is exactly `name`, with a
    // reference for the caller; null when none.
    static VykResource::TrackDescriptor* findTrackByDisplayName(const std::string& name);

    // The test tuning every test changes and carries over; null until a test reached a run.
    static VykResource::TuningDescriptor* getTestTuning();
    // Program end; tests.
    static void releaseTestTuning();

    const std::vector<std::string>& getTuneFiles() const { return _tuneFiles; }

private:
    struct Test;
    void _run(Test& test, const std::string& name);
    void _runOnce(Test& test, int outer, int k);
    // Sets the run's weather; the facility code the run's line logs.
    int _setRunWeather(Test& test, int outer, int k);
    // Changes the test tuning by the series kind and fills the line's tuning columns.
    void _tuneRun(Test& test, VORNCar& car, int k, VykResource::TuningDescriptor& tuning, QuickRunLine& line);

    World _world;
    std::vector<std::string> _tuneFiles;  // appended by each set-up read, never cleared
};

} // namespace VykVORNX

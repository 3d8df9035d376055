// The quick-run harness (quick_run_manager.h). Sections: the test's owned world (clock swap,
// simulator, track, logs) as one object whose destructor puts everything back; the weather of a
// run; the tuning of a run; one run; the series loop; the tuning-situation table.

#include "devtools/quick_run_manager.h"

#include "platform/fs/safe_output_stream.h"

#include "cardata/car_descriptor.h"
#include "cardata/tuning_descriptor.h"
#include "cardata/tuning_parameter.h"
#include "collision/collision_subsystem.h"
#include "collision/s2b_collision_analyzer.h"
#include "core/error.h"
#include "core/time/master_clock.h"
#include "devtools/game_clock_swap.h"
#include "devtools/quick_run_log.h"
#include "devtools/quick_run_results.h"
#include "devtools/quick_run_setup.h"
#include "dynamics/core/environmental_conditions.h"
#include "dynamics/motion/drag_race_car.h"
#include "dynamics/motion/drag_race_car_factory.h"
#include "dynamics/motion/vehicle_dynamics_simulator.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "files/resources/track_descriptor.h"
#include "files/xml.h"
#include "game/ai/ai_crew_chief.h"
#include "game/ai/ai_drag_car_driver.h"
#include "game/ai/ai_race_tuning.h"
#include "game/ai/ai_top_fuel_drag_car_driver.h"
#include "game/ai/vorn_car_view.h"
#include "game/car/vorn_car.h"
#include "game/race/ai_driver_factory.h"
#include "game/race/resource_list.h"
#include "game/race/track_placement.h"
#include "platform/fs/file_system.h"
#include "track/course.h"
#include "track/course_proximity_advisor.h"
#include "track/track.h"
#include "track/weather_manager.h"

#include <cmath>
#include <fstream>
#include <list>

namespace VykVORNX {

namespace {

using VykResource::TuningDescriptor;
using VykResource::TuningParameter;

// Surface-profile grip constants of the test track: start and mid scale, neutral and scale
// temperature (°F), response limit and gain.
constexpr float kGripStartScale = 0.861f;
constexpr float kGripScale = 0.861f;
constexpr float kGripNeutralTemperature = 100.0f;  // °F
constexpr float kGripScaleTemperature = 50.0f;     // °F
constexpr float kGripResponseLimit = 0.075f;
constexpr float kGripResponseGain = 5.0f;
// Switches the profile's lane-groove reduction off until the weather is next applied.
constexpr float kNoReductionScale = 99999.0f;
constexpr float kNoReductionFloor = 1.0f;
constexpr int kAllFacilities = 22;
constexpr int kRandomWeatherEvery = 8;  // runs
constexpr float kStandardAirTemperature = 70.0f;  // °F, replaced by the facility's standard
constexpr int kStandardSurface = 19;
constexpr float kSunHeatingPerFraction = 40.0f;  // °F of track heating in full sun

// The RAIL/FC parameter set in look-up order; the first 13 are logged in this order.
const char* const kRailParameters[] = {
    "clutchWeightsPrimary", "clutchWeightsSecondary", "clutchTiming", "staticSparkAdvance", "compressionRatio",
    "blowerOverdrive", "powerTiming", "tirePressureLR", "clutchValue1", "powerValue0", "powerValue1", "powerValue2",
    "rearWingAngleOfAttack", "powerTime1", "powerTime2", "powerTime3", "tirePressureRR", "clutchValue2",
};
constexpr int kRailParameterCount = 18;
constexpr int kRailLogged = 13;
constexpr int kTirePressureLR = 7;
constexpr int kTirePressureRR = 16;
const char* const kGearParameters[] = {
    "headGearRatio", "firstGearRatio", "secondGearRatio", "thirdGearRatio", "fourthGearRatio", "finalDriveRatio",
};

std::unique_ptr<TuningDescriptor>& testTuningSlot() {
    static std::unique_ptr<TuningDescriptor> tuning;
    return tuning;
}

std::string native(const std::string& windowsName) { return VykPlatform::toNativePath(windowsName); }

// Weather -----------------------------------------------------------------------------------

WeatherManager& weatherManager() { return *WeatherManager::getSingletonPtr(); }
VykTrack::EnvironmentalConditions& weather() { return *VykTrack::EnvironmentalConditions::getSingletonPtr(); }

void standardWeather(int facility, bool random) {
    weatherManager().setSessionWeather(facility, random, false, true, true, kStandardAirTemperature, 0.0f, 0.0f, 0.0f,
                                       kStandardSurface);
}

std::unique_ptr<BaseWeatherValue> fixed(float value) { return std::make_unique<BaseWeatherValue>(value); }

void fixedSources(float airC, float humidity, float sun, float correctedAltitude) {
    WeatherManager& manager = weatherManager();
    manager.setAirTemperatureSource(fixed(airC));
    manager.setHumiditySource(fixed(humidity));
    manager.setWindDirectionSource(fixed(0.0f));
    manager.setWindSpeedSource(fixed(0.0f));
    manager.setSunSource(fixed(sun));
    manager.setCorrectedAltitudeSource(fixed(correctedAltitude));
    manager.apply();
}

void fixedSun(float sun) {
    weatherManager().setSunSource(fixed(sun));
    weatherManager().apply();
}

// TF: the surface's temperature response at the weather's track temperature; WF: the inverse
// of the engine power correction. Both 1 without a surface profile.
void conditionFactors(float& traction, float& weatherFactor) {
    traction = 1.0f;
    weatherFactor = 1.0f;
    const VykTrack::TrackSurfaceProfile* profile = weather().getTrackProfile();
    if (profile == nullptr)
        return;
    traction = profile->evaluateTemperatureResponse(weather().trackTemperature) * profile->responseScale;
    weatherFactor = 1.0f / weather().powerCorrectionFactor;
}

// Open a log in the run folder's logs folder, made when missing (the time slips' folder, under
// any case); a log that cannot be opened leaves its stream failed and its lines are lost.
void openLog(VykPlatform::SafeOutputStream& out, const std::string& name) {
    VykPlatform::makeFoldersOf(name);
    out.open(native(name), "ab");
}

} // namespace

// The test's world: created in runTestSetup's order and released in reverse on every way out,
// the game clock last.
struct QuickRunManager::Test {
    Test() = default;
    ~Test() {
        runLog.close();
        allFacLog.close();
        simulator.reset();
        if (groundAnalyzerAdded)
            VykCollision::CollisionSubsystem::getSingletonPtr()->removeAnalyzer(analyzer.get());
        analyzer.reset();
        if (track != nullptr) {
            track->release();
            Track::destroySingleton();
        }
    }

    QuickRunSetup setup;
    GameClockSwap clock{kTestClockMaximumStep};
    std::unique_ptr<VykCollision::CollisionAnalyzer> analyzer;
    bool groundAnalyzerAdded = false;  // the analyzer answers the track's ground heights
    std::unique_ptr<VykDynamics::VehicleDynamicsSimulator> simulator;
    VykResource::TrackDescriptor* track = nullptr;
    VykPlatform::SafeOutputStream runLog;
    VykPlatform::SafeOutputStream allFacLog;
    int runsPerSeries = 0;  // T
    int outerCount = 0;     // B
    float continueFlag = 1.0f;
    int stdFacility = -1;
    int runs = 0;           // N, all series
    bool situationsWritten = false;
    float x = 0.0f;         // traction multiplier of PT_AI_OUT_OF_SIGHT
    float y = 0.0f;         // weather multiplier

    std::ostream& lineLog() { return setup.parametricType == PT_AI_CREWCHIEF_PSUN_ALLFAC ? allFacLog : runLog; }
};

QuickRunManager::QuickRunManager() : QuickRunManager(World{}) {}

QuickRunManager::QuickRunManager(World world) : _world(std::move(world)) {
    if (!_world.findTrack)
        _world.findTrack = &QuickRunManager::findTrackByDisplayName;
    if (!_world.buildTrack)
        _world.buildTrack = [](VykResource::TrackDescriptor* descriptor) {
            Track::createSingleton(descriptor)->loadScene();
        };
}

QuickRunManager::~QuickRunManager() = default;

TuningDescriptor* QuickRunManager::getTestTuning() { return testTuningSlot().get(); }
void QuickRunManager::releaseTestTuning() { testTuningSlot().reset(); }

VykResource::TrackDescriptor* QuickRunManager::findTrackByDisplayName(const std::string& name) {
    return ResourceList::acquireTrack(name, false);
}

namespace {

// The traffic the simulator's drafting reads while no race is installed: the run's car alone on
// the test track's first course.
class RunTraffic : public VykDynamics::DraftingTraffic {
public:
    explicit RunTraffic(VykDynamics::BaseCarInterface* car) : _car(car) {}
    void getCars(std::vector<VykDynamics::BaseCarInterface*>& cars) const override { cars = {_car}; }
    bool getCourseLength(float& length) const override {
        const Track* track = Track::getSingletonPtr();
        const VykTrack::Course* course = track != nullptr ? track->getFirstCourse() : nullptr;
        if (course == nullptr)
            return false;
        length = course->getTrackLength();
        return true;
    }

private:
    VykDynamics::BaseCarInterface* _car;
};

// Tuning ------------------------------------------------------------------------------------

struct RunTuning {
    TuningParameter* rail[kRailParameterCount] = {};
    bool looked = false;

    void lookUp(TuningDescriptor& tuning) {
        for (int i = 0; i < kRailParameterCount; ++i)
            rail[i] = tuning.getParameter(kRailParameters[i]);
        looked = true;
    }
    TuningParameter* get(const char* name) {
        for (int i = 0; i < kRailParameterCount; ++i)
            if (std::string(kRailParameters[i]) == name)
                return rail[i];
        return nullptr;
    }
};

// One step down, not below 0.
void stepDown(TuningParameter* parameter) {
    if (parameter != nullptr)
        parameter->setStep(std::max(parameter->getStep() - 1, 0));
}

// Reads the tune file's TUNE element into the tuning: each child's name is a parameter and its
// text a step index; names the tuning does not have are skipped.
void loadTuneFile(const std::string& name, TuningDescriptor& tuning) {
    VykFile::Xml document;
    if (!isPlainTuneFileName(name) || !document.loadFile(".\\userdata\\tune\\" + name, false))
        return;
    document.setCurrent(0, 0, 0);
    if (!document.findSibling("TUNE"))
        return;
    const int tune = document.getCurrentIndex();
    int start = 0, end = 0;
    if (!document.elementOffsets(start, end))
        return;
    const std::string& text = document.getText();
    const std::size_t last = std::min(text.size(), static_cast<std::size_t>(end) + 1);
    const std::vector<std::string> names = tuneElementNames(text.substr(static_cast<std::size_t>(start), last - static_cast<std::size_t>(start)));
    document.setCurrent(0, tune, 0);
    for (const std::string& child : names) {
        if (!document.findChild(child.c_str()))
            break;
        TuningParameter* parameter = tuning.getParameter(child);
        const std::string value = document.textAt(document.getChildIndex(), "");
        char* after = nullptr;
        const long step = std::strtol(value.c_str(), &after, 10);
        // A step that is no decimal number, or no index at all, leaves the parameter alone.
        if (parameter != nullptr && after != value.c_str() && step >= 0 && step < 100000)
            parameter->setStep(static_cast<int>(step));
    }
}
} // namespace

void QuickRunManager::runTestSetup(std::string name) {
    Test test;
    QuickRunSetup& setup = test.setup;

    // Set-up: nothing else happens when it cannot be read.
    VykFile::Xml document;
    if (!document.loadFile(kSetupFile, false) || !document.hasRootElement())
        return;
    setup.read(document);
    _tuneFiles.insert(_tuneFiles.end(), setup.tuneFiles.begin(), setup.tuneFiles.end());
    setup.tuneFiles = _tuneFiles;

    openLog(test.runLog, kRunLog);
    try {
        _run(test, name);
    } catch (const VykError::Error& error) {
        writeNote(test.runLog, "Test stopped: " + error.getDescription());
    } catch (const std::exception& error) {
        writeNote(test.runLog, std::string("Test stopped: ") + error.what());
    }
}

void QuickRunManager::_run(Test& test, const std::string& name) {
    QuickRunSetup& setup = test.setup;
    const ParametricType kind = setup.parametricType;
    writeNote(test.runLog, std::string("Quick-run set-up ") + kSetupFile + " (asked for " + name + ")");
    for (const std::string& refused : setup.refusedTuneFiles)
        writeNote(test.runLog, "Tune file refused, not a plain file name: " + refused);
    if (const std::string problem = setup.check(); !problem.empty()) {
        writeNote(test.runLog, "Quick-run set-up refused: " + problem);
        return;
    }

    // World: vehicle factory, simulator on the test clock, collision analyzer, track, surface.
    if (VykDynamics::VehicleFactory::getInstance() == nullptr)
        VykDynamics::VehicleFactory::select(VykDynamics::DragRaceCarFactory::kKind);
    test.simulator = std::make_unique<VykDynamics::VehicleDynamicsSimulator>(test.clock.get());
    test.simulator->start();
    test.analyzer.reset(VykCollision::createS2BCollisionAnalyzer());
    Track::destroySingleton();
    test.track = _world.findTrack(setup.venueName());
    if (test.track == nullptr)
        throw VykError::Error("No track named " + setup.venueName(), "QuickRunManager", "runTestSetup");
    _world.buildTrack(test.track);
    VykTrack::EnvironmentalConditions& conditions = weather();
    if (conditions.getTrackProfile() == nullptr)
        conditions.setTrackProfile(std::make_unique<VykTrack::TrackSurfaceProfile>());
    VykTrack::TrackSurfaceProfile& profile = *conditions.getTrackProfile();
    profile.setForSurfaceType(setup.facilityIndex, setup.trackTemp, kGripStartScale, kGripScale,
                              kGripNeutralTemperature, kGripScaleTemperature, kGripResponseLimit, kGripResponseGain);
    conditions.trackTemperature = setup.trackTemp;
    profile.trackTemperature = setup.trackTemp;
    profile.laneGrooveScale = kNoReductionScale;
    profile.minLateralFactor = kNoReductionFloor;
    if (auto* s2b = dynamic_cast<VykCollision::S2BCollisionAnalyzer*>(test.analyzer.get())) {
        Track* track = Track::getSingletonPtr();
        if (track != nullptr && track->getTrackNode())
            s2b->setStaticScene(track->getTrackNode().Get());
    }
    test.simulator->setCollisionAnalyzer(test.analyzer.get());
    // The run's car is put on the track's starting grid and its driver follows the drive paths:
    // both come from the course model, which a track loaded from its descriptor has yet to build
    // (as the race's loading does after the scene), its ground heights taken from the track's
    // scene through the collision subsystem.
    if (Track* track = Track::getSingletonPtr(); track != nullptr && !track->hasStartingGrid()) {
        VykCollision::CollisionSubsystem* collision = VykCollision::CollisionSubsystem::getSingletonPtr();
        if (collision->getFirstAnalyzer() == nullptr) {
            collision->addAnalyzer(test.analyzer.get());
            test.groundAnalyzerAdded = true;
        }
        if (!track->buildCourseModel())
            throw VykError::Error("The test track has no course", "QuickRunManager", "runTestSetup");
        try {
            track->buildDrivePaths();
        } catch (const VykError::Error&) {
            // A track without usable drive paths is run on its course alone, as a race is.
        }
    }

    // Run log header and the test timer.
    writeRunLogHeader(test.runLog, setup);
    const double started = VykTime::MasterClock::getSingletonPtr()->getSeconds();

    // Series counts.
    int outer = 1;
    int runs = 1;
    switch (kind) {
    case PT_AI_DETUNING:
    case PT_REAR_WING:
    case PT_CWP:
    case PT_FACILITY_WEATHER_RANDOM:
    case PT_AI_CREWCHIEF:
    case PT_AI_CREWCHIEF_PSUN: runs = setup.maxRuns; break;
    case PT_FACILITY_STD_WEATHER: runs = kAllFacilities; break;
    case PT_AI_CREWCHIEF_PSUN_ALLFAC:
        outer = kAllFacilities;
        runs = setup.maxRuns;
        break;
    case PT_AI_OUT_OF_SIGHT:
        outer = setup.rangeX.num;
        runs = setup.rangeY.num;
        break;
    case PT_LOAD_TUNES: runs = static_cast<int>(setup.tuneFiles.size()); break;
    case PT_FPS_PARAMETRIC: runs = setup.rangeFPS.num; break;
    default: break;
    }
    test.outerCount = outer;
    if (kind == PT_AI_CREWCHIEF_PSUN_ALLFAC)
        test.runLog.close();

    // The series.
    for (int m = 0; m < test.outerCount; ++m) {
        test.runsPerSeries = runs;
        test.x = setup.rangeX.interpolate(m);
        test.stdFacility = -1;
        if (kind == PT_AI_CREWCHIEF_PSUN_ALLFAC) {
            openLog(test.allFacLog, kAllFacLog);
            if (m == 0)
                writeAllFacHeader(test.allFacLog, test.runsPerSeries);
        }
        if (test.runsPerSeries > 0) {
            for (int k = 1;; ++k) {
                if (k > 1 && test.continueFlag < 1.0f)
                    break;
                test.y = setup.rangeY.interpolate(k - 1);
                if (kind == PT_FPS_PARAMETRIC)
                    setup.fps = setup.rangeFPS.interpolate(k - 1);
                if (kind == PT_FACILITY_STD_WEATHER && test.stdFacility + 1 >= kAllFacilities)
                    break;
                _runOnce(test, m, k);
                ++test.runs;
                if (k >= test.runsPerSeries)
                    break;
            }
        }
        if (kind == PT_AI_CREWCHIEF_PSUN_ALLFAC)
            test.allFacLog.close();
    }

    // Footer.
    test.simulator.reset();
    const double duration = VykTime::MasterClock::getSingletonPtr()->getSeconds() - started;
    if (duration > 0.0 && test.runs > 0) {
        if (kind == PT_AI_CREWCHIEF_PSUN_ALLFAC) {
            openLog(test.runLog, kRunLog);
            writeAllFacFooterLine(test.runLog, test.runsPerSeries);
        }
        writeRunLogFooter(test.runLog, duration, test.runs);
    }
}

void QuickRunManager::_runOnce(Test& test, int outer, int k) {
    QuickRunSetup& setup = test.setup;
    const ParametricType kind = setup.parametricType;
    const QuickRunCategory& category = setup.category();

    // Weather of the run.
    const int facilityCode = _setRunWeather(test, outer, k);

    // The run's car, released in reverse on every way out of the run.
    VykResource::ResourceSubsystem* registry = VykResource::ResourceSubsystem::getSingletonPtr();
    VykResource::Resource* resource = registry != nullptr ? registry->acquire(category.carFile) : nullptr;
    auto* carFile = dynamic_cast<VykResource::CarDescriptor*>(resource);
    if (carFile == nullptr) {
        if (resource != nullptr)
            resource->release();
        throw VykError::Error(std::string("Unable to load car file ") + category.carFile, "QuickRunManager",
                              "runTestSetup");
    }
    struct RunObjects {
        VykDynamics::VehicleDynamicsSimulator* simulator = nullptr;
        VykResource::CarDescriptor* carFile = nullptr;
        std::unique_ptr<VykResource::TunableCarDescriptor> descriptor;
        std::unique_ptr<VORNCar> car;
        CarRaceSignals signals;
        std::unique_ptr<VykTrack::CarDriver> driver;
        bool added = false;
        bool ownAdvisor = false;
        std::unique_ptr<RunTraffic> traffic;
        ~RunObjects() {
            driver.reset();
            if (traffic != nullptr && VykDynamics::DraftingTraffic::getInstalled() == traffic.get())
                VykDynamics::DraftingTraffic::install(nullptr);
            if (ownAdvisor)
                VykTrack::ProximityAdvisor::destroySingleton();
            if (added)
                simulator->removeVehicle(car.get());
            car.reset();
            descriptor.reset();
            if (carFile != nullptr)
                carFile->release();
        }
    } run;
    run.simulator = test.simulator.get();
    run.carFile = carFile;
    run.descriptor = std::make_unique<VykResource::TunableCarDescriptor>(*carFile);
    run.car = std::make_unique<VORNCar>(run.descriptor.get(), std::string(), 0, nullptr);
    VORNCar& car = *run.car;
    car.setRecordingEnabled(false);
    car.setClock(test.clock.get());
    car.setTowVehicle(&car);
    std::unique_ptr<TuningDescriptor> carTuning =
        car.getTuning() != nullptr ? std::make_unique<TuningDescriptor>(*car.getTuning())
                                   : run.descriptor->makeTuningDescriptor();
    if (!testTuningSlot())
        testTuningSlot() = std::make_unique<TuningDescriptor>(*carTuning);
    TuningDescriptor& tuning = *testTuningSlot();

    // Tuning of the run: look-up, the series' change, the logged values, applied.
    QuickRunLine line;
    line.run = k;
    _tuneRun(test, car, k, tuning, line);
    car.applyTuning(&tuning);
    if (setup.writeTune != 0 && test.runsPerSeries == 1) {
        VykPlatform::SafeOutputStream out(native(kTestTune));
        tuning.dump(out);
        out << "\n";
    }

    // Driver, held staged until the timed run releases it.
    const std::int32_t model = run.descriptor->getCarData().suspensionSet.dynamicsModel;
    const bool topFuel = model == VykDynamics::DRNoSpringDampersCar::kDynamicsModel;
    run.signals.topFuel = topFuel;
    float hold = 0.0f;
    if (topFuel) {
        auto driver = std::make_unique<VykAi::AiTopFuelDragCarDriver>(
            "", "", "", 0, std::make_unique<VykAi::VornCarView>(&car, &run.signals), false, 1.0f, 1.0f);
        driver->forceState(VykAi::AiTopFuelDragCarDriver::StagedHold);
        hold = setup.stagedHoldDurTF;
        run.driver = std::move(driver);
    } else {
        auto driver = std::make_unique<VykAi::AiDragCarDriver>(
            "", "", "", 0, std::make_unique<VykAi::VornCarView>(&car, &run.signals), 1.0f, 1.0f);
        driver->forceState(VykAi::AiDragCarDriver::StagedHold);
        hold = setup.stagedHoldDurPSC;
        run.driver = std::move(driver);
    }
    if (car.getInputDevice() != nullptr)
        car.getInputDevice()->clearValues();
    // The driver keeps its lane by the cars around it: on the test strip, its own car alone.
    if (!VykTrack::ProximityAdvisor::exists()) {
        VykTrack::CourseProximityAdvisor::createSingleton({&car});
        run.ownAdvisor = true;
    }
    if (VykDynamics::DraftingTraffic::getInstalled() == nullptr) {
        run.traffic = std::make_unique<RunTraffic>(&car);
        VykDynamics::DraftingTraffic::install(run.traffic.get());
    }

    // The car on the strip and the timed run.
    test.simulator->addVehicle(&car, model, true, VykDynamics::DragRaceCarFactory::kFullMotion, false, false);
    run.added = true;
    if (setup.oneTimeWrittenTuningSituations != 0 && !test.situationsWritten) {
        writeTuningSituations(kTuningSituations, &car, 0);
        test.situationsWritten = true;
    }
    test.simulator->setMotionMode(&car, 0);
    car.resetToIgnition();
    // Without a placement of the track's own, the car stands on the starting grid's first place: in
    // its lane behind the line, where the staged driver expects it (elsewhere it would take the car
    // for one leaving its lane and never open the throttle).
    if (!VORNCar::trackPlacement())
        placeOnStartingGrid(car, 1);
    test.simulator->resetVehicle(&car);
    // The clutch is made ready for the staged launch (the top-fuel sequence at the line, the
    // pro-stock one staged), wherever the ignition spot put the car.
    test.simulator->clutchRequest(&car);
    const QuickRunResults results(test.clock.get(), test.simulator.get(), &car, run.driver.get(),
                                  category.lineOffsetInches, category.halfRollout, 0.0f, topFuel, hold,
                                  setup.runLength(), setup.fps);

    // The log line.
    line.reactionTime = results.getReactionTime();
    line.time60 = results.getTime60();
    line.elapsedTime = results.getElapsedTime();
    line.trapSpeed = results.getTrapSpeed();
    line.deadCylinders = results.getDeadCylinders();
    line.tdet = results.getTdet();
    line.rpm = results.getRpm();
    line.trackTemp = weather().trackTemperature;
    line.facilityCode = facilityCode;
    conditionFactors(line.tractionFactor, line.weatherFactor);
    line.fps = setup.fps;
    if (kind == PT_AI_OUT_OF_SIGHT)
        writeOutOfSightLine(test.runLog, line);
    else
        writeRunLine(test.lineLog(), line);
}

int QuickRunManager::_setRunWeather(Test& test, int outer, int k) {
    QuickRunSetup& setup = test.setup;
    const ParametricType kind = setup.parametricType;
    int facilityCode = setup.facilityWeatherID;
    switch (kind) {
    case PT_NONE:
    case PT_AI_DETUNING:
    case PT_REAR_WING:
    case PT_CWP:
    case PT_AI_CREWCHIEF: standardWeather(std::max(setup.facilityWeatherID, 0), false); break;
    case PT_FACILITY_STD_WEATHER:
        facilityCode = ++test.stdFacility;
        standardWeather(facilityCode, false);
        break;
    case PT_FACILITY_WEATHER_RANDOM:
        if (k % kRandomWeatherEvery == 0)
            standardWeather(setup.facilityWeatherID, true);
        break;
    case PT_AI_CREWCHIEF_PSUN:
    case PT_AI_CREWCHIEF_PSUN_ALLFAC:
        if (kind == PT_AI_CREWCHIEF_PSUN_ALLFAC)
            facilityCode = outer;
        if (k == 1)
            standardWeather(facilityCode, false);
        fixedSun(sunFractionOfRun(k, test.runsPerSeries));
        break;
    case PT_AI_TUNE_CONDITION:
    case PT_LOAD_TUNES:
    case PT_FPS_PARAMETRIC: {
        standardWeather(setup.facilityWeatherID, false);
        const float sun = std::clamp((setup.trackTemp - setup.airTemp) / weatherManager().sunHeating, 0.0f, 1.0f);
        fixedSources((setup.airTemp - 32.0f) * 0.5555556f, setup.relHumid, sun, setup.corrAlt);
        break;
    }
    case PT_AI_OUT_OF_SIGHT: {
        float airC = 0.0f, humidity = 0.0f, altitude = 0.0f, sun = 0.0f;
        weather().setFromResponses(test.x, test.y, airC, humidity, altitude, sun);
        setup.airTemp = airC;
        setup.relHumid = humidity;
        setup.corrAlt = altitude;
        weather().trackTemperature = kSunHeatingPerFraction * sun + airC * 1.8f + 32.0f;
        fixedSources(airC, humidity, sun, altitude);
        break;
    }
    }

    return facilityCode;
}

void QuickRunManager::_tuneRun(Test& test, VORNCar& car, int k, TuningDescriptor& tuning, QuickRunLine& line) {
    QuickRunSetup& setup = test.setup;
    const ParametricType kind = setup.parametricType;
    const QuickRunCategory& category = setup.category();
    const bool rail = !category.logsGearRatios;
    RunTuning parameters;
    if (rail && kind != PT_FACILITY_STD_WEATHER && kind != PT_FACILITY_WEATHER_RANDOM && kind != PT_AI_CREWCHIEF)
        parameters.lookUp(tuning);
    switch (kind) {
    case PT_AI_DETUNING:
        if (test.runsPerSeries >= 2) {
            stepDown(parameters.get("compressionRatio"));
            stepDown(parameters.get("blowerOverdrive"));
            const TuningParameter* compression = parameters.get("compressionRatio");
            test.continueFlag = compression != nullptr ? static_cast<float>(compression->getStep()) : 0.0f;
        }
        break;
    case PT_REAR_WING:
    case PT_CWP: {
        TuningParameter* walked = parameters.get(kind == PT_REAR_WING ? "rearWingAngleOfAttack" : "clutchWeightsPrimary");
        if (walked == nullptr) {
            // The car has no such parameter: one run, nothing to walk.
            test.continueFlag = 0.0f;
            break;
        }
        test.runsPerSeries = walked->getSteps();
        walked->setStep(k == 1 ? 0 : walked->getStep() + 1);
        if (k >= test.runsPerSeries)
            test.continueFlag = 0.0f;
        break;
    }
    case PT_FACILITY_STD_WEATHER:
    case PT_FACILITY_WEATHER_RANDOM:
    case PT_AI_CREWCHIEF:
    case PT_AI_CREWCHIEF_PSUN:
    case PT_AI_CREWCHIEF_PSUN_ALLFAC:
    case PT_AI_TUNE_CONDITION:
    case PT_AI_OUT_OF_SIGHT: {
        VykAi::AiCrewChief chief(setup.crewChiefEfficiency, setup.crewChiefTireSmokeFraction);
        if (setup.perfectAITune != 0)
            chief.setRandomise(false);
        std::unique_ptr<TuningDescriptor> built(chief.buildTuning(&car, category.raceClass, false));
        if (built != nullptr)
            tuning = *built;
        if (rail)
            parameters.lookUp(tuning);
        break;
    }
    case PT_LOAD_TUNES:
    case PT_FPS_PARAMETRIC: {
        const std::size_t entry = kind == PT_LOAD_TUNES ? static_cast<std::size_t>(k - 1) : 0;
        // A series with fewer tune files than it reads races the tuning it has.
        if (entry < setup.tuneFiles.size())
            loadTuneFile(setup.tuneFiles[entry], tuning);
        if (rail)
            parameters.lookUp(tuning);
        break;
    }
    case PT_NONE: test.continueFlag = 0.0f; break;
    }

    line.gearRatios = !rail;
    if (rail) {
        if (!parameters.looked)
            parameters.lookUp(tuning);
        float values[kRailParameterCount] = {};
        for (int i = 0; i < kRailParameterCount; ++i)
            values[i] = parameters.rail[i] != nullptr ? parameters.rail[i]->getLabelValue() : 0.0f;
        for (int i = 0; i < kRailParameterCount; ++i)
            if (parameters.rail[i] != nullptr)
                parameters.rail[i]->setValueInLabelUnits(i == kTirePressureRR ? values[kTirePressureLR] : values[i]);
        line.tuning.assign(values, values + kRailLogged);
    } else {
        for (const char* gear : kGearParameters) {
            const TuningParameter* parameter = tuning.getParameter(gear);
            line.tuning.push_back(parameter != nullptr ? parameter->getValue() : 0.0f);
        }
    }
}

void QuickRunManager::writeTuningSituations(std::string fileName, VORNCar* car, int raceClass) {
    static const float kSunFractions[] = {-0.25f, 0.0f, 0.25f, 0.5f, 0.75f};
    const auto round4 = [](float x) {
        return std::copysign(std::floor(std::fabs(x) * 10000.0f + 0.5f) / 10000.0f, x);
    };
    VykPlatform::SafeOutputStream out(native(fileName));
    out.imbue(std::locale::classic());
    out << "# facID 5xWeatherFac,5xTractionFac,5xDesiredPowerFac\n";
    VykAi::AiCrewChief chief(1.0f, 0.08f);
    chief.setRandomise(false);
    VykAi::AiRaceTuning& raceTuning = VykAi::getRaceTuning();
    for (int facility = 0; facility < kAllFacilities; ++facility) {
        out << facility << " ";
        for (float sun : kSunFractions) {
            standardWeather(facility, false);
            fixedSun(sun);
            std::unique_ptr<TuningDescriptor> built(raceTuning.buildTuning(
                car, chief.getEfficiency(), chief.getMistakeChance(), raceClass, false, raceTuning.getChiefWeight(), false));
            out << round4(raceTuning.getWeatherFactor()) << " " << round4(raceTuning.getTractionFactor()) << " "
                << round4(raceTuning.getDesiredPowerFactor()) << " ";
        }
        out << "\n";
    }
}

} // namespace VykVORNX

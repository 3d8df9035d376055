#pragma once
// The engine-sound synthesizer driver: the game's side of our synthesizer (platform/synth).
//
// A lazily created singleton that starts the synthesizer, loads the palettes "Dragster.dla",
// "ProStock.dla" and "Parachute.dla", creates one instance per car slot (slot 0 the local player,
// slot 1 the other car, slot 2 the synthesizer's silent default instance), assigns "Dragster" to
// part 0, "parachute" to part 1 and "ProStock" to part 2, caches the indices of the controllers
// it drives, reads the tuning file zuruzevi.ini into them and keeps the volumes. Every tick each
// car hands its engine state to updateDragster or GameToZuruzeviCallProStock, which send
// controller values by cached index, place the instance in 3D, follow the game's pause and, for
// the pro stock, keep the control log "ZuruzeviControl.log" of implausible input.
//
// The plug-in folder and the palettes are found under the program's own folder (install folder),
// never through the working folder or the library search path. Library failures are written to
// the standard output as "<operation>; Error == <code name>" and never thrown. Main thread only.

#include "engine/scene/qm_point3.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

namespace VykPlatform::Synth {
class SynthLibrary;
}

namespace VykSound {

struct DragsterTuning {
    float idleVolume, idleQuality, rpmT60Down, volumetricLevel, burnoutLevel;
    float res1Freq, res1Gain, res2Freq, res2Gain;
    float chuteVolume, chuteIntensity, chuteDuration, chuteCanvasVolume;
    float burnoutDuration, burninDuration, pumpDuration, pumpRpm, whrrDelay, whrrDuration, endRunDelay;  // s, rpm
};

struct ProStockTuning {
    float loadLvl, damage, killEngine, cameraIntExt, cameraHeight, bassBoostOnOff, bassBoostLevel, bassBoostFreq;
    float engineVoiceFreq1, engineVoiceFreq2, engineVoiceVolume, engineVoiceQuality, bassResTuning, bassResVolume;
    float turbulenceSelect, turbulenceVolume, transmisionOnOff, transmisionTuning, transmisionVolume, transmisionT60;
    float eightCylinders, rpmT60Up, rpmT60Down, loadAmt, headerLvl, revLimiterOnOff, revLimiterThreshold, buzzSawOnOff;
    float chuteVolume, chuteIntensity, chuteDuration, chuteCanvasVolume;
    float starterRpm, starterRpmTime, starterRpmHoldTime, starterIdleTime;
    float transmisionRpmBottom, transmisionRpmTop, transmisionRpmVolume, rpmNeedleJiggle, rpmNeedleJiggleFreq;
};

struct DragsterRunState {
    bool above20 = false;
    float pumpTime = 0.0f, burnoutTime = 0.0f, burninTime = 0.0f;  // s
    bool endRunArmed = false;
    float endRunTime = 0.0f;  // s
    bool endRunFired = false;
    bool whirring = false;
    float whirrTime = 0.0f;      // s
    float whirrStartRpm = 0.0f;  // rpm
};

struct ProStockRunState {
    bool above20 = false;
    float lastRevLimiter = 0.0f;  // rpm
};

class EngineSoundSynthesizer {
public:
    // Dragster part 0 and parachute part 1 controllers, in table order.
    enum DragsterController {
        kDVolume, kDThrottle, kDIdleVolume, kDIdleQuality, kDVolumetricLevel, kDBurnoutLevel, kDEndOfRun,
        kDEndOfRunRate, kDWhrrr, kDWrrrLevel, kDRpmT60Down, kDSecondFuelPump, kDragsterPart0Count
    };
    enum ChuteController {
        kCVolume, kCIntensity, kCEventDuration, kCPTrigger, kCTrigger, kCStop, kCEnvD, kCMaxEventCount, kCCanvasVolume,
        kChuteCount
    };
    enum ProStockController {
        kPVolume, kPRpm, kPThrottle, kPNumCylinders, kPFreq1, kPFreq2, kPGrungeLevel, kPTurbulenceVolume,
        kPTurbulenceSelect, kPStereoResTuning, kPFormantVolume, kPRpmT60Up, kPRpmT60Down, kPLoadIntensityScale,
        kPKillEngine, kPKillPistons, kPEnableAllPistons, kPDamage, kPXfadeLoopT60, kPXfadeLoopVolume,
        kPXfadeLoopFineTune, kPCameraHeight, kPBassBoostVolume, kPHeaderVolume, kPOnOffInternalView,
        kPOnOffXfadeLoop, kPOnOffBassBoost, kPBassBoostFreq, kPBuzzsaw, kPRevLimitEnable, kPRevLimitThreshold,
        kPBuzzQuality, kProStockPart2Count
    };

    static EngineSoundSynthesizer* getSingletonPtr();
    // The library the singleton drives (tests hand it a recording one); null gives back our own.
    static void setLibrary(VykPlatform::Synth::SynthLibrary* library);

    bool initialize(bool dragster);
    bool shutdown();
    std::int32_t findController(std::int32_t handle, std::int32_t part, const char* name);
    void setControllerByName(std::int32_t handle, std::int32_t part, const char* name, double value);
    void cacheControllers(int slot, bool dragster);
    bool loadTuning(int slot, bool dragster, bool truck);
    void resetEngineState(int slot, bool dragster);
    void resetChuteState(int slot, bool dragster);
    void prepareCar(int slot, bool dragster);
    void setPartVolume(int slot, float volume);
    void setMasterVolume(float volume);

    void updateDragster(float rpm, float speed, float dt, bool pump, bool burnout, bool endRun, bool engineOn,
                        bool chutesOn, int player, bool paused, float x, float y, float z, float vx, float vy, float vz);
    void GameToZuruzeviCallProStock(float rpm, float speed, float dt, float revLimiter, bool burnout, bool endRun,
                                    bool engineOn, bool chutesOn, int player, bool paused, float x, float y, float z,
                                    float vx, float vy, float vz);

    // Set-up, by the game: the window handle, the audio device, the camera and the folders.
    void setWindowHandle(void* handle) { _window = handle; }
    void setAudioDevice(void* device) { _audioDevice = device; }
    void setAbsolutePositions(bool absolute) { _absolutePositions = absolute; }
    bool getAbsolutePositions() const { return _absolutePositions; }
    // The active camera's world position, or false when there is none.
    void setCameraSource(std::function<bool(QmPoint3&)> source) { _camera = std::move(source); }
    // Where the plug-in and the palettes are; the program's Zuruzevi folder by default.
    void setInstallFolder(const std::string& folder) { _installFolder = folder; }
    // The tuning file; ".\Zuruzevi\zuruzevi.ini" by default.
    void setTuningFile(const std::string& path) { _tuningFile = path; }
    // The control log; "ZuruzeviControl.log" in the current folder by default.
    void setControlLogFile(const std::string& path);
    void closeControlLog();

    bool isInitialised() const { return _initialised; }
    bool isPaused() const { return _paused; }
    // The game's pause as the per-tick control takes it from its paused flag: both car instances
    // fall silent (and come back at the master level), for a pause during which no car is ticked.
    void setGamePaused(bool paused) { followPause(paused); }
    std::int32_t getMasterLevel() const { return s_masterLevel; }
    float getVolume() const { return _volume; }
    std::int32_t getInstance(int slot) const { return slot >= 0 && slot < 3 ? s_instances[slot] : 0; }
    const DragsterTuning& getDragsterTuning(int slot) const { return _dragsterTuning[slot]; }
    const ProStockTuning& getProStockTuning(int slot) const { return _proStockTuning[slot]; }
    const DragsterRunState& getDragsterState(int slot) const { return _dragsterState[slot]; }
    std::int32_t getDragsterIndex(int slot, int controller) const { return _dragsterTable[slot][controller]; }
    std::int32_t getProStockIndex(int slot, int controller) const { return _proStockTable[slot][controller]; }
    // The library's name of an error code, "Unknown Error" for others.
    static const char* errorName(std::int32_t code);

private:
    EngineSoundSynthesizer();

    VykPlatform::Synth::SynthLibrary& library();
    void report(const char* operation, std::int32_t code);
    void send(int slot, int part, std::int32_t index, double value);
    void sendDragster(int slot, int controller, double value);
    void sendChute(int slot, int controller, double value, bool proStockTable);
    void sendProStock(int slot, int controller, double value);
    void clearControllers(int slot);
    void tuneByName(std::int32_t handle, const char* name, double value);
    bool tuneFromText(int slot, bool dragster, bool truck);
    float readValue(const std::string& section, const char* key, const char* fallback);
    // Where a value read from the tuning file goes besides its field: nowhere (kept for the
    // per-tick control), a controller of the car's part or of the chute by cached index, or a
    // part-0 controller by name.
    enum class TuningSink { kKept, kDragster, kProStock, kDragsterChute, kProStockChute, kByName };
    template <class Tuning>
    struct TuningEntry {
        const char* key;
        const char* fallback;
        float Tuning::*field;
        TuningSink sink = TuningSink::kKept;
        int controller = 0;          // the sink's controller
        const char* name = nullptr;  // kByName: the controller's name
    };
    // Reads the table's values from the section in table order, each sent as soon as it is read.
    template <class Tuning>
    void tune(int slot, const std::string& section, Tuning& tuning, std::span<const TuningEntry<Tuning>> table);
    void place(int slot, float x, float y, float z, float vx, float vy, float vz);
    void followPause(bool paused);
    bool speedGate(bool& above20, float speed);
    void logProStock(float rpm, float speed, float dt, float revLimiter, bool burnout, bool endRun, bool engineOn,
                     bool chutesOn, int player, bool paused, float x, float y, float z, float vx, float vy, float vz);

    std::int32_t _startStatus = 0;
    bool _initialised = false;
    bool _partsAllocated = false;  // the last start made the instances and assigned their parts
    bool _dragster = true;
    bool _paused = false;
    bool _absolutePositions = true;
    float _volume = 0.0f;  // x 127
    std::int32_t _dragsterTable[3][static_cast<int>(kDragsterPart0Count) + static_cast<int>(kChuteCount)];
    std::int32_t _proStockTable[3][static_cast<int>(kProStockPart2Count) + static_cast<int>(kChuteCount)];
    bool _tablesFilled[3] = {false, false, false};
    DragsterTuning _dragsterTuning[3];
    ProStockTuning _proStockTuning[3];
    DragsterRunState _dragsterState[3];
    ProStockRunState _proStockState[3];

    void* _window = nullptr;
    void* _audioDevice = nullptr;
    std::function<bool(QmPoint3&)> _camera;
    std::string _installFolder;
    std::string _tuningFile;
    std::string _tuningText;  // the tuning file's contents as last read
    std::string _logPath = "ZuruzeviControl.log";
    std::FILE* _log = nullptr;
    bool _logStarted = false;  // the first open of the process truncates

    inline static std::int32_t s_instances[3] = {0, 0, 0};
    inline static std::int32_t s_masterLevel = 0;
    inline static int s_invalidCountdown = 0;
};

} // namespace VykSound

// The engine-sound synthesizer driver: set-up, tuning file and volumes.

#include "media/engine_sound_synthesizer.h"

#include "platform/audio/audio.h"
#include "platform/fs/file_system.h"
#include "platform/profile/private_profile.h"
#include "platform/synth/synth_core.h"
#include "platform/synth/synth_library.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace VykSound {

namespace Synth = VykPlatform::Synth;

namespace {

constexpr int kMuteFadeMs = 1000;  // ms: the longest shutdown waits for the mute to fade out

// The library in use, shared by the whole driver and not owned by it. Null until setLibrary or the
// first call of library() fills it.
Synth::SynthLibrary* g_library = nullptr;

// Controllers of part 0. cacheControllers stores the index of name i in table entry i and
// sendDragster reads that entry by its controller constant, so the order here must match the
// constants. The comparison is case-sensitive: "volume" here, "Volume" in the other two lists.
const char* const kDragsterNames[] = {"volume", "throttle", "idleVolume", "s4/idleQuality", "volumetricLevel",
                                      "burnoutLevel", "endOfRun", "s4/endOfRunRate", "whrrr", "wrrrLevel",
                                      "rpmT60Down", "secondFuelPump"};
// Controllers of part 1, the parachute. Both controller tables hold them, placed after the car's
// own entries.
const char* const kChuteNames[] = {"Volume", "intensity", "eventDuration", "pTrigger", "PP1/trigger",
                                   "PP1/stop", "PP1/env_D", "PP1/maxEventCount", "PP1/volume"};
// Controllers of part 2, the pro stock engine, in the order of the constants passed to
// sendProStock.
const char* const kProStockNames[] = {
    "Volume", "Rpm", "throttle", "s3/numCylinders", "subpatch4/subpatch3/freq1", "subpatch4/subpatch3/freq2",
    "s3/s/grungeLevel", "s3/s/turbulenceVolume", "s3/s/turbulenceSelect", "s3/s/sR/stereoResTuning",
    "s3/s/formantVolume", "rpmT60Up", "rpmT60Down", "loadIntensityScale", "s3/s/killEngine", "KillPistons",
    "EnableAllPistons", "Damage", "xfadeLoopT60", "xfadeLoopVolume", "xfadeLoopFineTune", "cameraHeight",
    "bassBoostVolumeEngine", "s3/s/headerVolume", "onOffInternalView", "onOffXfadeLoop", "onOffBassBoost",
    "bassBoostFreqEngine", "s3/s/buzzsaw", "s3/s/revLimitEnable", "s3/srevLimitThreshold", "s3/s/buzzQuality"};

// Indexed by slot: 0 and 1 are the players, 2 the default instance. The dragster values use the
// section name as it is; the pro stock values add " car" or " truck".
const char* const kSections[] = {"player1", "player2", "default"};

// A 256-character buffer of the text, zero-padded.
struct PathBuffer {
    char text[256] = {};
    // Copies at most 255 characters; longer text is cut. The last byte stays zero from the
    // initializer, so the text is terminated even then.
    explicit PathBuffer(const std::string& value) { std::strncpy(text, value.c_str(), sizeof text - 1); }
};

} // namespace

// Created on first use. As the object is never destroyed, no destructor runs at exit: the
// synthesizer and the log are closed through shutdown.
EngineSoundSynthesizer* EngineSoundSynthesizer::getSingletonPtr() {
    static EngineSoundSynthesizer* s_instance = new EngineSoundSynthesizer();  // never deleted
    return s_instance;
}

// Stores the pointer without taking ownership, so the library must outlive its use here. The
// handles in s_instances belong to the library that was current during initialize; replace it only
// while the driver is stopped.
void EngineSoundSynthesizer::setLibrary(Synth::SynthLibrary* library) { g_library = library; }

EngineSoundSynthesizer::EngineSoundSynthesizer() {
    std::memset(_dragsterTable, 0xFF, sizeof _dragsterTable);  // -1: not found
    std::memset(_proStockTable, 0xFF, sizeof _proStockTable);
    // Zeroed tuning is a state the per-tick control can run with: it tests its durations before
    // dividing by them.
    std::memset(_dragsterTuning, 0, sizeof _dragsterTuning);
    std::memset(_proStockTuning, 0, sizeof _proStockTuning);
    _installFolder = VykPlatform::Audio::programFolder() + "/Zuruzevi";
    // A relative path in Windows form; it is passed through toNativePath each time the file is
    // read.
    _tuningFile = ".\\Zuruzevi\\zuruzevi.ini";
}

// Falls back to the built-in SynthCore when no library was set, and keeps that choice for later
// calls.
Synth::SynthLibrary& EngineSoundSynthesizer::library() {
    if (g_library == nullptr)
        g_library = &Synth::SynthCore::instance();
    return *g_library;
}

// Turns a library error code into its name for report. The names stand in code order from -10000
// upwards, so a new one must go at its code's position and the range check must grow with the
// list.
const char* EngineSoundSynthesizer::errorName(std::int32_t code) {
    static const char* const kNames[] = {
        "SCErr_FirstError", "SCErr_SCAlreadyInitialized", "SCErr_SCNotInitialized", "SCErr_CouldntCreateObject",
        "SCErr_AudioInit", "SCErr_MIDIError", "SCErr_MemoryError", "SCErr_FileError", "SCErr_OutOfRange",
        "SCErr_FileNotFound", "SCErr_TemplateNotFound", "SCErr_ControllerNotFound", "SCErr_PaletteNotInitialized",
        "SCErr_ErrorsReadingDLAFileSeeLog", "SCErr_WarningsReadingDLAFileSeeLog",
        "SCErr_ErrorsAndWarningsReadingDLAFileSeeLog", "SCErr_PasswordIsNull", "SCErr_PartTableNotInitialized",
        "SCErr_PartNotAllocated", "SCErr_AlgorithmNotFound", "SCErr_PartOutOfRange", "SCErr_PartTypeUnknown",
        "SCErr_PresetMasterPatchNotFound", "SCErr_LogNotEnabled", "SCErr_LogEmpty", "SCErr_InvalidArgument"};
    if (code == -1)
        return "SCErr_GenericError";
    // The 26 codes from -10000 to -9975 map to entries 0 to 25: -9989 gives entry 11,
    // SCErr_ControllerNotFound.
    if (code >= -10000 && code <= -9975)
        return kNames[code + 10000];
    return "Unknown Error";
}

// Prints to standard output and flushes, so the message is visible even if the program stops soon
// after.
void EngineSoundSynthesizer::report(const char* operation, std::int32_t code) {
    std::printf("%s; Error == %s\n", operation, errorName(code));
    std::fflush(stdout);
}

// ---- controllers

std::int32_t EngineSoundSynthesizer::findController(std::int32_t handle, std::int32_t part, const char* name) {
    Synth::PartInfo info;
    // Finds a controller by asking the library for each one in turn and comparing names. The first
    // match wins; -1 means that the part could not be queried or has no such name. The cached
    // tables exist to avoid this scan on every tick.
    const std::int32_t result = library().getPartInfo(handle, part, &info);
    if (result < 0) {
        report("SCGetPartControllerInfo", result);
        return -1;
    }
    for (std::int32_t index = 0; index < info.controllerCount; ++index) {
        Synth::ControllerInfo controller;
        const std::int32_t got = library().getPartControllerInfo(handle, part, index, &controller);
        if (got < 0) {
            report("SCGetPartControllerInfo", got);
            // One unreadable controller is reported and passed over, so it does not hide the ones
            // after it.
            continue;
        }
        // strcmp needs a terminated string; this guarantees one even if the name fills its whole
        // array.
        controller.name[sizeof controller.name - 1] = '\0';
        if (std::strcmp(controller.name, name) == 0)
            return index;
    }
    return -1;
}

// Scans the part's controllers on each call, so it suits set-up and shutdown and not the per-tick
// path. An unknown name is ignored silently, while a rejected value is reported, unlike in send.
void EngineSoundSynthesizer::setControllerByName(std::int32_t handle, std::int32_t part, const char* name, double value) {
    const std::int32_t index = findController(handle, part, name);
    if (index < 0)
        return;
    const std::int32_t result = library().setPartControllerValue(handle, part, index, value);
    if (result < 0)
        report("SCSetPartControllerValue", result);
}

// Looks up the controllers of both car types whatever the flag says, so the slot can change
// between them without a new lookup. The parts must already have their algorithms. initialize
// calls this for slots 0 and 1; the default slot is then reached by name.
void EngineSoundSynthesizer::cacheControllers(int slot, bool dragster) {
    _dragster = dragster;
    if (slot < 0 || slot > 2)
        return;
    const std::int32_t handle = s_instances[slot];
    for (int i = 0; i < kDragsterPart0Count; ++i)
        _dragsterTable[slot][i] = findController(handle, 0, kDragsterNames[i]);
    for (int i = 0; i < kChuteCount; ++i)
        _dragsterTable[slot][kDragsterPart0Count + i] = findController(handle, 1, kChuteNames[i]);
    for (int i = 0; i < kProStockPart2Count; ++i)
        _proStockTable[slot][i] = findController(handle, 2, kProStockNames[i]);
    // The parachute indices are stored a second time, so that each car type's table is complete on
    // its own.
    for (int i = 0; i < kChuteCount; ++i)
        _proStockTable[slot][kProStockPart2Count + i] = findController(handle, 1, kChuteNames[i]);
    // Set after the lookups, as this flag is what lets send use the slot.
    _tablesFilled[slot] = true;
}

// Puts the slot back to its unfilled state. Clearing the flag stops send; the -1 entries just make
// sure that no index from an earlier start remains.
void EngineSoundSynthesizer::clearControllers(int slot) {
    if (slot < 0 || slot > 2)
        return;
    std::fill(std::begin(_dragsterTable[slot]), std::end(_dragsterTable[slot]), -1);
    std::fill(std::begin(_proStockTable[slot]), std::end(_proStockTable[slot]), -1);
    _tablesFilled[slot] = false;
}

// Sends by cached index; a slot whose tables were never filled sends nothing rather than
// hitting whatever controller an unset index would name.
void EngineSoundSynthesizer::send(int slot, int part, std::int32_t index, double value) {
    if (slot < 0 || slot > 2 || !_tablesFilled[slot])
        return;
    library().setPartControllerValue(s_instances[slot], part, index, value);  // a rejection is ignored
}

// Sends to part 0. The slot is checked here as well as in send because the table is indexed before
// send runs. The controller is not checked and must be one of the part 0 constants.
void EngineSoundSynthesizer::sendDragster(int slot, int controller, double value) {
    if (slot >= 0 && slot <= 2)
        send(slot, 0, _dragsterTable[slot][controller], value);
}

void EngineSoundSynthesizer::sendChute(int slot, int controller, double value, bool proStockTable) {
    if (slot < 0 || slot > 2)
        return;
    // The parachute entries follow the car's own, hence the offset. Either table leads to the same
    // part 1; the flag only chooses where the index is read from.
    const std::int32_t index = proStockTable ? _proStockTable[slot][kProStockPart2Count + controller]
                                             : _dragsterTable[slot][kDragsterPart0Count + controller];
    send(slot, 1, index, value);
}

// Sends to part 2, with the same slot check before the table is indexed.
void EngineSoundSynthesizer::sendProStock(int slot, int controller, double value) {
    if (slot >= 0 && slot <= 2)
        send(slot, 2, _proStockTable[slot][controller], value);
}

// ---- start and stop

bool EngineSoundSynthesizer::initialize(bool dragster) {
    // Brings up the library, its instances and the three algorithms, then loads the tuning and
    // resets the run state. The master level starts at 0, so new instances are silent until
    // setMasterVolume raises it.
    _dragster = dragster;
    s_masterLevel = 0;
    // A repeated start leaves the running synthesizer alone and counts as success.
    if (_initialised)
        return true;
    // A device set beforehand takes precedence; otherwise the running audio driver supplies its
    // own.
    void* device = _audioDevice;
    if (device == nullptr && VykPlatform::Audio::AudioDriver::get() != nullptr)
        device = VykPlatform::Audio::AudioDriver::get()->nativeDevice();
    // Slot 2 keeps handle 0: createInstance is called for slots 0 and 1 alone, and the steps below
    // use handle 0 for the default instance.
    s_instances[0] = s_instances[1] = s_instances[2] = 0;
    // This return comes before the tuning is read, unlike a failure inside the library further
    // down.
    if (_window == nullptr || device == nullptr)
        return false;

    Synth::SynthLibrary& lib = library();
    bool result = false;
    const std::int32_t started = lib.initialize(Synth::InitializationRecord(), Synth::DeviceRecord{_window, device, 2});
    if (started < 0) {
        // The PathBuffer temporaries live until the end of the full expression, so their text
        // stays valid during the call.
        report("SCInitialize failed", started);
    } else if (lib.registerPlugins(PathBuffer(_installFolder).text, PathBuffer("Hushvane.sug").text) < 0) {
        // Without its noise plug-in the library never gets its instances: close it again, or
        // every later start (the next race's) would find it still open and fail.
        lib.close();
    } else {
        const std::int32_t slots[3] = {2, 0, 1};  // the default instance first
        // Gives one part of all three instances the same algorithm and the current _volume. It
        // stops at the first failure. The volume controller's name is passed in because its
        // spelling differs between algorithms.
        auto assignAll = [&](const char* algorithm, std::int32_t part, const char* volume) {
            for (int slot : slots) {
                if (lib.assignAlgorithm(s_instances[slot], part, 0, algorithm) < 0)
                    return false;
                setControllerByName(s_instances[slot], part, volume, _volume);
            }
            return true;
        };
        const Synth::CreationRecord creation;
        // The order matters: && stops at the first failure, the player instances exist before any
        // algorithm is assigned to them, and each palette is loaded before the algorithm that
        // needs it. Dragster goes to part 0, ProStock to part 2 and parachute to part 1, the
        // numbers that the send methods use.
        bool ok = lib.loadPalette(0, (_installFolder + "/Dragster.dla").c_str(), "") >= 0 &&
                  lib.setInstanceLevel(s_instances[2], s_masterLevel) >= 0 &&
                  lib.createInstance(creation, &s_instances[0]) >= 0 &&
                  lib.setInstanceLevel(s_instances[0], s_masterLevel) >= 0 &&
                  lib.createInstance(creation, &s_instances[1]) >= 0 &&
                  lib.setInstanceLevel(s_instances[1], s_masterLevel) >= 0 && assignAll("Dragster", 0, "volume") &&
                  lib.loadPalette(0, (_installFolder + "/ProStock.dla").c_str(), "") >= 0 &&
                  assignAll("ProStock", 2, "Volume") &&
                  lib.loadPalette(0, (_installFolder + "/Parachute.dla").c_str(), "") >= 0 &&
                  assignAll("parachute", 1, "Volume");
        if (ok) {
            // A failed start call does not fail the set-up; it is recorded as a status of 0.
            if (lib.start(&_startStatus) < 0)
                _startStatus = 0;
            result = true;
        } else {
            // Closes the half-built library, so that a later call can initialize it again from the
            // beginning.
            lib.close();
        }
    }
    // A failed start leaves no instance with parts: their controllers are not looked up (each
    // lookup would only report a part that was never allocated) and the tables stay unfilled,
    // so nothing is sent. The tuning is still read.
    _partsAllocated = result;
    // The tables are settled before the tuning is applied, because send drops values for a slot
    // whose tables are unfilled.
    for (int slot : {0, 1}) {
        if (result)
            cacheControllers(slot, dragster);
        else
            clearControllers(slot);
    }
    // One read serves all three slots. The values are stored in the tuning structs even after a
    // failed start, when nothing can be sent. The pro stock values come from the " car" sections
    // here.
    _tuningText = VykPlatform::readProfileText(VykPlatform::toNativePath(_tuningFile));
    for (int slot : {0, 1, 2})
        tuneFromText(slot, dragster, false);
    // Runs after the tuning and, for the parachute, needs the filled tables: the reset sends a
    // stop and two settings that the tuning file does not supply.
    for (int slot : {0, 1, 2}) {
        resetEngineState(slot, dragster);
        resetChuteState(slot, dragster);
    }
    // Set only on success, so that a failed start can be tried again.
    if (result)
        _initialised = true;
    return result;
}

bool EngineSoundSynthesizer::shutdown() {
    // Without a completed start there is nothing to mute or delete, and the library is not
    // touched.
    if (!_initialised)
        return false;
    Synth::SynthLibrary& lib = library();
    const std::int32_t order[3] = {s_instances[0], s_instances[1], s_instances[2]};
    // The volumes and the stop are sent by name, which reaches the default instance too, although
    // initialize caches no table for it.
    for (std::int32_t handle : order)
        setControllerByName(handle, 0, "volume", 0.0);
    for (std::int32_t handle : order)
        setControllerByName(handle, 2, "Volume", 0.0);
    for (std::int32_t handle : order)
        setControllerByName(handle, 1, "Volume", 0.0);
    for (std::int32_t handle : order)
        setControllerByName(handle, 1, "PP1/stop", 1.0);
    // The mute and the chute's stop fade out before the instances go (at most a second; the
    // synthesizer renders them within a few milliseconds, so a close is not held up).
    lib.waitUntilQuiet(kMuteFadeMs);
    // Both deletions run before their results are combined, so a failure of the first does not
    // skip the second. The default instance was not made by createInstance and is not deleted
    // here.
    const bool deleted1 = lib.deleteInstance(s_instances[1]) >= 0;
    const bool deleted0 = lib.deleteInstance(s_instances[0]) >= 0;
    // If the close fails, the driver stays marked as started and its tables stay filled, so
    // shutdown can be called again.
    if (lib.close() < 0)
        return false;
    _partsAllocated = false;
    // The cached indices and handles belong to the closed instances; clearing the tables turns
    // later sends into no-ops.
    for (int slot : {0, 1, 2})
        clearControllers(slot);
    const bool result = deleted0 && deleted1;
    if (result)
        _initialised = false;
    closeControlLog();
    return result;
}

// ---- volumes

void EngineSoundSynthesizer::setPartVolume(int slot, float volume) {
    // Scales 0 to 1 up to 0 to 127, so 0.5 becomes 63.5. The value is stored before the checks,
    // even while paused or for a bad slot, and is shared by all slots: initialize gives it to each
    // part it sets up.
    _volume = volume * 127.0f;
    if (_paused || slot < 0 || slot > 2)
        return;
    const std::int32_t handle = s_instances[slot];
    // With tables present, the volume goes by cached index to the current car's part and to the
    // parachute. The last argument picks the table that belongs to the car type.
    if (_tablesFilled[slot]) {
        if (_dragster)
            sendDragster(slot, kDVolume, _volume);
        else
            sendProStock(slot, kPVolume, _volume);
        sendChute(slot, kCVolume, _volume, !_dragster);
        return;
    }
    if (!_partsAllocated)
        return;  // not started: no part to set
    // Reached when the parts exist but the slot has no tables, as for the default slot after a
    // normal start.
    if (_dragster)
        setControllerByName(handle, 0, "volume", _volume);
    else
        setControllerByName(handle, 2, "Volume", _volume);
    setControllerByName(handle, 1, "Volume", _volume);
}

void EngineSoundSynthesizer::setMasterVolume(float volume) {
    // The level is a whole number, cut and not rounded: 0.5 gives 63. While paused it is only
    // stored, since sending it would end the mute; followPause sends it on resume.
    s_masterLevel = static_cast<std::int32_t>(volume * 127.0f);
    if (_paused)
        return;
    library().setInstanceLevel(s_instances[0], s_masterLevel);
    library().setInstanceLevel(s_instances[1], s_masterLevel);
}

// ---- tuning

float EngineSoundSynthesizer::readValue(const std::string& section, const char* key, const char* fallback) {
    // A 16-character buffer: values longer than 15 characters are cut.
    const std::string text = VykPlatform::getProfileStringFromText(section, key, fallback, 16, _tuningText);
    // strtod takes the leading number and ignores the rest, so "0.5 s" gives 0.5. Text that does
    // not begin with a number gives 0.
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

// The tuning values sent by name, to part 0; only while the instances have their parts.
void EngineSoundSynthesizer::tuneByName(std::int32_t handle, const char* name, double value) {
    if (_partsAllocated)
        setControllerByName(handle, 0, name, value);
}

// Reads the file again, so edits made since the last load take effect, then applies it to this one
// slot. The truck flag picks the pro stock section that is used.
bool EngineSoundSynthesizer::loadTuning(int slot, bool dragster, bool truck) {
    _tuningText = VykPlatform::readProfileText(VykPlatform::toNativePath(_tuningFile));
    return tuneFromText(slot, dragster, truck);
}

// Applies one table to one slot. Each value is first stored in its tuning field and then sent
// where its sink says. A send to a slot without tables is dropped, but the field is still set for
// the per-tick control.
template <class Tuning>
void EngineSoundSynthesizer::tune(int slot, const std::string& section, Tuning& tuning,
                                  std::span<const TuningEntry<Tuning>> table) {
    for (const TuningEntry<Tuning>& entry : table) {
        // The chained assignment fills the struct field through its member pointer and keeps the
        // same number for the send below.
        const float value = tuning.*entry.field = readValue(section, entry.key, entry.fallback);
        switch (entry.sink) {
        case TuningSink::kKept:
            break;
        case TuningSink::kDragster:
            sendDragster(slot, entry.controller, value);
            break;
        case TuningSink::kProStock:
            sendProStock(slot, entry.controller, value);
            break;
        case TuningSink::kDragsterChute:
            sendChute(slot, entry.controller, value, false);
            break;
        case TuningSink::kProStockChute:
            sendChute(slot, entry.controller, value, true);
            break;
        // For controllers that are not in the cached name lists, such as res1Freq; these are
        // looked up by name each time.
        case TuningSink::kByName:
            tuneByName(s_instances[slot], entry.name, value);
            break;
        }
    }
}

// The tuning file is read once per load (its values are looked up in _tuningText), not once a
// value: a start-up read it over a hundred and eighty times.
bool EngineSoundSynthesizer::tuneFromText(int slot, bool dragster, bool truck) {
    _dragster = dragster;
    // A bad slot is ignored and still reported as success; only the car type flag has changed by
    // then.
    if (slot < 0 || slot > 2)
        return true;
    using D = DragsterTuning;
    // Each row gives the key, the fallback text, the field to fill and, where the value is also
    // sent, its sink with a controller constant or name. The table is built once and shared by all
    // slots.
    static const TuningEntry<D> kDragsterValues[] = {
        {"IdleVolume", "0.511", &D::idleVolume, TuningSink::kDragster, kDIdleVolume},
        {"IdleQuality", "-0.27", &D::idleQuality, TuningSink::kDragster, kDIdleQuality},
        {"RPMT60Down", "0.519", &D::rpmT60Down, TuningSink::kDragster, kDRpmT60Down},
        {"VolumetricLevel", "0.800", &D::volumetricLevel, TuningSink::kDragster, kDVolumetricLevel},
        {"BurnoutLevel", "0.592", &D::burnoutLevel, TuningSink::kDragster, kDBurnoutLevel},
        {"Res1Freq", "222.2", &D::res1Freq, TuningSink::kByName, 0, "res1Freq"},
        {"Res1Gain", "0.039", &D::res1Gain, TuningSink::kByName, 0, "res1Gain"},
        {"Res2Freq", "115.0", &D::res2Freq, TuningSink::kByName, 0, "res2Freq"},
        {"Res2Gain", "0.039", &D::res2Gain, TuningSink::kByName, 0, "res2Gain"},
        {"ChuteVolume", "1.000", &D::chuteVolume, TuningSink::kDragsterChute, kCVolume},
        {"ChuteIntensity", "0.666", &D::chuteIntensity, TuningSink::kDragsterChute, kCIntensity},
        {"ChuteDuration", "0.938", &D::chuteDuration, TuningSink::kDragsterChute, kCEventDuration},
        {"ChuteCanvasVolume", "0.942", &D::chuteCanvasVolume, TuningSink::kDragsterChute, kCCanvasVolume},
        // Durations in seconds: the per-tick control compares them with sums of steps. The pump
        // takes its 680 rpm off a staged nitro car's note over 1,500 s, so a lane's start sequence
        // lowers it by a few rpm at most: over 1.5 s a staged car's note fell from 112-137 Hz to
        // 70-90 Hz.
        {"BurnoutDuration", "0.5", &D::burnoutDuration},
        {"BurninDuration", "0.5", &D::burninDuration},
        {"PumpDuration", "1500", &D::pumpDuration},
        {"PumpRpm", "1320", &D::pumpRpm},
        {"WhrrDelay", "1500.0", &D::whrrDelay},
        {"WhrrDuration", "6.279", &D::whrrDuration},
        {"EndRunDelay", "0.2", &D::endRunDelay},
    };
    using P = ProStockTuning;
    // Some of these are only starting values. Each pro stock tick sends the transmission volume
    // again, calculated from the rpm, and a changed rev limiter replaces RevLimiterOnOff and, if
    // above 0, RevLimiterThreshold.
    static const TuningEntry<P> kProStockValues[] = {
        {"LoadLvl", "2.76", &P::loadLvl, TuningSink::kProStock, kPThrottle},
        {"Damage", "1.785", &P::damage, TuningSink::kProStock, kPDamage},
        {"KillEngine", "1.0", &P::killEngine, TuningSink::kProStock, kPKillEngine},
        {"CameraIntExt", "1.0", &P::cameraIntExt, TuningSink::kProStock, kPOnOffInternalView},
        {"CameraHeight", "-0.99", &P::cameraHeight, TuningSink::kProStock, kPCameraHeight},
        {"BassBoostOnOff", "1.0", &P::bassBoostOnOff, TuningSink::kProStock, kPOnOffBassBoost},
        {"BassBoostLevel", "0.744", &P::bassBoostLevel, TuningSink::kProStock, kPBassBoostVolume},
        {"BassBoostFreq", "270.6", &P::bassBoostFreq, TuningSink::kProStock, kPBassBoostFreq},
        {"EngineVoiceFreq1", "133.3", &P::engineVoiceFreq1, TuningSink::kProStock, kPFreq1},
        {"EngineVoiceFreq2", "635.5", &P::engineVoiceFreq2, TuningSink::kProStock, kPFreq2},
        {"EngineVoiceVolume", "0.600", &P::engineVoiceVolume, TuningSink::kProStock, kPGrungeLevel},
        {"EngineVoiceQuality", "1.000", &P::engineVoiceQuality, TuningSink::kProStock, kPBuzzQuality},
        {"BassResTuning", "122.2", &P::bassResTuning, TuningSink::kProStock, kPStereoResTuning},
        {"BassResVolume", "0.333", &P::bassResVolume, TuningSink::kProStock, kPFormantVolume},
        {"TurbulenceSelect", "0.000", &P::turbulenceSelect, TuningSink::kProStock, kPTurbulenceSelect},
        {"TurbulenceVolume", "0.244", &P::turbulenceVolume, TuningSink::kProStock, kPTurbulenceVolume},
        {"TransmisionOnOff", "1.0", &P::transmisionOnOff, TuningSink::kProStock, kPOnOffXfadeLoop},
        {"TransmisionTuning", "-0.800", &P::transmisionTuning, TuningSink::kProStock, kPXfadeLoopFineTune},
        {"TransmisionVolume", "0.111", &P::transmisionVolume, TuningSink::kProStock, kPXfadeLoopVolume},
        {"TransmisionT60", "1.500", &P::transmisionT60, TuningSink::kProStock, kPXfadeLoopT60},
        {"EightCylinders", "1.0", &P::eightCylinders, TuningSink::kProStock, kPNumCylinders},
        {"RpmT60Up", "2.000", &P::rpmT60Up, TuningSink::kProStock, kPRpmT60Up},
        {"RpmT60Down", "4.000", &P::rpmT60Down, TuningSink::kProStock, kPRpmT60Down},
        {"LoadAmt", "0.422", &P::loadAmt, TuningSink::kProStock, kPLoadIntensityScale},
        {"HeaderLvl", "0.711", &P::headerLvl, TuningSink::kProStock, kPHeaderVolume},
        {"RevLimiterOnOff", "0.0", &P::revLimiterOnOff, TuningSink::kProStock, kPRevLimitEnable},
        {"RevLimiterThreshold", "6358.0", &P::revLimiterThreshold, TuningSink::kProStock, kPRevLimitThreshold},
        {"BuzzSawOnOff", "1.0", &P::buzzSawOnOff, TuningSink::kProStock, kPBuzzsaw},
        {"ChuteVolume", "1.000", &P::chuteVolume, TuningSink::kProStockChute, kCVolume},
        {"ChuteIntensity", "0.666", &P::chuteIntensity, TuningSink::kProStockChute, kCIntensity},
        {"ChuteDuration", "0.938", &P::chuteDuration, TuningSink::kProStockChute, kCEventDuration},
        {"ChuteCanvasVolume", "0.942", &P::chuteCanvasVolume, TuningSink::kProStockChute, kCCanvasVolume},
        {"StarterRpm", "3000.0", &P::starterRpm},
        {"StarterRpmTime", "0.25", &P::starterRpmTime},
        {"StarterRpmHoldTime", "0.25", &P::starterRpmHoldTime},
        {"StarterIdleTime", "0.10", &P::starterIdleTime},
        {"TransmisionRpmBottom", "5000.0", &P::transmisionRpmBottom},
        {"TransmisionRpmTop", "9800.0", &P::transmisionRpmTop},
        {"TransmisionRpmVolume", "0.222", &P::transmisionRpmVolume},
        {"RpmNeedleJiggle", "50.0", &P::rpmNeedleJiggle},
        {"RpmNeedleJiggleFreq", "50.0", &P::rpmNeedleJiggleFreq},
    };
    // Both car types are tuned on every load, whatever the dragster flag says. Slot 0 reads
    // "player1" for the dragster and "player1 car" or "player1 truck" for the pro stock values.
    const std::string section = kSections[slot];
    tune<D>(slot, section, _dragsterTuning[slot], kDragsterValues);
    DragsterRunState& run = _dragsterState[slot];
    // These times were counted against the previous durations, so they start again with the new
    // ones. The end-of-run flags are left to resetEngineState.
    run.burnoutTime = run.burninTime = run.pumpTime = run.whirrTime = run.whirrStartRpm = 0.0f;
    tune<P>(slot, section + (truck ? " truck" : " car"), _proStockTuning[slot], kProStockValues);
    return true;
}

// Clears the remembered run flags for both car types. It sends nothing to the synthesizer and
// leaves the tuning values as they are.
void EngineSoundSynthesizer::resetEngineState(int slot, bool dragster) {
    _dragster = dragster;
    if (slot < 0 || slot > 2)
        return;
    DragsterRunState& d = _dragsterState[slot];
    d.endRunArmed = d.endRunFired = d.above20 = d.whirring = false;
    d.burninTime = 0.0f;
    _proStockState[slot].above20 = false;
    // Makes the next non-zero limiter count as a change, so the next pro stock tick sends it.
    _proStockState[slot].lastRevLimiter = 0.0f;
}

void EngineSoundSynthesizer::resetChuteState(int slot, bool dragster) {
    _dragster = dragster;
    if (slot < 0 || slot > 2)
        return;
    // Goes through both tables, so the parachute is reset whichever car type uses the slot next.
    // For a slot without tables the sends do nothing.
    for (bool proStockTable : {false, true}) {
        sendChute(slot, kCStop, 1.0, proStockTable);
        sendChute(slot, kCMaxEventCount, 256.0, proStockTable);
        sendChute(slot, kCEnvD, 10.0, proStockTable);
    }
}

// Readies a slot for a new run without reading the tuning file or looking up controllers again.
// Both resets check the slot themselves.
void EngineSoundSynthesizer::prepareCar(int slot, bool dragster) {
    _dragster = dragster;
    resetEngineState(slot, dragster);
    resetChuteState(slot, dragster);
}

} // namespace VykSound

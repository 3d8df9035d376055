// The engine-sound synthesizer driver: per-tick control and the control log.

#include "media/engine_sound_synthesizer.h"

#include "platform/fs/regular_file.h"

#include "platform/synth/synth_library.h"

#include <algorithm>
#include <locale>
#include <sstream>

namespace VykSound {

namespace Synth = VykPlatform::Synth;

// Sends a car's position and velocity to the 3D buffer of its instance. The slot indexes
// s_instances unchecked, so callers range-check the player first. Unless _absolutePositions is
// set, the position is made relative to the camera; with no camera callback, or one that returns
// false, it becomes the origin, while the velocity is still sent.
void EngineSoundSynthesizer::place(int slot, float x, float y, float z, float vx, float vy, float vz) {
    QmPoint3 position(x, y, z);
    if (!_absolutePositions) {
        QmPoint3 camera;
        if (_camera && _camera(camera))
            position = position - camera;
        else
            position = QmPoint3(0.0f, 0.0f, 0.0f);
    }
    Synth::Buffer3DParameters parameters;
    parameters.position[0] = position.x;
    parameters.position[1] = position.y;
    parameters.position[2] = position.z;
    // 3600 / 5280 turns feet per second into miles per hour: 88 ft/s becomes 60.
    parameters.velocity[0] = vx * 0.6818182f;  // mph for ft/s
    parameters.velocity[1] = vy * 0.6818182f;
    parameters.velocity[2] = vz * 0.6818182f;
    Synth::Buffer3D* buffer = nullptr;
    if (library().get3DBuffer(s_instances[slot], &buffer) >= 0 && buffer != nullptr)
        buffer->setAllParameters(parameters, 0);
}

// Acts only on a change of the pause state, so it can run every tick. Both instances are muted,
// whichever player's tick brings the change. A master volume set during the pause is just stored
// in s_masterLevel and reaches the synthesizer here on resume.
void EngineSoundSynthesizer::followPause(bool paused) {
    if (paused && !_paused) {
        _paused = true;
        library().setInstanceLevel(s_instances[0], 0);
        library().setInstanceLevel(s_instances[1], 0);
    } else if (!paused && _paused) {
        _paused = false;
        library().setInstanceLevel(s_instances[0], s_masterLevel);
        library().setInstanceLevel(s_instances[1], s_masterLevel);
    }
}

// True when the chute sound should stop at the end of this tick.
bool EngineSoundSynthesizer::speedGate(bool& above20, float speed) {
    // Speeds of 25, 19 and 18 return false, true, false: the flag remembers that 20 was passed and
    // is cleared on the first tick at or below it, so one slowdown gives one stop.
    if (speed > 20.0f) {
        above20 = true;
        return false;
    }
    if (above20) {
        above20 = false;
        return true;
    }
    return false;
}

// One control tick for a dragster: rpm is adjusted step by step and sent at the end. The end of
// the run is worked out from rpm and speed over several ticks; the endRun, engineOn and chutesOn
// arguments are not read.
void EngineSoundSynthesizer::updateDragster(float rpm, float speed, float dt, bool pump, bool burnout, bool /*endRun*/,
                                            bool /*engineOn*/, bool /*chutesOn*/, int player, bool paused, float x,
                                            float y, float z, float vx, float vy, float vz) {
    if (player < 0 || player > 1)
        return;
    const int slot = player;
    DragsterRunState& s = _dragsterState[slot];
    const DragsterTuning& t = _dragsterTuning[slot];

    place(slot, x, y, z, vx, vy, vz);
    followPause(paused);
    const bool stopChute = speedGate(s.above20, speed);

    if (pump) {
        s.pumpTime += dt;
        // The pump's pull grows with the time it has been on. With a duration of 1500 s and
        // PumpRpm 1320, 150 s gives a share of 0.1 and takes 68 rpm off. A duration of 0 applies
        // the full drop at once. The lowered rpm is what the 3000 rpm tests below see.
        const float share = t.pumpDuration > 0.0f ? std::min(s.pumpTime / t.pumpDuration, 1.0f) : 1.0f;
        rpm -= share * (2000.0f - t.pumpRpm);
    } else {
        s.pumpTime = 0.0f;
    }

    float b, v;
    if (burnout) {
        // h falls from 1 to 0 over the burnout, lifting both levels from their tuned values to 1.
        // With BurnoutLevel 0.592 and a duration of 0.5 s, b is 0.592 on the first tick and 0.796
        // after 0.25 s.
        const float h = std::clamp(t.burnoutDuration > 0.0f ? 1.0f - s.burnoutTime / t.burnoutDuration : 0.0f, 0.0f, 1.0f);
        b = 1.0f - h * (1.0f - t.burnoutLevel);
        v = 1.0f - h * (1.0f - t.volumetricLevel);
        s.burninTime = 0.0f;
        s.burnoutTime += dt;
    } else {
        // A burnout time left above zero marks the first tick after a burnout. Clearing it makes
        // the burn-in countdown start once and not on every later tick.
        if (s.burnoutTime > 0.0f) {
            s.burninTime = t.burninDuration;
            s.burnoutTime = 0.0f;
        }
        if (s.burninTime > 0.0f) {
            const float h = std::clamp(t.burninDuration > 0.0f ? s.burninTime / t.burninDuration : 0.0f, 0.0f, 1.0f);
            b = t.burnoutLevel - h * (1.0f - t.burnoutLevel);
            v = t.volumetricLevel - h * (1.0f - t.volumetricLevel);
            s.burninTime -= dt;
        } else {
            b = t.burnoutLevel;
            v = t.volumetricLevel;
            s.burninTime = 0.0f;
            s.burnoutTime = 0.0f;
        }
    }

    // endRunArmed is set further down, at over 200 speed with at least 3000 rpm, so this step
    // answers to a fast run seen on an earlier tick. The time below 3000 rpm must exceed
    // endRunDelay before the end-of-run sound fires, which keeps a short dip from triggering it.
    if (s.endRunArmed && rpm < 3000.0f) {
        s.endRunTime += dt;
        if (s.endRunTime > t.endRunDelay) {
            if (!s.endRunFired) {
                s.endRunFired = true;
                sendDragster(slot, kDEndOfRun, 1.0);
            }
            if (!s.whirring) {
                s.whirring = true;
                s.whirrTime = 0.0f;
                sendDragster(slot, kDWrrrLevel, 1.0);
                sendDragster(slot, kDWhrrr, 1.0);
                // Starting point of the rundown ramp used below once the real rpm has dropped
                // under 50.
                s.whirrStartRpm = rpm;
            }
        }
    }
    // The engine has picked up again, so the end-of-run state is taken back. Exactly 3000 rpm
    // satisfies neither this test nor the one above and leaves the state as it is.
    if (rpm > 3000.0f) {
        if (s.endRunFired) {
            s.endRunFired = false;
            s.endRunTime = 0.0f;
        }
        if (s.whirring) {
            sendDragster(slot, kDWrrrLevel, 0.0);
            s.whirring = false;
            s.whirrTime = 0.0f;
        }
    }
    if (speed > 200.0f) {
        if (!s.endRunArmed && rpm >= 3000.0f) {
            // Replaces the tuned RPMT60Down while the run is armed; the tuned value is sent again
            // when the run is disarmed below.
            sendDragster(slot, kDRpmT60Down, 4.444);
            s.endRunArmed = true;
        }
    } else if (s.endRunArmed && rpm < 3000.0f && s.endRunFired) {
        // Disarming waits until endRunFired is set. Without that condition, a car slowing below
        // 200 before the delay ran out would lose its end-of-run sound.
        sendDragster(slot, kDRpmT60Down, t.rpmT60Down);
        s.endRunArmed = false;
    }

    if (s.whirring) {
        s.whirrTime += dt;
        // Nearly stopped, the rpm follows a straight line down from whirrStartRpm instead. From
        // 2800 rpm with a duration of 6.279 s, half the time gives 1400. The duration test
        // prevents a division by zero.
        if (rpm < 50.0f && t.whrrDuration > 0.0f)
            rpm = (1.0f - s.whirrTime / t.whrrDuration) * s.whirrStartRpm;
        if (s.whirrTime > t.whrrDuration) {
            sendDragster(slot, kDWrrrLevel, 0.0);
            library().releasePart(s_instances[slot], 0, 0);
            s.whirrTime = 0.0f;
            s.whirring = false;
            s.endRunFired = false;
        }
    }

    // Sent last so that the pump's drop and the rundown ramp are both included in the value.
    sendDragster(slot, kDThrottle, rpm);
    sendDragster(slot, kDBurnoutLevel, b);
    sendDragster(slot, kDVolumetricLevel, v);
    if (stopChute)
        sendChute(slot, kCStop, 1.0, false);
}

// One control tick for a pro stock car. The call is logged before the player check, so a call with
// a bad player number can still show up in the log. dt, burnout, endRun, engineOn and chutesOn are
// used for the log alone.
void EngineSoundSynthesizer::GameToZuruzeviCallProStock(float rpm, float speed, float dt, float revLimiter, bool burnout,
                                                        bool endRun, bool engineOn, bool chutesOn, int player,
                                                        bool paused, float x, float y, float z, float vx, float vy,
                                                        float vz) {
    // A rev limiter of 0 means no limiter: it is never engaged (the rpm is sent as it is).
    logProStock(rpm, speed, dt, revLimiter, burnout, endRun, engineOn, chutesOn, player, paused, x, y, z, vx, vy, vz);
    if (player < 0 || player > 1)
        return;
    const int slot = player;
    ProStockRunState& s = _proStockState[slot];
    ProStockTuning& t = _proStockTuning[slot];

    // The instance gets the coordinates and velocity unchanged; place then gives its 3D buffer the
    // converted ones.
    library().setPosition(s_instances[slot], x, y, z);
    library().setVelocity(s_instances[slot], vx, vy, vz);
    place(slot, x, y, z, vx, vy, vz);

    // The limiter is sent only when it changes. A new limiter also overwrites the tuned threshold
    // and switch in t, which the test below reads. resetEngineState sets the remembered value to
    // 0, so a non-zero limiter is sent again after a reset.
    if (revLimiter != s.lastRevLimiter) {
        s.lastRevLimiter = revLimiter;
        if (revLimiter > 0.0f) {
            t.revLimiterThreshold = revLimiter;
            sendProStock(slot, kPRevLimitThreshold, revLimiter);
            t.revLimiterOnOff = 1.0f;
            sendProStock(slot, kPRevLimitEnable, 1.0);
        } else {
            t.revLimiterOnOff = 0.0f;
            sendProStock(slot, kPRevLimitEnable, 0.0);
        }
    }
    // The limiter takes hold within 400 rpm of the threshold and replaces the rpm. With a
    // threshold of 6358, 6000 rpm becomes 6758; with 9500, 9200 rpm becomes 9600.
    if (t.revLimiterOnOff > 0.1f && rpm + 400.0f > t.revLimiterThreshold)
        rpm = t.revLimiterThreshold > 9000.0f ? t.revLimiterThreshold + 100.0f : t.revLimiterThreshold + 400.0f;

    followPause(paused);
    const bool stopChute = speedGate(s.above20, speed);

    // Transmission whine, rising from the bottom to the top rpm; equal bounds give the top level
    // at once instead of a division by zero.
    float whine = t.transmisionVolume;
    // With bounds 5000 and 9800 and volumes 0.111 and 0.222, 7400 rpm is halfway and gives 0.1665.
    // At or below the bottom rpm the tuned volume stays. The rpm here is the one already changed
    // by the limiter.
    if (rpm > t.transmisionRpmBottom) {
        const float span = t.transmisionRpmTop - t.transmisionRpmBottom;
        whine = span != 0.0f ? whine + (rpm - t.transmisionRpmBottom) / span * (t.transmisionRpmVolume - t.transmisionVolume)
                             : t.transmisionRpmVolume;
    }
    sendProStock(slot, kPXfadeLoopVolume, whine);
    sendProStock(slot, kPRpm, rpm);
    if (stopChute)
        sendChute(slot, kCStop, 1.0, true);
}

// ---- control log

void EngineSoundSynthesizer::setControlLogFile(const std::string& path) {
    // The old stream is closed before the path changes. Nothing is opened here: the next logged
    // tick opens the new path, and the cleared _logStarted makes that open start the file afresh.
    closeControlLog();
    _logPath = path;
    _logStarted = false;
}

// Does nothing when no log is open. _logStarted stays set, so a later tick reopens the same file
// for appending and keeps the earlier entries.
void EngineSoundSynthesizer::closeControlLog() {
    if (_log != nullptr) {
        std::fclose(_log);
        _log = nullptr;
    }
}

// Writes out calls whose arguments are out of range, grouped between INVALID tags. Each bad call
// restarts a countdown of 10, and the tenth good call in a row closes the group, so bad calls with
// fewer good ones between them share a group.
void EngineSoundSynthesizer::logProStock(float rpm, float speed, float dt, float revLimiter, bool burnout, bool endRun,
                                         bool engineOn, bool chutesOn, int player, bool paused, float x, float y,
                                         float z, float vx, float vy, float vz) {
    // Without a limiter the rpm has no upper bound here. A NaN fails these comparisons, so it
    // counts as implausible and is logged.
    const bool rpmPlausible = rpm >= 0.0f && (revLimiter > 0.0f ? rpm <= revLimiter : true);
    auto within = [](float value, float limit) { return value >= -limit && value <= limit; };
    const bool plausible = rpmPlausible && speed >= 0.0f && speed <= 500.0f && dt >= 0.0f && dt <= 3.0f &&
                           revLimiter >= 0.0f && revLimiter <= 9900.0f && within(x, 65536.0f) &&
                           within(y, 65536.0f) && within(z, 65536.0f) && within(vx, 50.0f) && within(vy, 50.0f) &&
                           within(vz, 50.0f);
    std::ostringstream text;
    // Keeps the decimal point and plain digits whatever global locale the program has set.
    text.imbue(std::locale::classic());
    if (!plausible) {
        // A countdown of 0 means no group is open, so the opening tag is written for the first bad
        // call of a group only.
        if (s_invalidCountdown == 0)
            text << "<INVALID>\n";
        s_invalidCountdown = 10;
        text << "\tGameToZuruzeviCallProStock( ... ):" << "\n\t\tRPM:" << rpm << "\n\t\tSpeed:" << speed
             << "\n\t\tDt:" << dt << "\n\t\tRev limiter:" << revLimiter << "\n\t\tBurnout flag:" << (burnout ? 1 : 0)
             << "\n\t\tEnd run flag:" << (endRun ? 1 : 0) << "\n\t\tEngine on flag:" << (engineOn ? 1 : 0)
             << "\n\t\tChutes on flag:" << (chutesOn ? 1 : 0) << "\n\t\tPlayer ID:" << player
             << "\n\t\tPaused flag:" << (paused ? 1 : 0) << "\n\t\tX Position:" << x << "\n\t\tY Position:" << y
             << "\n\t\tZ Position:" << z << "\n\t\tX Velocity:" << vx << "\n\t\tY Velocity:" << vy
             << "\n\t\tZ Velocity:" << vz << "\n\n";
    } else if (s_invalidCountdown > 0) {
        if (--s_invalidCountdown == 0)
            text << "</INVALID>\n\n\n";
    }
    // Kept open while logging (not opened and closed on every call); the first open of the
    // process truncates the file. A file that cannot be opened is skipped.
    if (_log == nullptr) {
        // The open comes before the check for empty text, so the file is created on the first tick
        // even if there is nothing to report. After a failed open _logStarted is unchanged, and
        // the next call tries again in the same mode.
        _log = VykPlatform::openSafeStream(_logPath, _logStarted ? "ab" : "wb");
        if (_log == nullptr)
            return;
        _logStarted = true;
    }
    const std::string out = text.str();
    if (out.empty())
        return;
    std::fwrite(out.data(), 1, out.size(), _log);
    // Pushes the entry out of the stdio buffer at once, so it is not lost if the process ends
    // abruptly.
    std::fflush(_log);
}

} // namespace VykSound

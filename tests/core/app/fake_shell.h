/*
 * Lets the core tests run the application while the order of its requests can be read afterwards.
 * Tests register FakeFactory::make as the maker and then construct a RecordingApplication, which
 * brings the factory and the shell to life. The factory also acts as the ShellSubsystems object,
 * so creation, window, sound and input requests go into the same log as the application's own
 * callbacks, and their order relative to each other can be compared. The log, the clock and the
 * failure flags are static and carry over between tests unless they are reset.
 */
#pragma once
// A subsystem factory for the core's tests: the real platform shell and master clock, a master
// clock implementation on a fake time source, and records of everything asked of the window
// subsystems. An application that records its calls.

#include "core/application.h"
#include "core/error.h"
#include "core/subsystem_factory.h"
#include "core/time/master_clock.h"
#include "core/time/linux_master_clock_implementation.h"
#include "core/time/master_clock_implementation.h"
#include "core/win32_application_implementation.h"
#include "platform/clock/fake_clock.h"

#include <functional>
#include <string>
#include <vector>

namespace VykTest {

// A static inside an inline function exists once in the program, even when several test files
// include this header.
inline std::vector<std::string>& callLog() {
    static std::vector<std::string> log;
    return log;
}

// Each call returns the same clock, so a time set by one test is still there in the next.
inline VykPlatform::FakeClock& fakeTime() {
    static VykPlatform::FakeClock clock;
    return clock;
}

class FakeFactory : public VykApplication::SubsystemFactory, public VykApplication::ShellSubsystems {
public:
    static inline bool soundFails = false;     // initializeSound throws Error
    // Makes the shell's creation throw before anything is built. Being static, it can be set while
    // no factory exists yet.
    static inline bool failImplementation = false;

    static VykApplication::SubsystemFactory* make() { return new FakeFactory(); }
    // The cast is valid only while make is the registered maker; without a factory getSingletonPtr
    // throws.
    static FakeFactory& get() { return *static_cast<FakeFactory*>(getSingletonPtr()); }

    void createApplicationImplementation() override {
        if (failImplementation)
            throw VykError::Error("no shell", "FakeFactory", "createApplicationImplementation");
        // The pointer is not kept, because the constructor registers the object as the singleton.
        // The matching destroy call deletes it through that singleton.
        new VykApplication::Win32ApplicationImplementation();
    }
    void destroyApplicationImplementation() override {
        delete VykApplication::ApplicationImplementation::_getSingletonPtr();
    }
    // Handled like the shell: the new clock implementation is later found, and deleted, through
    // its singleton.
    void createMasterClockImplementation() override { new VykTime::LinuxMasterClockImplementation(fakeTime()); }
    void destroyMasterClockImplementation() override { delete VykTime::MasterClockImplementation::getSingletonPtr(); }

// Expands to two overrides that log their own names, so InputSubsystem gives createInputSubsystem
// and destroyInputSubsystem. No subsystem object is built.
#define VYK_FAKE_PAIR(name)                                          \
    void create##name() override { callLog().push_back("create" #name); } \
    void destroy##name() override { callLog().push_back("destroy" #name); }
    VYK_FAKE_PAIR(UseCaseSubsystem)
    VYK_FAKE_PAIR(AiSubsystem)
    VYK_FAKE_PAIR(GraphicsSubsystem)
    VYK_FAKE_PAIR(UISubsystem)
    VYK_FAKE_PAIR(ResourceSubsystem)
    VYK_FAKE_PAIR(FontServer)
    VYK_FAKE_PAIR(InputSubsystem)
    VYK_FAKE_PAIR(SoundSubsystem)
    VYK_FAKE_PAIR(DynamicsSubsystem)
    VYK_FAKE_PAIR(CollisionSubsystem)
    VYK_FAKE_PAIR(TelemetrySubsystem)
    VYK_FAKE_PAIR(VideoSubsystem)
#undef VYK_FAKE_PAIR

    VykApplication::ShellSubsystems& getShellSubsystems() override { return *this; }

    void setWindow(VykApplication::Win32Window* w) override {
        // Kept for tests to look at; the factory does not delete the window.
        window = w;
        callLog().push_back("setWindow");
    }
    void initializeSound() override {
        // Logged before the possible throw, so that a failed attempt shows up in the log too.
        callLog().push_back("initializeSound");
        if (soundFails)
            throw VykError::Error("SoundSubsystem failed to initialize!", "Win32SoundSubsystem", "initialize");
    }
    void setSoundAvailable(bool available) override {
        callLog().push_back(available ? "soundOn" : "soundOff");
    }
    void shutdownSound() override { callLog().push_back("shutdownSound"); }
    void initializeInput() override { callLog().push_back("initializeInput"); }
    void acquireInputDevices() override { callLog().push_back("acquire"); }
    void releaseInputDevices() override { callLog().push_back("release"); }
    void toggleFullScreen() override { callLog().push_back("toggleFullScreen"); }

    VykApplication::Win32Window* window = nullptr;
};

class RecordingApplication : public VykApplication::Application {
public:
    bool init() override {
        callLog().push_back("init");
        return initResult;
    }
    void shutdown() override { callLog().push_back("shutdown"); }
    void paint() override {
        callLog().push_back("paint");
        // Reads the clock from inside the callback, since its state may have changed by the time
        // the test looks.
        paintSawClockRunning = shell().getMasterClock()->isRunning();
    }
    void update() override {
        callLog().push_back("update");
        // Counted before the hook runs, so onUpdate sees 1 in its first call and can act on a
        // chosen round.
        ++updates;
        if (onUpdate)
            onUpdate(*this);
    }
    void activate() override { callLog().push_back("activate"); }
    void deactivate() override { callLog().push_back("deactivate"); }
    void socketMessage(std::uintptr_t socket, unsigned event, unsigned error) override {
        // Joins the numbers with blanks: socket 5, event 1 and error 0 give "socket 5 1 0".
        callLog().push_back("socket " + std::to_string(socket) + " " + std::to_string(event) + " " +
                            std::to_string(error));
    }

    VykApplication::Win32ApplicationImplementation& shell() {
        // Relies on FakeFactory having made the shell, which fixes its type.
        return *static_cast<VykApplication::Win32ApplicationImplementation*>(getImplementation());
    }

    bool initResult = true;
    int updates = 0;
    // Starts as true, so a test that expects a stopped clock cannot pass when paint was not
    // called.
    bool paintSawClockRunning = true;
    std::function<void(RecordingApplication&)> onUpdate;
};

} // namespace VykTest

// The path of a scripted key press: script line -> SDL event -> the SDL keyboard device ->
// the default keyboard device's channel. The whole-program run adds the game around it.

#include <gtest/gtest.h>

#include "input/devices/win32_input_subsystem.h"
#include "platform/window/event_script.h"
#include "platform/window/message_pump.h"
#include "platform/window/os_window.h"
#include "platform/window/window_message.h"

using namespace VykInput;

namespace {

TEST(KeyboardScriptChain, ScriptedKeyPressReachesTheKeyboardChannel)
{
    VykPlatform::OsWindow video;  // starts SDL's video, through which scripted events travel
    if (!video.isVideoAvailable()) GTEST_SKIP() << "no video driver: " << VykPlatform::OsWindow::lastError();
    VykPlatform::EventScript script;
    std::string error;
    ASSERT_TRUE(script.parse("0 key Left down\n0 key Left up\n0 key Return down\n", error)) << error;
    VykPlatform::MessagePump pump;

    Win32InputSubsystem* input = Win32InputSubsystem::createSingleton();
    input->initialize();
    pump.setScript(script);
    VykPlatform::WindowMessage message;
    while (pump.peek(message)) {
    }

    KeyboardVirtualInputDevice& kb = *input->getKeyboardDevice();
    const int32_t left = 102, enter = 61;
    ASSERT_EQ(kb.getChannel(left).name, "Left");
    ASSERT_EQ(kb.getChannel(enter).name, "Enter");
    input->update(false);
    EXPECT_EQ(kb.getChannelValue(left), 1);
    EXPECT_EQ(kb.getChannelValue(enter), 1);
    input->update(false);
    EXPECT_EQ(kb.getChannelValue(left), -1);
    EXPECT_EQ(kb.getChannelValue(enter), 0);

    Win32InputSubsystem::deleteSingleton();
}

} // namespace

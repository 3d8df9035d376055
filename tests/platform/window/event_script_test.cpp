/*
 * Feeds script text to EventScript and compares the events it yields, or the exact error text when
 * a line is refused. parse() takes the text itself and load() a file path; both return false and
 * fill error on failure, and leave the result in events() on success. Events come out sorted by
 * time, not in the order written. load() also puts a focus event at time 0 in front, which parse()
 * does not.
 */
#include "platform/window/event_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using VykPlatform::EventScript;
using VykPlatform::ScriptedEvent;

TEST(EventScript, ReadsEveryEventInTimeOrder) {
    EventScript script;
    std::string error;
    // The close at time 2 is written near the top but must come out last. Equal times keep their
    // written order: blur before minimise at 0.5, alt-enter before the key at 1.5. Both line
    // endings are accepted, and the comment and blank line give no event, so eleven lines yield
    // nine events.
    ASSERT_TRUE(script.parse("# a comment\r\n"
                             "2 close\r\n"
                             "0.25 focus\n"
                             "\n"
                             "0.5 blur\n0.5 minimise\n0.75 restore\n1 paint\n1.5 alt-enter\n"
                             "1.5 key Left Shift down\n1.75 key A up\n",
                             error))
        << error;
    const auto& events = script.events();
    // A wrong count must stop the test here: the loop below runs to the size of events and would
    // read past the nine entries of expected.
    ASSERT_EQ(events.size(), 9u);
    const ScriptedEvent::Kind expected[] = {
        ScriptedEvent::Kind::Focus,    ScriptedEvent::Kind::Blur,    ScriptedEvent::Kind::Minimise,
        ScriptedEvent::Kind::Restore,  ScriptedEvent::Kind::Paint,   ScriptedEvent::Kind::AltEnter,
        ScriptedEvent::Kind::KeyDown,  ScriptedEvent::Kind::KeyUp,   ScriptedEvent::Kind::Close,
    };
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i].kind, expected[i]) << i;
    EXPECT_DOUBLE_EQ(events[0].time, 0.25);
    // A key name may contain spaces: the last word is the direction, and what lies between it and
    // "key" is the name.
    EXPECT_EQ(events[6].keyName, "Left Shift");
    EXPECT_EQ(events[7].keyName, "A");
    EXPECT_DOUBLE_EQ(events[8].time, 2.0);
}

TEST(EventScript, BadLinesAreRefusedWithTheirNumber) {
    struct Case { const char* text; const char* error; };
    const Case cases[] = {
        {"1 close\nsoon close\n", "line 2: bad time \"soon\""},
        {"-1 close\n", "line 1: bad time \"-1\""},
        {"1,5 close\n", "line 1: bad time \"1,5\""},
        {"nan close\n", "line 1: bad time \"nan\""},
        {"1\n", "line 1: missing event"},
        {"1 explode\n", "line 1: unknown event \"explode\""},
        {"1 close now\n", "line 1: unexpected argument \"now\""},
        {"1 key Return\n", "line 1: expected \"key <name> down\" or \"key <name> up\""},
        {"1 key NoSuchKey down\n", "line 1: unknown key \"NoSuchKey\""},
        {"1 mouse 10\n", "line 1: expected \"mouse <x> <y>\" in window pixels"},
        {"1 mouse -1 5\n", "line 1: expected \"mouse <x> <y>\" in window pixels"},
        {"1 mouse 1.5 5\n", "line 1: expected \"mouse <x> <y>\" in window pixels"},
        {"1 button left\n", "line 1: expected \"button <left|right|middle> <down|up>\""},
        {"1 button fourth down\n", "line 1: expected \"button <left|right|middle> <down|up>\""},
        {"1 wheel\n", "line 1: expected \"wheel <steps>\""},
        {"1 wheel up\n", "line 1: expected \"wheel <steps>\""},
        {"1 start\n", "line 1: expected \"start <use case>\""},
        {"1 start DragRaceUseCase now\n", "line 1: expected \"start <use case>\""},
    };
    for (const Case& c : cases) {
        // Fresh objects for each case, so an error left by the previous one cannot pass for this
        // one's.
        EventScript script;
        std::string error;
        EXPECT_FALSE(script.parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(EventScript, ReadsPointerEvents) {
    EventScript script;
    std::string error;
    ASSERT_TRUE(script.parse("1 mouse 400 300\n2 button left down\n2.1 button right up\n3 wheel -2\n", error)) << error;
    const auto& events = script.events();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, ScriptedEvent::Kind::MouseMove);
    EXPECT_EQ(events[0].x, 400);
    EXPECT_EQ(events[0].y, 300);
    EXPECT_EQ(events[1].kind, ScriptedEvent::Kind::ButtonDown);
    // The numbers match SDL's, where the right button is 3 and the middle one 2.
    EXPECT_EQ(events[1].button, 1);
    EXPECT_EQ(events[2].kind, ScriptedEvent::Kind::ButtonUp);
    EXPECT_EQ(events[2].button, 3);
    EXPECT_EQ(events[3].kind, ScriptedEvent::Kind::Wheel);
    // Wheel steps are kept in y, sign included.
    EXPECT_EQ(events[3].y, -2);
}

TEST(EventScript, MissingFileIsAnError) {
    EventScript script;
    std::string error;
    EXPECT_FALSE(script.load("/nonexistent/script.txt", error));
    EXPECT_EQ(error, "cannot read \"/nonexistent/script.txt\": No such file or directory");
}

// A script file starts the run focused, so a click on its first line counts (clicks were ignored
// until a "focus" line); a "blur" in the file still takes the focus away.
TEST(EventScript, ScriptFileStartsFocused) {
    const std::string path = testing::TempDir() + "/focus_script.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load() reads it.
    std::ofstream(path) << "0.5 button left down\n1 blur\n";
    EventScript script;
    std::string error;
    ASSERT_TRUE(script.load(path, error)) << error;
    const std::vector<ScriptedEvent>& events = script.events();
    // Two lines give three events, the first being the added focus.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, ScriptedEvent::Kind::Focus);
    EXPECT_EQ(events[0].time, 0.0);
    EXPECT_EQ(events[1].kind, ScriptedEvent::Kind::ButtonDown);
    EXPECT_EQ(events[2].kind, ScriptedEvent::Kind::Blur);
    std::remove(path.c_str());
}

TEST(EventScript, StartNamesTheUseCase) {
    EventScript script;
    std::string error;
    ASSERT_TRUE(script.parse("2 close\n1 start DragRaceUseCase\n", error)) << error;
    ASSERT_EQ(script.events().size(), 2u);
    EXPECT_EQ(script.events()[0].kind, ScriptedEvent::Kind::Start);
    EXPECT_EQ(script.events()[0].useCaseName, "DragRaceUseCase");
    EXPECT_DOUBLE_EQ(script.events()[0].time, 1.0);
}

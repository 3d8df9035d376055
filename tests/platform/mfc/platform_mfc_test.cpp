// The small interfaces of the chart suite: timers, opening documents, message boxes and the
// recording drawing surface.
#include "platform/mfc/draw_surface.h"
#include "platform/mfc/message_host.h"
#include "platform/mfc/shell_open.h"
#include "platform/mfc/timer_service.h"
#include "platform/process/process_start.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace VykPlatform;

namespace {

class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/vyk_mfc_XXXXXX";
        // mkdtemp overwrites the X's in the local array and returns a pointer to that array, so
        // the name is copied into a string before the constructor returns.
        path = mkdtemp(pattern);
    }
    // Symbolic links inside are removed as links, so what they name in another folder is left
    // alone.
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string file(const std::string& name, const std::string& text = "x") const {
        std::string full = path + "/" + name;
        std::ofstream(full) << text;
        return full;
    }
    std::string path;
};

} // namespace

TEST(TimerService, ManualTimersTickOnlyWhenFired) {
    ManualTimerService timers;
    int ticks = 0;
    // Zero is the refusal value, so it can't be a live timer's id. The callback is dropped too:
    // the count below is 3, all from the second timer.
    EXPECT_EQ(timers.Start(0, [&] { ++ticks; }), 0u);  // refused, as the system refuses
    unsigned id = timers.Start(10, [&] { ++ticks; });
    ASSERT_NE(id, 0u);
    EXPECT_EQ(timers.PeriodOf(id), 10u);
    EXPECT_TRUE(timers.Fire(id, 3));
    EXPECT_EQ(ticks, 3);
    timers.Kill(id);
    // A second Kill of the same id does nothing and adds no second entry to m_Killed.
    timers.Kill(id);
    EXPECT_EQ(timers.m_Killed.size(), 1u);
    EXPECT_FALSE(timers.Fire(id));
}

TEST(TimerService, ThreadTimersTickUntilKilled) {
    ThreadTimerService timers;
    // Guards ticks, which the timer's thread writes while the test reads it.
    std::mutex lock;
    std::condition_variable ticked;
    int ticks = 0;
    unsigned id = timers.Start(1, [&] {
        std::lock_guard<std::mutex> guard(lock);
        ++ticks;
        ticked.notify_all();
    });
    {
        std::unique_lock<std::mutex> guard(lock);
        // Ten seconds is only the limit for a failure. The wait ends as soon as the third tick is
        // signalled, and more may follow before Kill.
        ASSERT_TRUE(ticked.wait_for(guard, std::chrono::seconds(10), [&] { return ticks >= 3; }));
    }
    // The lock must be free here: the callback takes it, so a Kill that waits for the thread while
    // the test holds it could never return.
    timers.Kill(id);
    int after = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        after = ticks;
    }
    // Kill waited for the thread: no tick can follow.
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(ticks, after);
}

TEST(ShellOpen, OnlyDocumentsInsideTheAllowedFoldersReachTheOpener) {
    TempFolder help;
    TempFolder elsewhere;
    std::string record = help.path + "/args.log";
    // Quoting "$@" keeps each argument whole, one per line, so a path split at its spaces would
    // show up as extra lines.
    std::string opener = help.file("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > " + record + "\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    std::string manual = help.file("My Manual.PDF");
    std::string program = help.file("tool.sh");
    std::string outside = elsewhere.file("notes.txt");
    std::filesystem::create_directory(help.path + "/sub");
    std::filesystem::create_symlink(outside, help.path + "/sub/link.txt");

    // The script lies inside the allowed folder, so its place alone does not get a file opened.
    EXPECT_EQ(openDocument(program, {help.path}, opener), 0);
    EXPECT_EQ(openDocument(outside, {help.path}, opener), 0);
    EXPECT_EQ(openDocument(help.path + "/sub/link.txt", {help.path}, opener), 0);  // leads outside
    EXPECT_EQ(openDocument(help.path + "/missing.txt", {help.path}, opener), 0);
    EXPECT_EQ(openDocument(help.path + "/sub", {help.path}, opener), 0);
    EXPECT_FALSE(std::filesystem::exists(record));

    // A manual, and the viewer's text export under its proposed name and under a name made of
    // shell words: each reaches the opener as its one argument, never as command text.
    for (const std::string& document : {manual, help.file("KVX.WRI"), help.file("run; touch pwned $(id).csv")}) {
        SCOPED_TRACE(document);
        // Without this, the record of the previous document could be read as this one's.
        std::filesystem::remove(record);
        // The document lies in the second folder listed: a match with any one of them is enough.
        ASSERT_EQ(openDocument(document, {elsewhere.path, help.path}, opener), 1);
        // The opener is not waited for: reap it, then read what it was given.
        int status = 0;
        // Loops until no child is left, by which time the script has ended and its record is
        // complete.
        while (waitpid(-1, &status, 0) > 0) {
        }
        std::ifstream in(record);
        std::string line;
        std::vector<std::string> args;
        while (std::getline(in, line)) {
            args.push_back(line);
        }
        EXPECT_EQ(args, std::vector<std::string>{std::filesystem::canonical(document).string()});
    }
}

TEST(MessageHost, RecordsBoxesAndAnswersInOrder) {
    RecordingMessageHost host;
    // One answer for two boxes: the first box uses it up, and the second falls back to kIdOk.
    host.m_Answers = {kIdCancel};
    EXPECT_EQ(host.MessageBox("text", "RT Error", kMbOkCancel), kIdCancel);
    EXPECT_EQ(host.MessageBox("again", "RT Error", kMbOk), kIdOk);
    host.PumpMessages();
    ASSERT_EQ(host.m_Boxes.size(), 2u);
    EXPECT_EQ(host.m_Boxes[0].caption, "RT Error");
    EXPECT_EQ(host.m_Pumps, 1);
}

TEST(DrawSurface, RecordingSurfaceWritesOneLinePerCall) {
    RecordingDrawSurface surface;
    surface.SetPen(0x0000FF, 1, DrawSurface::kDot);
    surface.MoveTo(1, 2);
    surface.LineTo(3, 4);
    surface.TextOut(5, 6, "1.5", DrawSurface::kCenter);
    int w = 0;
    int h = 0;
    // The recording surface measures with fixed cells of 8 by 16, so three characters give 24 by
    // 16. Measuring is not recorded as a call.
    surface.TextExtent("abc", w, h);
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(surface.m_Calls, (std::vector<std::string>{"pen 0000FF 1 2", "line 1,2 3,4", "text 5,6 ct '1.5'"}));
    EXPECT_EQ(surface.Texts(), std::vector<std::string>{"1.5"});
}

// The intro video screen with the game's video subsystem, whose players open no media: each
// movie found counts as finished at the next tick, and the screen stops when none is left. (The
// movies are written under "Data", which the screen's "data\movies" names whatever the case.)

#include "option_screens_test_support.h"

#include "media/video_subsystem.h"
#include "screens/frontend/video_use_case.h"

using VykVORNX::VideoUseCase;

namespace {

class IntroVideo : public VykFrontEndTest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        VykVideo::DShowVideoSubsystem::createSingleton();
    }
    void TearDown() override {
        ScreenTest::TearDown();
        VykVideo::DShowVideoSubsystem::destroySingleton();
    }
    // The screen started on top of a caller that stays beneath it.
    VideoUseCase* startOver(VykApplication::UseCase*& caller) {
        caller = new VykApplication::UseCase("Caller");
        _useCases->registerUseCase(caller);
        caller->start();
        VideoUseCase* video = VideoUseCase::getInstance();
        video->start();
        return video;
    }
};

} // namespace

TEST_F(IntroVideo, OneMovieFoundPlaysAtOnceAndTheScreenStopsTwoTicksLater) {
    writeFile("Data/movies/intro2.mpg", "not a movie the video subsystem can open");
    VykApplication::UseCase* caller = nullptr;
    VideoUseCase* video = startOver(caller);
    EXPECT_EQ(video->queuedVideos(), 0u) << "the one player was taken at the start";
    ASSERT_NE(video->getCurrentVideo(), nullptr);
    EXPECT_TRUE(video->getScreen(0) && video->getScreen(0)->isVisible());
    update();  // the player is not playing: released
    EXPECT_EQ(video->getCurrentVideo(), nullptr);
    EXPECT_EQ(top(), video);
    update();  // no player: QUIT
    EXPECT_TRUE(video->isStopped());
    EXPECT_EQ(top(), caller);
    EXPECT_EQ(video->getScreen(0), nullptr) << "the layout is removed at the stop";

    video->start();  // the movies play once per run
    update();
    EXPECT_EQ(top(), caller);
}

TEST_F(IntroVideo, SkipMovesOnAndNoMoviesEndsAtTheNextUpdate) {
    for (const char* movie : {"Data/movies/intro1.mpg", "Data/movies/intro3.mpg"})
        writeFile(movie, "x");
    VykApplication::UseCase* caller = nullptr;
    VideoUseCase* video = startOver(caller);
    EXPECT_EQ(video->queuedVideos(), 1u);
    video->handleEvent(VideoUseCase::kTogglePause);
    EXPECT_EQ(video->queuedVideos(), 1u);
    key(0);  // Escape skips
    EXPECT_EQ(video->queuedVideos(), 0u);
    key(0);  // the last one: none current, the next tick quits
    EXPECT_EQ(video->getCurrentVideo(), nullptr);
    update();
    EXPECT_EQ(top(), caller);
}

TEST_F(IntroVideo, WithoutMoviesTheCallerIsBackAtTheNextUpdate) {
    VykApplication::UseCase* caller = nullptr;
    VideoUseCase* video = startOver(caller);
    EXPECT_EQ(video->getScreen(0), nullptr);
    update();
    EXPECT_TRUE(video->isStopped());
    EXPECT_EQ(top(), caller);
}

TEST_F(IntroVideo, TheWindowLayoutBuilds) {
    const VykFrontEndTest::LayoutNames names = layoutNames("Data\\Screens\\VideoWindow.sdf", VideoUseCase::getInstance());
    EXPECT_EQ(names.unknown, std::vector<std::string>{});
}

/*
 * Scrolls a text up the screen with a fixed ring of text lines: a line that leaves at the top is
 * moved back below the bottom and given the next line of the file. onStart loads the text and
 * builds the ring, and tick moves it. The first recycled line that meets the end of the text makes
 * the next tick stop the scroll and start the end timer. That timer or BACK ends the visit; onStop
 * drops the lines, the timer and the screen, and the next start builds the ring anew.
 */
#include "screens/frontend/credits_use_case.h"

#include "platform/fs/file_system.h"
#include "platform/fs/regular_file.h"

#include "core/time/master_clock.h"
#include "core/time/timeout_timer_factory.h"
#include "core/time/timer_factory.h"
#include "media/sound_subsystem.h"
#include "screens/frontend/front_end_keys.h"
#include "screens/frontend/front_end_screen_steps.h"
#include "ui/widgets/container.h"
#include "ui/widgets/text_line.h"

#include <cmath>

namespace VykVORNX {

namespace {

constexpr const char* kCreditsLayout = "Data\\Screens\\Credits.sdf";
constexpr std::streamsize kLineRoom = 127;  // 126 characters and the terminator
constexpr float kSmallestStep = 0.0001f;

using namespace FrontEndKeys;

// Null when there is no sound subsystem; the callers test for it, and the credits then run without
// music.
VykSound::Playlist* playlist() {
    VykSound::SoundSubsystem* sound = VykSound::SoundSubsystem::getSingletonPtr();
    return sound != nullptr ? &sound->getPlaylist() : nullptr;
}

} // namespace

CreditsUseCase* CreditsUseCase::getInstance() {
    if (s_instance == nullptr)
        s_instance = FrontEnd::registerScreen(new CreditsUseCase());
    return s_instance;
}

CreditsUseCase::CreditsUseCase() : UseCase("CreditsUseCase") {
    _stateMachine.addTransition(kStart, kIdle, nullptr, kRunning);
    _stateMachine.addTransition(kBack, kRunning, &CreditsUseCase::back, kIdle);
    registerTriggerEvent("BACK", kBack);
    // Adds line heights until the distance less one line passes the screen height of 1. At 0.045
    // that takes 24 steps: 23 x 0.045 = 1.035 is the first sum above 1, so the distance is 1.08,
    // exactly the height of the 24 lines that _buildLines makes.
    for (float sum = 0.0f; sum <= 1.0f;)
        sum = (_wrapDistance += _lineHeight) - _lineHeight;
}

CreditsUseCase::~CreditsUseCase() {
    if (isActive())
        onStop();
    dropEndTimer();
    FrontEnd::unregisterScreen(this);
    s_instance = nullptr;
}

void CreditsUseCase::onStart() {
    if (VykSound::Playlist* music = playlist())
        music->play(kCreditsMusic);
    try {
        const std::string layout = kCreditsLayout;
        VykUi::Widget* screen = FrontEnd::requireScreen(addScreen(0, layout), layout, "CreditsUseCase");
        screen->addBinding(kEscapeCode, kEscapeClass, kBack, kKeyDown);
        // str() replaces the text but keeps the stream's state, so the end or fail bit of an
        // earlier visit has to be cleared here.
        _creditsFile.clear();
        if (!_creditsOpen) {
            // Read whole through the safe open: a FIFO at the name cannot hold the screen.
            std::string text;
            _creditsOpen = VykPlatform::readWholeFile(VykPlatform::toNativePath(kCreditsFile), text);
            _creditsFile.str(text);
            if (!_creditsOpen)
                _creditsFile.setstate(std::ios::failbit);
        }
        if (_creditsFile.good())
            _creditsFile.seekg(0);
        _buildLines(screen);
    } catch (const VykError::Error&) {
        setDone(true);
    }
    dropEndTimer();
    _linesSinceEnd = 0;
    _stateMachine.event(kStart, this);
    showScreen(0);
}

void CreditsUseCase::_buildLines(VykUi::Widget* screen) {
    auto* container = dynamic_cast<VykUi::Container*>(screen);
    if (container == nullptr)
        return;
    VykUi::FontPattern font;
    font.face = "Credits";
    font.pointSize = 26;
    font.weight = 400;
    font.slant = 0;
    font.style = 1;
    font.updateKey();
    const VykUi::ColorRgba white{1.0f, 1.0f, 1.0f, 1.0f};
    const int count = int(std::ceil(1.0f / _lineHeight));
    for (int i = 0; i <= count; ++i) {
        auto* line = new VykUi::TextLine("TextLine" + std::to_string(i), screen);
        container->addChild(line);
        line->setActiveRegion(VykUi::ActiveRegion::box(0.0f, float(i) * _lineHeight, 1.0f, float(i - 1) * _lineHeight));
        line->setAlignment(VykUi::TextLine::kCentre);
        line->setFontPattern(font, false);
        for (int state = 0; state < 5; ++state)
            line->setFontColor(state, white);
        line->setColor(white);
        line->show();
        _lines.push_back(line);
    }
}

std::string CreditsUseCase::_readLine() {
    if (!_creditsOpen || !_creditsFile.good())
        return std::string();
    // A text that closes with a newline gets here one call after its last line, since getline
    // stopped at the newline without seeing the end.
    if (_creditsFile.peek() == std::char_traits<char>::eof()) {
        _creditsFile.get();  // leaves the stream at its end
        return std::string();
    }
    char text[kLineRoom] = {};
    // With 127 characters or more getline sets the fail bit but keeps the first 126, which are
    // still returned as the last text.
    _creditsFile.getline(text, kLineRoom);
    return text;
}

// The end of the file, or a stream that failed (no file, an over-long line): no text follows.
bool CreditsUseCase::textEnded() const {
    return _creditsFile.eof() || _creditsFile.fail();
}

void CreditsUseCase::tick() {
    if (_stateMachine.getState() != kRunning)
        return;
    if (textEnded() && _linesSinceEnd > 0) {
        // Later ticks return here, so the timer and the fade are started once.
        if (_endTimer != nullptr)
            return;
        _endTimer = VykTime::TimeoutTimerFactory::createOneShotTimer<CreditsUseCase>(
            &CreditsUseCase::_onEndTimer, VykTime::MasterClock::getSingletonPtr(), this);
        _endTimer->setTimeout(_endDelay);
        _endTimer->start();
        if (VykSound::Playlist* music = playlist())
            music->fadeOut(_endDelay);
        return;
    }
    const VykTime::MasterClock* clock = VykTime::MasterClock::getSingletonPtr();
    const float step = (clock != nullptr ? clock->getStep() : 0.0f) / _scrollPeriod;
    // With a period of 11.5 s, a clock step above about 0.52 s or below 0.00115 s moves nothing; a
    // missing clock counts as a step of 0.
    if (step > _lineHeight || step < kSmallestStep)
        return;
    for (VykUi::TextLine* line : _lines) {
        VykUi::ActiveRegion region = line->getActiveRegion();
        region.bottom += step;
        region.top += step;
        if (region.bottom > 1.0f) {
            // Going down by the whole ring keeps the spacing: a bottom at 1.01 becomes -0.07, one
            // line height below the lowest other line at -0.025.
            region.bottom -= _wrapDistance;
            region.top -= _wrapDistance;
            line->setText(_readLine());
            if (textEnded())
                ++_linesSinceEnd;
        }
        line->setActiveRegion(region);
    }
}

void CreditsUseCase::_onEndTimer(float, std::uint32_t) {
    _linesSinceEnd = 0;
    dropEndTimer();
    _creditsOpen = false;
    setDone(true);
}

void CreditsUseCase::dropEndTimer() {
    if (_endTimer == nullptr)
        return;
    _endTimer->stop();
    VykTime::TimerFactory::destroyTimer(_endTimer);
    _endTimer = nullptr;
}

void CreditsUseCase::onStop() {
    for (VykUi::TextLine* line : _lines)
        line->hide();  // removed with screen 0 below
    dropEndTimer();
    // At most one try per track, so a playlist in which nothing resumes still ends the loop.
    if (VykSound::Playlist* music = playlist())
        for (std::size_t i = 0; i < music->getTracks().size(); ++i) {
            music->next();
            if (music->resume())
                break;
        }
    _creditsOpen = false;
    // The pointers belong to the screen removed below; kept, they would be moved by the next
    // visit's ticks.
    _lines.clear();
    _linesSinceEnd = 0;
    removeAllScreens();
}

void CreditsUseCase::handleEvent(int id) {
    _stateMachine.event(static_cast<Events>(id), this);
}

} // namespace VykVORNX

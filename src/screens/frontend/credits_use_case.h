#pragma once
// The credits: the lines of "credits.txt" (a plain file of the current folder) rise up the
// screen over the layout Credits.sdf while "Credits.mp3" plays; when the text has run out the
// lines stand still, the music fades over five seconds and the screen closes. BACK (Escape)
// closes it at any time, and the playlist goes on with its next track.
//
// A file that cannot be read, or a line of 127 characters or more, ends the text as the end of
// the file does: the credits never run on without end.
//
//   event        state 0 (idle)    state 1 (running)
//   1 (start)    -> 1              -
//   2 BACK       -                 stop -> 0

#include "core/time/timeout_timer.h"
#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"

#include <sstream>
#include <list>
#include <string>

namespace VykUi {
class TextLine;
}

namespace VykVORNX {

class CreditsUseCase : public VykApplication::UseCase {
public:
    enum Events : int { kStart = 1, kBack = 2 };
    enum States { kIdle = 0, kRunning = 1 };
    static constexpr const char* kCreditsFile = "credits.txt";
    static constexpr const char* kCreditsMusic = "Credits.mp3";

    static CreditsUseCase* getInstance();
    ~CreditsUseCase() override;

    void onStart() override;
    void onStop() override;
    void tick() override;
    void handleEvent(int id) override;

    const std::list<VykUi::TextLine*>& getLines() const { return _lines; }
    bool isEnding() const { return _endTimer != nullptr; }

private:
    CreditsUseCase();

    void back() { stop(); }
    void _buildLines(VykUi::Widget* screen);
    std::string _readLine();
    bool textEnded() const;
    void _onEndTimer(float elapsed, std::uint32_t value);
    void dropEndTimer();

    inline static CreditsUseCase* s_instance = nullptr;

    float _lineHeight = 0.045f;
    float _scrollPeriod = 11.5f;  // s to rise one screen height
    float _endDelay = 5.0f;       // s
    VykApplication::StateMachine<Events, 3, States, 2, CreditsUseCase> _stateMachine;
    std::list<VykUi::TextLine*> _lines;  // children of screen 0
    std::istringstream _creditsFile;  // the credits text, read whole through the safe open
    bool _creditsOpen = false;
    int _linesSinceEnd = 0;
    float _wrapDistance = 0.0f;
    VykTime::OneShotTimer<CreditsUseCase>* _endTimer = nullptr;
};

} // namespace VykVORNX

#pragma once
// The game's one message box: a title, a message and either a back and a confirm button
// (GeneralError.sdf) or, with an empty back text, a confirm button only (GeneralMessage.sdf).
// Any screen opens it with showConfirmDialog, naming a screen controller and an event id to be
// told when the player confirms. It is built afresh for every message; a request while one is
// shown is dropped. BACK (Escape, N) closes it without telling anyone; CONFIRM (Enter, Y) tells
// the target, then the dialog removes itself from the stack, even when the target's answer
// started another screen above it; a time-out closes it like BACK. The message (two lines) and
// the reason (three lines) wrap within the panel, each line centred; a longer reason shows its
// scroll bar and scrolls by the wheel over it, a drag of the bar, Up and Down (in the one-button
// box, whose arrows move no focus), Page Up, Page Down, Home and End.
//
// A screen may ask for a new message from its onResume while the dialog that just closed is still
// inside its own stop (the button's action, the subsystem's pop). That old dialog is therefore
// never deleted on the spot: it is retired and deleted at the next tick of a dialog, once the
// closing call has returned (or with the other screens at the end).

#include "core/usecase/state_machine.h"
#include "core/usecase/use_case.h"
#include "core/time/timeout_timer.h"

#include <string>
#include <vector>

namespace VykVORNX {

class ConfirmDialogUseCase : public VykApplication::UseCase {
public:
    enum Events { kBack = 2, kConfirm = 3, kLineUp = 4, kLineDown = 5, kPageUp = 6, kPageDown = 7, kFirstPage = 8, kLastPage = 9 };
    enum States { kShown = 0 };

    static void showConfirmDialog(const std::string& title, const std::string& message, const std::string& backText,
                                  const std::string& confirmText, VykApplication::UseCase* target, int eventId,
                                  unsigned timeoutSeconds);
    // The one-button dialog ("OK") with the reason on the line under the message: how a failure
    // is told to the player.
    static void showFailure(const std::string& title, const std::string& message, const std::string& reason,
                            VykApplication::UseCase* target = nullptr, int eventId = 0);
    // The same box without the entry in logs/errors.txt, for a failure its caller keeps there.
    static void showFailureBox(const std::string& title, const std::string& message, const std::string& reason,
                               VykApplication::UseCase* target = nullptr, int eventId = 0);
    static ConfirmDialogUseCase* getInstance();
    static ConfirmDialogUseCase* findInstance() { return s_instance; }
    ~ConfirmDialogUseCase() override;

    void onStart() override;
    void onStop() override;
    void onResume(UseCase* popped) override;
    void tick() override;
    void handleEvent(int id) override;
    // The closed dialogs waiting for deletion.
    static const std::vector<ConfirmDialogUseCase*>& retired() { return s_retired; }

    void setConfirmText(const std::string& text);
    void setBackText(const std::string& text);
    void setTitle(const std::string& text);
    void setMessage(const std::string& text);
    // A second, smaller line under the message: why something failed. Each new dialog starts
    // without one.
    void setReason(const std::string& text);

    const std::string& getTitle() const { return _title; }
    const std::string& getMessage() const { return _message; }
    const std::string& getReason() const { return _reason; }
    int getScreenId() const { return _screenId; }
    VykApplication::UseCase* getTarget() const { return _target; }

private:
    ConfirmDialogUseCase();

    void confirm();
    void back();
    void onTimeout(float elapsed, std::uint32_t value);
    // Moves the reason's lines by that many lines or pages (down the text when positive).
    void scrollReason(int steps, bool byPage);
    void lineUp() { scrollReason(-1, false); }
    void lineDown() { scrollReason(1, false); }
    void pageUp() { scrollReason(-1, true); }
    void pageDown() { scrollReason(1, true); }
    void firstPage();
    void lastPage();
    void sendText(int domainId, const std::string& text);

    // Deletes the retired dialogs (never the one shown).
    static void deleteRetired();

    inline static ConfirmDialogUseCase* s_instance = nullptr;
    inline static std::vector<ConfirmDialogUseCase*> s_retired;

    VykTime::OneShotTimer<ConfirmDialogUseCase>* _timeoutTimer = nullptr;
    VykApplication::UseCase* _target = nullptr;
    int _eventId = 0;
    std::string _title = "Title";
    std::string _message = "Message goes here";
    std::string _reason;
    std::string _confirmText = "Yes";
    std::string _backText = "No";
    int _screenId = 0;  // 0 the two-button layout, 1 the one-button layout
    bool _built = false;  // both layouts and their bindings were made
    std::string _layoutError;  // why they were not, for the player's system box
    VykApplication::StateMachine<Events, 10, States, 1, ConfirmDialogUseCase> _stateMachine;
};

} // namespace VykVORNX

#pragma once
// Web exchanges off the main loop. A web site that is slow or stalls held the game for up to
// 30 s an address, with no frame drawn and no way out; so the root request and the forms run on
// a worker thread, and the main loop keeps drawing and taking the player's input meanwhile.
//
// WebTask runs one piece of work on its own thread. The work touches nothing the main thread
// uses: it gets copies of what it needs and leaves its reply items, which the main thread takes
// once finished() says so. cancel() makes an exchange under way give up at libcurl's next
// progress check (the InternetSession of the worker sees the task's flag through
// currentWebCancel()); the destructor cancels and waits for the worker.
//
// The forms of the screens go through runFormInBackground: one at a time, their reply items
// reach the screen's callback on the main thread, in order, from deliverFormReplies (called by
// the tick's updateOnlineClient); cancelForm gives the exchange up and its replies reach nobody.

#include "online/web_forms.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace VykOnline {

using ReplyItems = std::vector<std::pair<std::string, std::string>>;

class WebTask {
public:
    using Work = std::function<void(ReplyItems& replies)>;
    explicit WebTask(Work work);
    ~WebTask();
    WebTask(const WebTask&) = delete;
    WebTask& operator=(const WebTask&) = delete;

    bool finished() const { return _finished.load(std::memory_order_acquire); }
    void cancel() { _cancel.store(true, std::memory_order_relaxed); }
    // The reply items, once finished (nothing before).
    ReplyItems take();

private:
    std::atomic<bool> _cancel{false};
    std::atomic<bool> _finished{false};
    ReplyItems _replies;
    std::thread _thread;
};

// The cancel flag of the WebTask running on this thread; null on any other thread.
const std::atomic<bool>* currentWebCancel();

// A form exchange: fills and posts a form, handing each reply item to the callback.
using FormExchange = std::function<void(FormReplyCallback callback, void* context)>;
// Runs the exchange on a worker; its items reach `callback` with `context` on the main thread.
// A form still under way is given up first.
void runFormInBackground(FormExchange exchange, FormReplyCallback callback, void* context);
bool isFormUnderWay();
void cancelForm();
// Hands the items of a finished form to its callback; how many.
int deliverFormReplies();

} // namespace VykOnline

/*
 * Runs web work on a worker thread and hands its name and value pairs to a callback on the thread
 * that polls. The worker fills a local list, moves it into the task and then sets the finished
 * flag, after which take may read it. One static form slot, used without a lock and so from a
 * single thread, holds the task from runFormInBackground until deliverFormReplies or cancelForm
 * empties it.
 */
#include "online/web_task.h"

namespace VykOnline {

namespace {

thread_local const std::atomic<bool>* tCancel = nullptr;

struct PendingForm {
    std::unique_ptr<WebTask> task;
    FormReplyCallback callback = nullptr;
    void* context = nullptr;
};

PendingForm& pendingForm() {
    static PendingForm form;
    return form;
}

void collect(const char* name, const char* value, void* items) {
    static_cast<ReplyItems*>(items)->emplace_back(name ? name : "", value ? value : "");
}

} // namespace

WebTask::WebTask(Work work) {
    _thread = std::thread([this, work = std::move(work)] {
        tCancel = &_cancel;
        ReplyItems replies;
        work(replies);
        tCancel = nullptr;
        _replies = std::move(replies);
        // The release store pairs with the acquire load in finished(), so a caller that sees true
        // also sees the moved replies.
        _finished.store(true, std::memory_order_release);
    });
}

WebTask::~WebTask() {
    cancel();
    if (_thread.joinable())
        _thread.join();
}

ReplyItems WebTask::take() {
    if (!finished())
        return {};
    return std::move(_replies);
}

const std::atomic<bool>* currentWebCancel() { return tCancel; }

void runFormInBackground(FormExchange exchange, FormReplyCallback callback, void* context) {
    PendingForm& form = pendingForm();
    // Destroying the old task joins its worker, so this can block until that exchange gives up.
    form.task.reset();
    form.callback = callback;
    form.context = context;
    form.task = std::make_unique<WebTask>(
        [exchange = std::move(exchange)](ReplyItems& replies) { exchange(&collect, &replies); });
}

bool isFormUnderWay() { return pendingForm().task != nullptr; }

void cancelForm() {
    PendingForm& form = pendingForm();
    form.task.reset();
    form.callback = nullptr;
    form.context = nullptr;
}

int deliverFormReplies() {
    PendingForm& form = pendingForm();
    if (!form.task || !form.task->finished())
        return 0;
    const ReplyItems replies = form.task->take();
    const FormReplyCallback callback = form.callback;
    void* context = form.context;
    cancelForm();  // before the calls: a callback may start the next form
    if (callback)
        for (const auto& [name, value] : replies)
            callback(name.c_str(), value.c_str(), context);
    return static_cast<int>(replies.size());
}

} // namespace VykOnline

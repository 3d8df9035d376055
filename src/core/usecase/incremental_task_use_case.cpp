#include "core/usecase/incremental_task_use_case.h"

#include "core/usecase/incremental_task.h"
#include "core/events/domain_string_event.h"
#include "core/events/domain_value_event.h"

#include <cassert>

namespace VykApplication {

IncrementalTaskUseCase::IncrementalTaskUseCase(const std::string& name) : UseCase(name) {
    registerDomainEvent("SET_PROGRESS_DESCRIPTION", kSetProgressDescription);
    registerDomainEvent("SET_OVERALL_PROGRESS", kSetOverallProgress);
}

void IncrementalTaskUseCase::addTask(IncrementalTask* task) {
    assert(task != nullptr && "addTask needs a task");
    if (task == nullptr)
        return;
    _totalWeight += task->getWeight();
    _tasks.push_back(task);
}

void IncrementalTaskUseCase::onStart() {
    _taskProgress = 0.0f;
    _shownProgress = 0.0f;
    if (!_tasks.empty())
        _description = _tasks.front()->getDescription();
    showScreen(kLoadingScreen);
}

void IncrementalTaskUseCase::onStop() {
    hideScreen(kLoadingScreen);
}

void IncrementalTaskUseCase::tick() {
    if (!_tasks.empty()) {
        IncrementalTask* task = _tasks.front();
        _taskProgress = task->step();
        _description = task->getDescription();  // read after the step
        if (_taskProgress >= 1.0f)
            _tasks.pop_front();
        // The front task's own fraction: it starts again from 0 with every task.
        _shownProgress = _taskProgress;
        sendDomainEvent(kLoadingScreen, VykUi::DomainStringEvent(kSetProgressDescription, _description));
        sendDomainEvent(kLoadingScreen, VykUi::DomainValueEvent(kSetOverallProgress, _shownProgress));
    }
    if (_tasks.empty())
        setDone(true);
}

} // namespace VykApplication

#pragma once
// A loading screen: runs one slice of its front task per tick, shows the task's description and
// progress on screen 0, and marks itself done when its queue is empty, so that the use-case
// stack pops it on the next update. Tasks are added before it starts and stay with their owner.
//
// Tick by tick (task A finishes at its 2nd step, task B at its 1st):
//
//   tick  step called   progress sent  queue after  done
//   1     A -> 0.5      0.5            A B          no
//   2     A -> 1.0      1.0            B            no
//   3     B -> 1.0      1.0            (empty)      yes
//   4     none          none           (empty)      yes

#include "core/usecase/use_case.h"

#include <deque>
#include <string>

namespace VykApplication {

class IncrementalTask;

class IncrementalTaskUseCase : public UseCase {
public:
    // Domain events of the loading screen's layout.
    static constexpr int kSetOverallProgress = 1;      // "SET_OVERALL_PROGRESS", a value
    static constexpr int kSetProgressDescription = 2;  // "SET_PROGRESS_DESCRIPTION", a text
    static constexpr int kLoadingScreen = 0;           // the screen id the layout is added under

    explicit IncrementalTaskUseCase(const std::string& name);

    // Appends the task (not owned) and adds its weight to the total.
    void addTask(IncrementalTask* task);

    void onStart() override;
    void onStop() override;
    void tick() override;
    void handleEvent(int) override {}

    float getTotalWeight() const { return _totalWeight; }
    const std::string& getDescription() const { return _description; }
    float getTaskProgress() const { return _taskProgress; }
    float getShownProgress() const { return _shownProgress; }

private:
    std::deque<IncrementalTask*> _tasks;  // not owned, first in first out
    float _totalWeight = 0.0f;
    std::string _description;     // the text of the task run last
    float _taskProgress = 0.0f;   // the last step's answer
    float _shownProgress = 0.0f;  // the value sent with the progress event
};

} // namespace VykApplication

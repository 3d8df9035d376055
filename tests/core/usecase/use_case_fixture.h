#pragma once
// A use-case subsystem and a UI subsystem whose layouts are made by the test: each layout name
// is built as a container screen with two children, and every build and destroy is recorded.

#include "core/usecase/use_case.h"
#include "core/usecase/use_case_subsystem.h"
#include "ui/widgets/container.h"
#include "core/events/domain_event.h"
#include "ui/widgets/ui_subsystem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A widget that records the domain events it receives.
class RecordingWidget : public VykUi::Widget {
public:
    using Widget::Widget;
    void handleDomainEvent(const VykUi::DomainEvent& event) override { received.push_back(&event); }
    std::vector<const VykUi::DomainEvent*> received;
};

// A screen that shows its children with itself, as the toolkit's windows do.
class TestScreen : public VykUi::Container {
public:
    explicit TestScreen(const std::string& name) : Container(name, nullptr) {
        addChild(first = new RecordingWidget(name + ".first", this));
        addChild(second = new RecordingWidget(name + ".second", this));
    }
    void show() override {
        Container::show();
        for (VykUi::Widget* child : getChildren())
            child->show();
    }
    std::vector<std::string> domainEvents;
    void handleDomainEvent(const VykUi::DomainEvent& event) override {
        domainEvents.push_back(std::to_string(event.getKind()) + "/" + std::to_string(event.getId()));
        Container::handleDomainEvent(event);
    }
    RecordingWidget* first;
    RecordingWidget* second;
};

class TestUi : public VykUi::UISubsystem {
public:
    VykUi::Widget* buildScreen(const std::string& name, VykUi::TriggerEventSubscriber* subscriber) override {
        lastSubscriber = subscriber;
        if (name == "missing")
            return nullptr;
        built.push_back(name);
        return new TestScreen(name);
    }
    void destroyWindow(VykUi::Widget* screen) override {
        destroyed.push_back(screen ? screen->getName() : "(null)");
        UISubsystem::destroyWindow(screen);
    }
    std::vector<std::string> built;
    std::vector<std::string> destroyed;
    VykUi::TriggerEventSubscriber* lastSubscriber = nullptr;
};

// A use case that records its calls into a shared log.
class LoggingUseCase : public VykApplication::UseCase {
public:
    LoggingUseCase(const std::string& name, std::vector<std::string>& log) : UseCase(name), _log(log) {}
    ~LoggingUseCase() override { _log.push_back("delete " + getName()); }
    void onStart() override { _log.push_back("start " + getName()); }
    void onStop() override { _log.push_back("stop " + getName()); }
    void tick() override { _log.push_back("tick " + getName()); }
    void onResume(UseCase* popped) override {
        _log.push_back("resume " + getName() + " after " + (popped ? popped->getName() : "?"));
    }
    void handleEvent(int id) override {
        _log.push_back("event " + std::to_string(id) + (getCurrentTriggerEvent() ? " with event" : ""));
    }

private:
    std::vector<std::string>& _log;
};

class UseCaseTest : public ::testing::Test {
protected:
    // Made and registered like the game's screens; the subsystem deletes them.
    LoggingUseCase* make(const std::string& name) {
        auto* useCase = new LoggingUseCase(name, log);
        subsystem->registerUseCase(useCase);
        return useCase;
    }
    std::vector<std::string> log;
    TestUi ui;
    std::unique_ptr<VykApplication::UseCaseSubsystem> subsystem =
        std::make_unique<VykApplication::UseCaseSubsystem>();
};

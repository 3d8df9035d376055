/*
 * Checks the life of the application object and of the two singletons it brings along, the
 * subsystem factory and the platform shell. The fixture registers FakeFactory as the maker;
 * constructing a RecordingApplication then creates factory and shell, whose subsystem calls land
 * in callLog to be compared in order. Destruction has to remove all three singletons again, and a
 * refused or failed construction must neither disturb an existing application nor leave a
 * half-built one registered.
 */
#include "core/application.h"
#include "core/application_implementation.h"
#include "core/subsystem_factory.h"
#include "fake_shell.h"

#include <gtest/gtest.h>

using VykApplication::Application;
using VykApplication::ApplicationImplementation;
using VykApplication::SubsystemFactory;
using VykTest::callLog;
using VykTest::FakeFactory;
using VykTest::RecordingApplication;

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to precede the first application, whose construction creates the factory through
        // this maker.
        SubsystemFactory::setMaker(&FakeFactory::make);
        FakeFactory::failImplementation = false;
        // The log is shared by the whole program, so entries of an earlier test would spoil the
        // comparisons.
        callLog().clear();
    }
    // The flag is static and outlives the fixture, so a test of another fixture would otherwise
    // inherit a failing factory.
    void TearDown() override { FakeFactory::failImplementation = false; }
};

// Turns an expected Error into its text, in the form Class::method: message. Exceptions of other
// types pass through, and a call that throws nothing gives a marker that matches none of the
// expected messages.
std::string describe(const std::function<void()>& call) {
    try {
        call();
    } catch (const VykError::Error& error) {
        return error.getDescription();
    }
    return "(nothing thrown)";
}

} // namespace

TEST_F(ApplicationTest, ConstructionMakesTheShellWithClockWindowAndWindowSubsystems) {
    RecordingApplication application;
    EXPECT_EQ(Application::getSingletonPtr(), &application);
    EXPECT_EQ(application.getImplementation(), ApplicationImplementation::_getSingletonPtr());
    // setWindow comes last, so graphics, input and sound have been created before the window is
    // handed over.
    const std::vector<std::string> expected = {"createGraphicsSubsystem", "createInputSubsystem",
                                               "createSoundSubsystem", "setWindow"};
    EXPECT_EQ(callLog(), expected);
    EXPECT_NE(FakeFactory::get().window, nullptr);
}

TEST_F(ApplicationTest, SecondApplicationThrowsAndLeavesTheFirst) {
    RecordingApplication first;
    EXPECT_EQ(describe([] { RecordingApplication second; }),
              "Application::Application: Application singleton already exists");
    // Cleaning up after the refused constructor must not unregister the first application or take
    // away the factory and shell it still needs.
    EXPECT_EQ(Application::getSingletonPtr(), &first);
    EXPECT_TRUE(SubsystemFactory::exists());
    EXPECT_TRUE(ApplicationImplementation::exists());
}

TEST_F(ApplicationTest, DestructionDestroysTheShellThenTheFactory) {
    {
        RecordingApplication application;
        // Drops the entries made by construction, so that what remains is the work of the
        // destructor at the end of this block.
        callLog().clear();
    }
    // Input goes first and sound last, which is not the reverse of the order of creation.
    const std::vector<std::string> expected = {"destroyInputSubsystem", "destroyGraphicsSubsystem",
                                               "destroySoundSubsystem"};
    EXPECT_EQ(callLog(), expected);
    EXPECT_FALSE(Application::exists());
    EXPECT_FALSE(ApplicationImplementation::exists());
    EXPECT_FALSE(SubsystemFactory::exists());
}

TEST_F(ApplicationTest, FailedConstructionLeavesNoApplicationBehind) {
    FakeFactory::failImplementation = true;
    // C++ does not run the destructor of an object whose constructor throws, so whatever was
    // registered by then has to be undone during construction.
    EXPECT_EQ(describe([] { RecordingApplication application; }), "FakeFactory::createApplicationImplementation: no shell");
    EXPECT_FALSE(Application::exists()) << "a dangling application pointer stayed registered";
    EXPECT_FALSE(SubsystemFactory::exists());
    FakeFactory::failImplementation = false;
    RecordingApplication again;  // and the next one can be built
    EXPECT_TRUE(Application::exists());
}

TEST_F(ApplicationTest, SingletonMessages) {
    EXPECT_EQ(describe([] { Application::getSingletonPtr(); }),
              "Application::getSingletonPtr: Application singleton does not exist");
    EXPECT_EQ(describe([] { SubsystemFactory::getSingletonPtr(); }),
              "SubsystemFactory::deleteSingleton: Subsystem factory singleton does not exist");
    EXPECT_EQ(describe([] { ApplicationImplementation::_getSingletonPtr(); }),
              "ApplicationImplementation::_getSingletonPtr: Application implementation singleton does not exist");
    // Works without an application, so the test must also delete the factory itself; left behind,
    // it would make the next createSingleton throw.
    SubsystemFactory::createSingleton();
    EXPECT_EQ(describe([] { SubsystemFactory::createSingleton(); }),
              "SubsystemFactory::createSingleton: Subsystem factory singleton already exists");
    SubsystemFactory::deleteSingleton();
    EXPECT_FALSE(SubsystemFactory::exists());
}

TEST_F(ApplicationTest, SecondImplementationIsRefused) {
    RecordingApplication application;
    EXPECT_EQ(describe([] { FakeFactory::get().createApplicationImplementation(); }),
              "ApplicationImplementation::ApplicationImplementation: Application implementation singleton already exists");
    // The refused constructor must not replace or clear the registered shell.
    EXPECT_EQ(ApplicationImplementation::_getSingletonPtr(), application.getImplementation());
}

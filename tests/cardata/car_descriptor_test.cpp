/*
 * Checks how car files become car descriptors: reading and refusing them, loading them with their
 * tires and models through the resource registry, and tuning a private copy. The fixtures put a
 * file subsystem over a data folder, then build a registry on top with one loader per file
 * extension, and take both down in the reverse order. Tests that need no files read a car from
 * text in memory and build the descriptor directly. Tuning runs in one direction: a descriptor
 * makes the tuning parameters, their steps are moved, and a tunable copy applies them to its own
 * data while the source descriptor keeps its numbers.
 */
#include "cardata/car_descriptor.h"

#include "core/error.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"
#include "graphics/qm_resources.h"
#include "engine/scene/qm_geometry_classes.h"

#include "cardata/cardata_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using VykResource::CarDescriptor;
using VykResource::ResourceSubsystem;
using VykResource::TiresDescriptor;
using VykResource::TunableCarDescriptor;

// The registry over the sample content of data/, with the "car" and "tir" loaders.
class SampleContent : public ::testing::Test {
protected:
    // The file subsystem and its root come before the registry, whose loaders read through them.
    // fs::canonical throws when the folder does not exist, so a wrong fixtures path shows up here
    // and not as a car that fails to load.
    void SetUp() override {
        VykFile::FileSubsystem::createSingleton();
        const fs::path data = fs::path(VYK_FIXTURES_DIR) / ".." / ".." / "data" / "run" / "Data";
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(fs::canonical(data).string());
        registry = ResourceSubsystem::createSingleton();
        registry->registerLoader(&CarDescriptor::load, "car");
        registry->registerLoader(&TiresDescriptor::load, "tir");
    }
    // Reverse of SetUp: the registry and the resources it holds go while the file subsystem still
    // stands.
    void TearDown() override {
        ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    // The name serves as both folder and file, so "Dragster" asks for cars\Dragster\Dragster.car.
    // The cast gives null both when nothing loaded and when the resource is no car. A car acquired
    // here is given back with release().
    CarDescriptor* acquireCar(const std::string& name) {
        return dynamic_cast<CarDescriptor*>(registry->acquire("cars\\" + name + "\\" + name + ".car"));
    }
    // Points at the singleton, which TearDown destroys. A test that rebuilds the registry must set
    // this again before using it.
    ResourceSubsystem* registry = nullptr;
};

// Tunes each car twice: first with the untouched default tune, then with three parameters moved to
// an end of their range.
TEST_F(SampleContent, EverySampleCarLoadsTunesAndReadsBack) {
    for (const char* name : {"Dragster", "FunnyCar", "ProStockCar", "ProStockTruck", "TowTruck"}) {
        SCOPED_TRACE(name);
        CarDescriptor* car = acquireCar(name);
        ASSERT_NE(car, nullptr);
        // The expected folder goes through normaliseName too, since the descriptor holds its path
        // in the registry's form; the trailing backslash is part of it.
        EXPECT_EQ(car->getPath(), VykResource::ResourceSubsystem::normaliseName("cars\\" + std::string(name) + "\\"));
        const CarData& data = car->getCarData();
        EXPECT_FALSE(data.displayName.empty());
        EXPECT_GT(data.engine.torqueModel.maximumTorque, 0.0f);
        EXPECT_GT(data.driveTrain.transmission.getGearCount(), 3);
        EXPECT_FALSE(car->getAdjustments().empty());

        // A separate object owned by the test. The three assertions below stop the test before a
        // car lacking one of these parameters is dereferenced further down.
        std::unique_ptr<VykResource::TuningDescriptor> tune = car->makeTuningDescriptor();
        ASSERT_TRUE(tune->getParameter("revLimiter"));
        ASSERT_TRUE(tune->getParameter("firstGearRatio"));
        ASSERT_TRUE(tune->getParameter("brakeBias"));
        TunableCarDescriptor tunable(*car);
        EXPECT_TRUE(tunable.isTunable());
        tunable.tune(tune.get());
        // A reference into the tunable copy, so it shows the second tune below without being
        // fetched again.
        const CarData& tuned = tunable.getCarData();
        // The default tune leaves every ranged number at the engineering value of its step.
        for (const CDFAdjustmentSet* a : tunable.getAdjustments()) {
            // A discrete adjustment picks from a list, so valueAtStep is not its measure, and one
            // with no bound value has no number to compare.
            if (!a->isDiscrete() && a->boundValue != nullptr) {
                EXPECT_FLOAT_EQ(*a->boundValue, a->valueAtStep(a->step)) << a->idName;
            }
        }

        // Step 99 lies past the end of the range, and the clamp holds it at the last step; step 0
        // is the lowest. Moving all three away from the defaults makes the second tune visible in
        // the data.
        tune->getParameter("revLimiter")->setStepClamped(99);
        tune->getParameter("brakeBias")->setStepClamped(0);
        tune->getParameter("firstGearRatio")->setStepClamped(0);
        tunable.tune(tune.get());
        // Compared with the parameter's own value because the cars differ in range. The brake bias
        // can be a plain number, as its lowest step is 0.2 in all five.
        EXPECT_FLOAT_EQ(tuned.engine.revLimiter, tune->getParameter("revLimiter")->getValue());
        EXPECT_FLOAT_EQ(tuned.brake.frontBrakeBias, 0.2f);
        // The first gear ratio parameter acts on the gear at 2, not on the one at 0.
        const CDFGear& first = *tuned.driveTrain.transmission.getGear(2);
        EXPECT_FLOAT_EQ(first.ratio.getRatio(), tune->getParameter("firstGearRatio")->getDiscreteValue(0));
        // The shared descriptor's data is untouched.
        EXPECT_NE(data.engine.revLimiter, tuned.engine.revLimiter);
        // Comes after the last read of data, which refers into the car.
        car->release();
    }
}

// Loading a car does not load its tires: the first call of a tire getter does, and two wheels
// naming the same file get the same descriptor.
TEST_F(SampleContent, TiresLoadLazilyThroughTheRegistry) {
    CarDescriptor* car = acquireCar("Dragster");
    ASSERT_NE(car, nullptr);
    // Has to stand before any tire getter is called, since that call loads the file.
    EXPECT_FALSE(registry->isLoaded("tires\\dragsterrear.tir"));
    TiresDescriptor* rear = car->getTiresDescriptorLR();
    ASSERT_NE(rear, nullptr);
    EXPECT_EQ(car->getTiresDescriptorRR(), rear);  // shared by name
    EXPECT_EQ(rear->getData().size.rimDiameter, 16);
    EXPECT_FLOAT_EQ(rear->getData().forceModel.cS, 0.5f);
    EXPECT_FLOAT_EQ(rear->getData().forceModel.burnoutWaterFrictionReduction, 0.15f);
    EXPECT_FLOAT_EQ(rear->getData().thermalSets.gas.specificHeat, 0.24f);
    EXPECT_EQ(rear->getModel(), nullptr);  // no tire scene in the sample content
    // This fixture registers no loader for "qmf", so model getters answer null while the car and
    // tire data remain usable.
    EXPECT_EQ(car->getChassisModel(), nullptr);
    TunableCarDescriptor copy(*car);
    EXPECT_FALSE(copy.getCarData().tireSet.tires[0].tireFileName.empty());
    car->release();
}

// The built run folder: the car and tire files beside the scenes the scene builder wrote.
class BuiltContent : public SampleContent {
protected:
    // Replaces the base SetUp without calling it, as the singletons may be over one folder only;
    // the inherited TearDown still fits. The geometry and render state classes are registered
    // before a scene is read, and "qmf" gets the loader the base fixture leaves out.
    void SetUp() override {
        QmRegisterGeometryClasses();
        QmRegisterRenderStateClasses();
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(std::string(VYK_RUN_DIR) + "/Data");
        registry = ResourceSubsystem::createSingleton();
        registry->registerLoader(&CarDescriptor::load, "car");
        registry->registerLoader(&TiresDescriptor::load, "tir");
        registry->registerLoader(&VykQm::QmfResource::load, "qmf");
    }
};

TEST_F(BuiltContent, EveryModelASampleCarOrItsTiresNameLoads) {
    for (const char* name : {"Dragster", "FunnyCar", "ProStockCar", "ProStockTruck", "TowTruck"}) {
        SCOPED_TRACE(name);
        CarDescriptor* car = acquireCar(name);
        ASSERT_NE(car, nullptr);
        EXPECT_NE(car->getChassisModel(), nullptr);
        EXPECT_NE(car->getCockpitModel(), nullptr);
        EXPECT_NE(car->getDriverModel(), nullptr);
        EXPECT_NE(car->getGaugesModel(), nullptr);
        EXPECT_NE(car->getChassisDynamicsModel(), nullptr);
        for (TiresDescriptor* tire : {car->getTiresDescriptorLF(), car->getTiresDescriptorRF(),
                                      car->getTiresDescriptorLR(), car->getTiresDescriptorRR()}) {
            ASSERT_NE(tire, nullptr);
            // A failure prints the model name the tire file gives, as the trace names only the
            // car.
            EXPECT_NE(tire->getModel(), nullptr) << tire->getData().qmfFileName;
        }
        car->release();
    }
}

// A race needs the car's body and its four tires: a removed tire file (the car never moved) or
// a cut body model (the car raced unseen) is refused naming the file and what is wrong; the
// shipped cars pass.
TEST_F(BuiltContent, RaceFilesThatAreMissingOrDamagedAreRefusedNamingTheFile) {
    // SetUp has put the pair over the intact run folder. It goes, so that each case can build its
    // own over a damaged copy.
    ResourceSubsystem::destroySingleton();
    VykFile::FileSubsystem::destroySingleton();
    // The process id keeps test processes running at the same time out of each other's copy.
    const fs::path copy = fs::temp_directory_path() / ("vyk_race_files_" + std::to_string(::getpid()));
    // A null file leaves the copy intact. Otherwise cut halves the file and its absence removes
    // it. A null said means the car must pass; else it is how the error message must begin.
    struct Case { const char* what; const char* car; const char* file; bool cut; const char* said; };
    const Case cases[] = {
        {"shipped", "Dragster", nullptr, false, nullptr},
        {"rear tire removed", "Dragster", "tires/DragsterRear.tir", false, "No tire file tires\\DragsterRear.tir"},
        {"body cut in half", "FunnyCar", "cars/FunnyCar/FunnyCar.qmf", true, "Car model cars\\funnycar\\FunnyCar.qmf is damaged"},
        {"tire model cut in half", "Dragster", "tires/DragsterFront.qmf", true, "Tire model tires\\DragsterFront.qmf is damaged"},
        {"cockpit removed", "ProStockCar", "cars/ProStockCar/ProStockCarCockpit.qmf", false,
         "No cockpit model cars\\prostockcar\\ProStockCarCockpit.qmf"},
        {"driver cut in half", "Dragster", "cars/Dragster/DragsterDriver.qmf", true,
         "Driver model cars\\dragster\\DragsterDriver.qmf is damaged"},
        {"gauges removed", "FunnyCar", "cars/FunnyCar/FunnyCarGauges.qmf", false, "No gauges model cars\\funnycar\\FunnyCarGauges.qmf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so damage from the case before does not carry over.
        // The old one must be gone first: fs::copy without an overwrite option fails on a file
        // that already exists.
        fs::remove_all(copy);
        fs::create_directories(copy);
        for (const char* folder : {"cars", "tires"})
            fs::copy(fs::path(VYK_RUN_DIR) / "Data" / folder, copy / folder, fs::copy_options::recursive);
        // A file of 1000 bytes keeps its first 500: it is still found, so the refusal has to come
        // from its contents and read "is damaged", not "No ... model".
        if (c.file != nullptr && c.cut)
            fs::resize_file(copy / c.file, fs::file_size(copy / c.file) / 2);
        else if (c.file != nullptr)
            fs::remove(copy / c.file);
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(copy.string());
        // A new registry per case, since one kept from the case before could answer with a model
        // loaded from an undamaged file.
        registry = ResourceSubsystem::createSingleton();
        registry->registerLoader(&CarDescriptor::load, "car");
        registry->registerLoader(&TiresDescriptor::load, "tir");
        registry->registerLoader(&VykQm::QmfResource::load, "qmf");
        CarDescriptor* car = acquireCar(c.car);
        // No case touches the .car file itself, so the car loads every time and the refusal is
        // left to requireRaceFiles.
        ASSERT_NE(car, nullptr);
        if (c.said == nullptr) {
            EXPECT_NO_THROW(car->requireRaceFiles());
        } else {
            try {
                car->requireRaceFiles();
                // Reached only when nothing was thrown. It records the failure without leaving the
                // test, so the clean-up below still runs.
                ADD_FAILURE() << "the car was let race";
            } catch (const VykError::Error& error) {
                // rfind with position 0 looks at the start of the message only, so it is 0 exactly
                // when the message begins with the expected text; what follows is free.
                EXPECT_EQ(error.getMessage().rfind(c.said, 0), 0u) << error.getMessage();
            }
        }
        car->release();
        ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
    }
    fs::remove_all(copy);
    // TearDown destroys what SetUp made: give it a pair again.
    VykFile::FileSubsystem::createSingleton();
    registry = ResourceSubsystem::createSingleton();
}

// A car file naming its tire or model with parent folders reaches no file outside the data
// roots: the registry refuses the name before any loader sees it.
TEST_F(SampleContent, TireAndModelNamesThatClimbOutOfTheDataRootsLoadNothing) {
    VykFile::Xml document;
    document.parseText("<carFile><display><qmfSet><chassisRenderQMF>..\\..\\..\\Body</chassisRenderQMF></qmfSet>"
                       "<tireSet><LFTire><tireFileName>..\\cars\\Dragster\\Dragster</tireFileName></LFTire></tireSet>"
                       "</display></carFile>");
    std::unique_ptr<CarData> data = readCarFile(document);
    ASSERT_TRUE(data);
    // The reader keeps the name as written; the refusal happens at lookup.
    ASSERT_EQ(data->tireSet.tires[0].tireFileName, "..\\cars\\Dragster\\Dragster");
    int loads = 0;
    // Counts model loads only. The counter is a local captured by reference, which holds because
    // the lookups happen within this body.
    registry->registerLoader(
        [&loads](const std::string&) -> VykResource::Resource* {
            ++loads;
            return nullptr;
        },
        "qmf");
    // Built directly and not acquired, so it is destroyed with the scope and needs no release().
    CarDescriptor car("cars\\x\\", "cars\\x\\x.car", std::move(data));
    EXPECT_EQ(car.getTiresDescriptorLF(), nullptr);
    EXPECT_EQ(car.getChassisModel(), nullptr);
    EXPECT_EQ(loads, 0);
}

TEST_F(SampleContent, MissingOrForeignFilesGiveNoResource) {
    EXPECT_EQ(registry->acquire("cars\\Nothing\\Nothing.car"), nullptr);
    EXPECT_EQ(registry->acquire("tires\\Nothing.tir"), nullptr);
}

// Null when the root element is not a carFile; a field out of its range throws instead. The
// document ends with this call, and the callers use the data after it.
std::unique_ptr<CarData> readText(const std::string& text) {
    VykFile::Xml document;
    document.parseText(text.c_str());
    return readCarFile(document);
}

TEST(CarFile, EmptyCarFileGivesDefaults) {
    const std::unique_ptr<CarData> car = readText("<carFile/>");
    ASSERT_TRUE(car);
    EXPECT_EQ(car->displayName, "");
    EXPECT_FLOAT_EQ(car->cameras[11].fov, 54.5f);
    EXPECT_EQ(car->tireSet.tires[2].tireFileName, "None");
    EXPECT_EQ(car->getValueAddresses().size(), 1u);
    // Another root element and text that is no XML both answer null without throwing.
    EXPECT_FALSE(readText("<tireFile/>"));
    EXPECT_FALSE(readText("nonsense"));
}

TEST(CarFile, CameraAdjustmentIsIndexedByTheDescriptor) {
    std::unique_ptr<CarData> data =
        readText("<carFile><hoodCamera><fov><adjustment><idName>hood</idName><steps>3</steps><engrRange><min>40"
                 "</min><max>80</max></engrRange><default>1</default></adjustment></fov></hoodCamera></carFile>");
    ASSERT_TRUE(data);
    // Three steps over 40 to 80 lie at 40, 60 and 80, so the default step 1 gives 40 + 1 * (80 -
    // 40) / 2 = 60.
    EXPECT_FLOAT_EQ(data->cameras[4].fov, 60.0f);
    CarDescriptor car("", "x.car", std::move(data));
    ASSERT_EQ(car.getAdjustments().size(), 1u);
    // The adjustment has to point into the data this descriptor holds, or tuning would write
    // somewhere else.
    EXPECT_EQ(car.getAdjustments()[0]->boundValue, &car.getCarData().cameras[4].fov);
    TunableCarDescriptor tunable(car);
    VykResource::TuningDescriptor tune;
    // A copy, because the tuning descriptor it comes from is a temporary gone at the end of this
    // statement.
    VykResource::TuningParameter p = car.makeTuningDescriptor()->getParameters().at("hood");
    p.setStep(2);
    tune.addParameter(p);
    // Matches no adjustment of the car, and tuning passes over it.
    tune.addParameter(VykResource::TuningParameter("unknown", "", 1, 2, 0, 1, "", 0, 1, "", 0, 0, "2"));
    tunable.tune(&tune);
    // A null tune changes nothing: the field of view stays at the 80 of step 2 set just before,
    // and the source car at 60.
    tunable.tune(nullptr);
    EXPECT_FLOAT_EQ(tunable.getCarData().cameras[4].fov, 80.0f);
    EXPECT_FLOAT_EQ(car.getCarData().cameras[4].fov, 60.0f);
}

// A gear with a ranged teeth adjustment used to throw out of the registry's load; the car now
// fails to load with the error logged.
TEST(CarFile, RangedGearTeethMakeTheCarFailToLoadWithoutThrowing) {
    // No fixture here, so the test makes both singletons and destroys them itself at the end.
    VykFile::FileSubsystem::createSingleton();
    ResourceSubsystem* registry = ResourceSubsystem::createSingleton();
    registry->registerLoader(&CarDescriptor::load, "car");
    const fs::path folder = fs::temp_directory_path() / "vyk_cardata_bad_gear";
    fs::create_directories(folder);
    {
        std::FILE* file = std::fopen((folder / "bad.car").c_str(), "w");
        ASSERT_NE(file, nullptr);
        // The adjustment has no type attribute, which makes it ranged; the discrete ones say so.
        std::fputs("<carFile><driveTrain><transmission><rotaryInertia>0.1</rotaryInertia><gears><gear><teeth><adjustment><steps>2</steps>"
                   "</adjustment></teeth></gear></gears></transmission></driveTrain></carFile>", file);
        // Closed before the registry reads it, so the buffered text is on disk.
        std::fclose(file);
    }
    VykFile::FileSubsystem::getSingletonPtr()->addRoot(folder.string());
    // One call checks both halves: nothing escapes the registry, and the answer is null.
    EXPECT_NO_THROW(EXPECT_EQ(registry->acquire("bad.car"), nullptr));
    ResourceSubsystem::destroySingleton();
    VykFile::FileSubsystem::destroySingleton();
    fs::remove_all(folder);
}

// A gear choice whose driving count is 0 has no ratio (it gave an infinite one in the default
// tune, and ended the game when the car was built): the file is refused naming the field.
TEST(CarFile, ZeroDrivingTeethRefuseTheFile) {
    try {
        // The zero stands in the second choice while the default is the first, 13 / 50. The file
        // is still refused, so each listed choice counts and not just the one in use.
        readText("<carFile><driveTrain><transmission><rotaryInertia>0.1</rotaryInertia><gears><gear><teeth><adjustment type=\"DISCRETE\"><idName>g</idName>"
                 "<steps>3</steps><discreteData>13 / 50,0 / 50,14 / 50</discreteData><default>0</default></adjustment>"
                 "</teeth></gear></gears></transmission></driveTrain></carFile>");
        ADD_FAILURE() << "the car file was read";
    } catch (const VykError::Error& error) {
        // The message gives the element path below carFile, then the value and the range it must
        // lie in.
        EXPECT_EQ(error.getMessage(),
                  "driveTrain/transmission/gears/gear/teeth/adjustment/discreteData is 0, not within 1 to 1000");
    }
}

// Neither adjustment has an idName, so both go by "None". The parameters are keyed by that name
// and hold one entry, the later with 5 steps, while tuning applies its step to the first
// adjustment of the name.
TEST(CarFile, SameIdNameTwiceKeepsTheLaterParameterAndTunesTheFirst) {
    std::unique_ptr<CarData> data = readText(
        "<carFile><brake><maximumTorque><adjustment><steps>3</steps><engrRange><min>0</min><max>2</max></engrRange>"
        "</adjustment></maximumTorque><pedalFinalSlope><adjustment><steps>5</steps><engrRange><min>0</min><max>8"
        "</max></engrRange><default>4</default></adjustment></pedalFinalSlope></brake></carFile>");
    CarDescriptor car("", "x.car", std::move(data));
    auto tune = car.makeTuningDescriptor();
    ASSERT_EQ(tune->size(), 1u);
    EXPECT_EQ(tune->getParameter("None")->getSteps(), 5);
    TunableCarDescriptor tunable(car);
    tune->getParameter("None")->setStep(1);
    tunable.tune(tune.get());
    // Step 1 of 3 over 0 to 2 is 1. The second adjustment keeps its default step 4 of 0 to 4,
    // which is 8; had it taken step 1 it would be 2.
    EXPECT_FLOAT_EQ(tunable.getCarData().brake.maximumTorque, 1.0f);
    EXPECT_FLOAT_EQ(tunable.getCarData().brake.pedalFinalSlope, 8.0f);
}

} // namespace

// Tire and model names from a car file are looked up only when they stay under the data roots:
// an absolute name, a drive letter or a ".." anywhere reaches no loader; a plain relative name,
// subfolders included, does.
TEST_F(SampleContent, AbsoluteAndDriveLetterTireAndModelNamesReachNoLoader) {
    // A fresh registry holds just the two recording loaders below, without the fixture's real tire
    // loader. The file subsystem from SetUp stays.
    ResourceSubsystem::destroySingleton();
    registry = ResourceSubsystem::createSingleton();
    std::vector<std::string> asked;
    const auto counting = [&asked](const std::string& name) -> VykResource::Resource* {
        asked.push_back(name);
        return nullptr;
    };
    registry->registerLoader(counting, "tir");
    registry->registerLoader(counting, "qmf");
    // looked tells whether the name may reach a loader. "D:Front" is refused without any
    // backslash, while "Front..Wide" passes, as its dots are part of a name and not a step to the
    // parent folder.
    const struct {
        const char* name;
        bool looked;
    } cases[] = {{"/etc/Front", false},       {"\\Front", false},         {"c:\\Front", false},
                 {"D:Front", false},          {"sub\\..\\..\\Front", false}, {"..", false},
                 {"", false},                 {"Front", true},            {"sub\\Front", true},
                 {"Front..Wide", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = std::make_unique<CarData>();
        data->tireSet.tires[0].tireFileName = c.name;
        data->qmfSet.chassisRenderQMF = c.name;
        CarDescriptor car("cars\\x\\", "cars\\x\\x.car", std::move(data));
        // Cleared after the car is built, so only the two getters below are counted.
        asked.clear();
        EXPECT_EQ(car.getTiresDescriptorLF(), nullptr);
        EXPECT_EQ(car.getChassisModel(), nullptr);
        // The loaders answer null as well, so the getters look the same either way and only the
        // count tells a refusal from a lookup: 2 is one tire and one model, 0 means neither was
        // asked for.
        EXPECT_EQ(asked.size(), c.looked ? 2u : 0u);
    }
}

// A car or tire file holding a number the car cannot run on is refused when it is loaded, as a
// cut or garbage file is, naming the file and the field. Such files once loaded: a car file with
// a dynamicsModel of 7 or with "nan" for a number ended the game when the race built the car, and
// a tire file with "nan" raced until the engine's torque stopped the game mid-run (and the slip
// meter turned the tire's not-a-number into an integer). Each damaged file here is a shipped one
// with one field changed; the shipped files load.
#include "cardata/car_descriptor.h"
#include "cardata/tires_descriptor.h"
#include "files/file_subsystem.h"
#include "files/resources/resource_subsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using VykResource::CarDescriptor;
using VykResource::ResourceSubsystem;
using VykResource::TiresDescriptor;

constexpr const char* kCar = "cars\\ProStockCar\\ProStockCar.car";
constexpr const char* kRearTire = "tires\\ProStockRear.tir";

struct Damage {
    const char* what;
    const char* file;     // below Data, with '/'
    const char* written;  // the shipped text, found once in the file
    const char* damaged;  // what replaces it
    const char* said;     // the registry's account of the refused file ("" when it loads)
};

// The shipped car and tires copied to a folder of their own, one text replaced.
class DamagedFile {
public:
    explicit DamagedFile(const Damage& damage)
        : _root(fs::temp_directory_path() / ("vyk_damaged_car_" + std::to_string(::getpid()))) {
        fs::remove_all(_root);
        fs::create_directories(_root / "cars");
        const fs::path data = fs::path(VYK_FIXTURES_DIR) / ".." / ".." / "data" / "run" / "Data";
        fs::copy(data / "cars" / "ProStockCar", _root / "cars" / "ProStockCar", fs::copy_options::recursive);
        fs::copy(data / "tires", _root / "tires", fs::copy_options::recursive);
        if (damage.written[0] != '\0') {
            const fs::path path = _root / damage.file;
            std::ifstream in(path, std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::size_t at = text.find(damage.written);
            found = at != std::string::npos && text.find(damage.written, at + 1) == std::string::npos;
            if (found)
                text.replace(at, std::string(damage.written).size(), damage.damaged);
            std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        }
        VykFile::FileSubsystem::createSingleton();
        VykFile::FileSubsystem::getSingletonPtr()->addRoot(_root.string());
        registry = ResourceSubsystem::createSingleton();
        registry->registerLoader(&CarDescriptor::load, "car");
        registry->registerLoader(&TiresDescriptor::load, "tir");
    }
    ~DamagedFile() {
        ResourceSubsystem::destroySingleton();
        VykFile::FileSubsystem::destroySingleton();
        fs::remove_all(_root);
    }
    DamagedFile(const DamagedFile&) = delete;
    DamagedFile& operator=(const DamagedFile&) = delete;

    bool found = true;  // the shipped text was there, once
    ResourceSubsystem* registry = nullptr;

private:
    fs::path _root;
};

TEST(DamagedCarFile, ANumberTheCarCannotRunOnRefusesTheFileNamingTheField) {
    const Damage cases[] = {
        {"shipped", "", "", "", ""},
        {"a dynamics model of 7", "cars/ProStockCar/ProStockCar.car", "<dynamicsModel>3<", "<dynamicsModel>7<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: suspension/dynamicsModel is 7, not one of 0 to 4"},
        {"a dynamics model of -1", "cars/ProStockCar/ProStockCar.car", "<dynamicsModel>3<", "<dynamicsModel>-1<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: suspension/dynamicsModel is -1, not one of 0 to 4"},
        {"the tow vehicle's dynamics model", "cars/ProStockCar/ProStockCar.car", "<dynamicsModel>3<",
         "<dynamicsModel>4<", ""},
        {"a plain number not a number", "cars/ProStockCar/ProStockCar.car", "<dryMass>2145<", "<dryMass>nan<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: massProperties/dryMass is not a finite number: \"nan\""},
        {"an adjustable plain number infinite", "cars/ProStockCar/ProStockCar.car", "<shiftLight>9900<",
         "<shiftLight>inf<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: engine/shiftLight is not a finite number: \"inf\""},
        {"a nested section's number", "cars/ProStockCar/ProStockCar.car",
         "<rightWheel><springStiffness>3600<", "<rightWheel><springStiffness>-NaN<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: suspension/rear/rightWheel/springStiffness is not a "
         "finite number: \"-NaN\""},
        {"an adjustment's default", "cars/ProStockCar/ProStockCar.car", "<default type=\"engr\">4.88<",
         "<default type=\"engr\">nan<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: driveTrain/differential/gearRatioOverride/adjustment/"
         "default is not a finite number: \"nan\""},
        {"an adjustment's range", "cars/ProStockCar/ProStockCar.car", "<engrRange unit=\"rpm\"><min>9500<",
         "<engrRange unit=\"rpm\"><min>-infinity<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: engine/revLimiter/adjustment/engrRange/min is not a "
         "finite number: \"-infinity\""},
        {"a point's last number", "cars/ProStockCar/ProStockCar.car", "<dryMassMomentOfInertia>1400,350,1500<",
         "<dryMassMomentOfInertia>1400,350,nan<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: massProperties/dryMassMomentOfInertia is not a "
         "finite number: \"1400,350,nan\""},
        {"a pair's second number", "cars/ProStockCar/ProStockCar.car", "<torqueLossCoefficients>0.02,0.001<",
         "<torqueLossCoefficients>0.02,inf<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: driveTrain/differential/torqueLossCoefficients is not "
         "a finite number: \"0.02,inf\""},
        {"a camera's field of view", "cars/ProStockCar/ProStockCar.car", "<fov>40<", "<fov>nan<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: blimpCamera/fov is not a finite number: \"nan\""},
        {"a number past the float range", "cars/ProStockCar/ProStockCar.car", "<dryMass>2145<", "<dryMass>1e39<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: massProperties/dryMass is not a finite number: "
         "\"1e39\""},
        // Numbers the car cannot be built or raced on: each ended the game, or raced a car at
        // thousands of miles an hour, before the car file was held to its ranges.
        {"no torque fall-off", "cars/ProStockCar/ProStockCar.car", "<deltaRPM10>2000<", "<deltaRPM10>0<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: engine/torqueModel/deltaRPM10 is 0, not within 1 "
         "to 30000"},
        {"no torque at zero rpm", "cars/ProStockCar/ProStockCar.car", "<zeroRPM>20<", "<zeroRPM>0<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: engine/friction/zeroRPM is 0, not within 1 to 10000"},
        {"a reverse gear without teeth", "cars/ProStockCar/ProStockCar.car", "<teeth>12 / 36<", "<teeth>0 / 36<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: driveTrain/transmission/gears/reverseGear/teeth is 0, "
         "not within 1 to 1000"},
        {"a gear's teeth not a number", "cars/ProStockCar/ProStockCar.car", "<teeth>12 / 36<", "<teeth>nan<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: driveTrain/transmission/gears/reverseGear/teeth is "
         "not two tooth counts: \"nan\""},
        {"a final drive a tune can set to 0", "cars/ProStockCar/ProStockCar.car", "<default type=\"engr\">4.88<",
         "<default type=\"engr\">0<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: driveTrain/differential/gearRatioOverride/adjustment/"
         "default is 0, not within 0.5 to 20"},
        {"a ride height of 1e30", "cars/ProStockCar/ProStockCar.car", "<rideHeight>0.35<", "<rideHeight>1e30<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: suspension/front/rideHeight is 1e+30, not within "
         "0.01 to 5"},
        {"no dry mass", "cars/ProStockCar/ProStockCar.car", "<dryMass>2145</dryMass>", "<dryMass></dryMass>",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: massProperties/dryMass is 0, not within 1000 to 20000"},
        {"an adjustment's steps not a number", "cars/ProStockCar/ProStockCar.car",
         "<idName>driverMass</idName><steps>5<", "<idName>driverMass</idName><steps>nan<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: massProperties/driver/mass/adjustment/steps is not a "
         "whole number: \"nan\""},
        {"a point of one number", "cars/ProStockCar/ProStockCar.car", "<dryMassMomentOfInertia>1400,350,1500<",
         "<dryMassMomentOfInertia>-1<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: massProperties/dryMassMomentOfInertia is not three "
         "numbers: \"-1\""},
        // Fields taken out: each took a default the car cannot run on. Without its zero-rpm
        // friction or its rear axle's place the game ended; without its inertia the car ran a
        // slip of hundredths of a second at tens of thousands of miles an hour.
        {"zero-rpm friction taken out", "cars/ProStockCar/ProStockCar.car", "<zeroRPM>20</zeroRPM>", "",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: engine/friction/zeroRPM is missing (its default 0 is "
         "not within 1 to 10000)"},
        {"the inertia taken out", "cars/ProStockCar/ProStockCar.car",
         "<dryMassMomentOfInertia>1400,350,1500</dryMassMomentOfInertia>", "",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: massProperties/dryMassMomentOfInertia is missing (its "
         "default 0 is not within 1 to 1e+05)"},
        {"the rear axle's place taken out", "cars/ProStockCar/ProStockCar.car",
         "<axlePosition>0,-4.75,-0.48</axlePosition>", "",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: suspension/rear/axlePosition is missing"},
        {"a rear spring taken out", "cars/ProStockCar/ProStockCar.car",
         "<rightWheel><springStiffness>3600</springStiffness>", "<rightWheel>",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: suspension/rear/rightWheel/springStiffness is missing "
         "(its default 0 is not within 1000 to 1e+06)"},
        {"the dynamics model taken out", "cars/ProStockCar/ProStockCar.car", "<dynamicsModel>3</dynamicsModel>", "",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: suspension/dynamicsModel is missing"},
        // A number is read whole: "20abc" once read as 20 and "0x10" as 0.
        {"a number with letters after it", "cars/ProStockCar/ProStockCar.car", "<zeroRPM>20<", "<zeroRPM>20abc<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: engine/friction/zeroRPM is not a number: \"20abc\""},
        {"a hexadecimal number", "cars/ProStockCar/ProStockCar.car", "<dryMass>2145<", "<dryMass>0x10<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: massProperties/dryMass is not a number: \"0x10\""},
        {"a tooth pair with more after it", "cars/ProStockCar/ProStockCar.car", "<teeth>12 / 36<", "<teeth>12 / 36 / 2<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: driveTrain/transmission/gears/reverseGear/teeth is "
         "not two tooth counts: \"12 / 36 / 2\""},
        {"a point with a fourth number", "cars/ProStockCar/ProStockCar.car", "<dryMassMomentOfInertia>1400,350,1500<",
         "<dryMassMomentOfInertia>1400,350,1500,7<",
         "Car file cars\\ProStockCar\\ProStockCar.car is damaged: massProperties/dryMassMomentOfInertia is not three "
         "numbers: \"1400,350,1500,7\""},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        DamagedFile damaged(c);
        ASSERT_TRUE(damaged.found);
        VykResource::Resource* car = damaged.registry->acquire(kCar);
        if (c.said[0] == '\0') {
            EXPECT_NE(car, nullptr) << damaged.registry->describeFailure("car file", kCar);
        } else {
            EXPECT_EQ(car, nullptr);
            EXPECT_EQ(damaged.registry->describeFailure("car file", kCar), c.said);
        }
        if (car != nullptr)
            car->release();
    }
}

TEST(DamagedCarFile, ATireNumberThatIsNotFiniteRefusesTheTireFileNamingTheField) {
    const Damage cases[] = {
        {"shipped", "", "", "", ""},
        {"a force-model number", "tires/ProStockRear.tir", "<mu0Star_X_Accel>3.0<", "<mu0Star_X_Accel>nan<",
         "Tire file tires\\ProStockRear.tir is damaged: forceModel/mu0Star_X_Accel is not a finite number: \"nan\""},
        {"a top-level number", "tires/ProStockRear.tir", "<stiffness>6000<", "<stiffness>inf<",
         "Tire file tires\\ProStockRear.tir is damaged: stiffness is not a finite number: \"inf\""},
        {"a tire without stiffness", "tires/ProStockRear.tir", "<stiffness>6000<", "<stiffness>-1<",
         "Tire file tires\\ProStockRear.tir is damaged: stiffness is -1, not within 1 to 1e+06"},
        {"a tire size that is not a whole number", "tires/ProStockRear.tir", "<width>430<", "<width>nan<",
         "Tire file tires\\ProStockRear.tir is damaged: size/width is not a whole number: \"nan\""},
        {"a thermal number", "tires/ProStockRear.tir", "<specificHeat>0.24<", "<specificHeat>nan<",
         "Tire file tires\\ProStockRear.tir is damaged: thermal/gas/thermalSpec/specificHeat is not a finite number: "
         "\"nan\""},
        // A tire without its sideways grip ended the game; one peaking at a thousandth of a
        // degree of slip built no car (the force model divides by the angle).
        {"the sideways grip taken out", "tires/ProStockRear.tir", "<mu0Star_Y>1.5</mu0Star_Y>", "",
         "Tire file tires\\ProStockRear.tir is damaged: forceModel/mu0Star_Y is missing (its default 0 is not within "
         "0.01 to 10)"},
        {"a peak slip angle of a thousandth of a degree", "tires/ProStockRear.tir", "<alpha0Star>8<",
         "<alpha0Star>0.001<",
         "Tire file tires\\ProStockRear.tir is damaged: forceModel/alpha0Star is 0.001, not within 0.1 to 90"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        DamagedFile damaged(c);
        ASSERT_TRUE(damaged.found);
        VykResource::Resource* tire = damaged.registry->acquire(kRearTire);
        if (c.said[0] == '\0') {
            EXPECT_NE(tire, nullptr) << damaged.registry->describeFailure("tire file", kRearTire);
        } else {
            EXPECT_EQ(tire, nullptr);
            EXPECT_EQ(damaged.registry->describeFailure("tire file", kRearTire), c.said);
        }
        if (tire != nullptr)
            tire->release();
        // The car that names the tire still loads: the tire is refused when the race asks for it.
        VykResource::Resource* car = damaged.registry->acquire(kCar);
        EXPECT_NE(car, nullptr);
        if (car != nullptr)
            car->release();
    }
}

} // namespace

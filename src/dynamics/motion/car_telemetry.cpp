// The car motion's loggers: set-up, sampling after each sub-step, the files and the teardown.

#include "dynamics/motion/car_telemetry.h"

#include "core/exception_log.h"

#include "core/error.h"
#include "core/math/crt_rand.h"
#include "dynamics/core/dynamics_config.h"
#include "dynamics/motion/car.h"
#include "dynamics/motion/cars_local.h"
#include "dynamics/vehicle/chassis.h"
#include "dynamics/vehicle/engine.h"
#include "telemetry/korvex_file_data_logger.h"
#include "telemetry/korvex_hand_off.h"
#include "platform/fs/file_system.h"

#include <cctype>

namespace VykDynamics::MotionModels {

namespace {

constexpr int kMiB = 1024 * 1024;
constexpr float kUserPeriod = 0.025f;      // s
constexpr float kHighRatePeriod = 0.01f;   // s
constexpr float kTopFuelTorque = 1000.0f;  // lb·ft, above: top fuel
constexpr float kProStockTorque = 600.0f;  // lb·ft, above: pro stock
const char* const kTelemetryClass = "CarMotion";

// The car motion whose user run the hand-off writes on request.
CarTelemetry*& registeredWriter() {
    // One pointer for the whole process, returned by reference so that setUp and tearDown can
    // assign to it.
    static CarTelemetry* writer = nullptr;
    return writer;
}

// tearDown advances the counter before using it, so the first number taken is 101.
int& fileCounter() {
    static int counter = 100;
    return counter;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    // Equal sizes are needed before the loop, which indexes b with positions taken from a. The
    // casts below matter because std::tolower is undefined for negative char values.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A file name the game car gives must name a file in the logs folder, nothing else.
bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // Separators and the colon would lead out of the logs folder, and an embedded null would cut
    // the name short in a C-string call.
    for (const char c : name)
        if (c == '\\' || c == '/' || c == ':' || c == '\0')
            return false;
    return true;
}

// Folds "no car" and "a car without a game car" into one null, so callers test a single pointer.
BaseCarInterface* gameCarOf(const Car* car) { return car != nullptr ? car->getCarInterface() : nullptr; }

} // namespace

CarTelemetry::CarTelemetry(Car* car) : _car(car) {}

// The files are still written when the owner never calls tearDown. After an explicit call the
// loggers are null and this one finds nothing to do.
CarTelemetry::~CarTelemetry() { tearDown(); }

void CarTelemetry::setFileCounterForTest(int number) { fileCounter() = number; }
int CarTelemetry::getFileCounter() { return fileCounter(); }

// Both comparisons are strict: 1000 lb·ft gives 1, 1000.5 gives 2 and 600 gives 0.
std::int32_t CarTelemetry::classOfTorque(float maximumTorque) {
    if (maximumTorque > kTopFuelTorque)
        return 2;
    if (maximumTorque > kProStockTorque)
        return 1;
    return 0;
}

// A missing car, chassis or engine falls back to class 0, the generic set.
std::int32_t CarTelemetry::findClass() const {
    const VehicleSubSystems::Chassis* chassis = _car != nullptr ? _car->getChassis() : nullptr;
    const VehicleSubSystems::Engine* engine = chassis != nullptr ? chassis->getEngine() : nullptr;
    return engine != nullptr ? classOfTorque(engine->getTorqueModel().getMaximumTorque()) : 0;
}

// Builds each requested logger in a fixed order: key, logger, channels, then saving on. A non-zero
// result from saveOn becomes an exception, so the caller must expect this method to throw.
void CarTelemetry::setUp(const DynamicsConfig& config, float integrationStep) {
    const VykScript::DynamicsData& data = config.getData();
    BaseCarInterface* game = gameCarOf(_car);
    // A user logger for a game car that names its telemetry file.
    const bool user = data.userTelemetryEnable != 0 && game != nullptr && !game->getLoggerFileName().empty();
    // The developer value only raises the user logger's rate.
    if (data.devTelemetryEnable != 0)
        _highRateUserTM = true;
    // The game car's id tells the loggers of several cars apart by name; without a game car it is
    // "0".
    const std::string number = game != nullptr ? std::to_string(game->getId()) : "0";
    const int lapKey = 0;  // the game car's lap key
    // User logger.
    if (user) {
        _userTM.key = VykMath::crtRand();
        const int bytes = (_highRateUserTM ? 4 : 2) * kMiB;
        _userTM.logger = new VykTelemetry::KorvexFileDataLogger("Car_" + number, game->getLoggerSecondName(), bytes, bytes,
                                                                 _highRateUserTM ? kHighRatePeriod : kUserPeriod,
                                                                 _userTM.key);
        _userTM.logger->setDescription("CarUser");
        // The channels must be declared before the first update, because feeding looks up their
        // keys by index.
        _setupUserTM(_userTM);
        if (_userTM.logger->saveOn(1, 0, 0, lapKey, _userTM.key) != 0)
            throw VykError::Error("Error turning Telemetry save on", kTelemetryClass, "_init");
        // The latest car to set up a user logger takes over the hand-off from an earlier one.
        registeredWriter() = this;
        // The callback captures this, so tearDown has to remove it before the object goes. It
        // reports failure only after a failed write; a request for a run already written still
        // counts as success.
        VykTelemetry::setUserRunWriter([this] {
            writeUserRun();
            return !_userWriteFailed;
        });
    }
    // Friction-circle logger: it samples every sub-step, and its file says so.
    if (data.frictionCircleTelemetryEnable != 0) {
        _frictionCircleTM.key = VykMath::crtRand();
        const int bytes = 3 * kMiB;
        // A zero or negative step would give no usable period, so 0.033 s stands in.
        const float period = integrationStep > 0.0f ? integrationStep : 0.033f;
        _frictionCircleTM.logger = new VykTelemetry::KorvexFileDataLogger("FC_" + number, "Kestrum", bytes, bytes,
                                                                           period, _frictionCircleTM.key);
        _frictionCircleTM.logger->forceUpdate(true, _frictionCircleTM.key);
        _frictionCircleTM.logger->setDescription("Kestrum");
        _setupFrictionCircleTM();
        if (_frictionCircleTM.logger->saveOn(1, 0, 0, lapKey, _frictionCircleTM.key) != 0)
            throw VykError::Error("Error turning FrictionCircle Telemetry save on", kTelemetryClass, "_init");
    }
}

void CarTelemetry::sample(TMLogger& record) {
    // The game car's lap key and lap time are 0 for every class.
    if (record.logger->getState() == 1)
        record.logger->update(0, 0.0f, record.key, inputs.time);
}

void CarTelemetry::update(const CarTelemetryInputs& values) {
    // Stored first, because the gather methods and sample read the time and accelerations from
    // this member.
    inputs = values;
    // Channel values are fed before sample takes them. Once the user run is written its logger
    // gets no more values, though it lives on until the teardown.
    if (_userTM.logger != nullptr && !_userWritten) {
        _updateUserTM(_userTM);
        sample(_userTM);
    }
    if (_devTM.logger != nullptr) {
        _updateDevTM(_devTM, true);
        sample(_devTM);
    }
    if (_frictionCircleTM.logger != nullptr) {
        _updateFrictionCircleTM();
        sample(_frictionCircleTM);
    }
}

int CarTelemetry::_writeLoggerRunHeader(VykTelemetry::DataLogger* logger) {
    BaseCarInterface* game = gameCarOf(_car);
    if (game == nullptr)
        return 0;
    game->writeLoggerRunHeader(logger);
    return 0;
}

std::string CarTelemetry::fileName(bool isUser, const char* prefix, int number) const {
    const BaseCarInterface* game = gameCarOf(_car);
    if (isUser && game != nullptr && isPlainFileName(game->getLoggerFileName())) {
        // The user file is the one the hand-off converts, under whatever case the name has.
        const std::string shared = VykTelemetry::kUserTelemetryFile;
        // Drops the folder in front of the first backslash. Without a backslash, npos + 1 wraps to
        // 0 and the whole name is kept.
        const std::string sharedName = shared.substr(shared.find('\\') + 1);
        // A game name such as Run7.TMF becomes logs\Run7.TMF. A name that is empty or not plain
        // falls through to the numbered form below, such as .\logs\TM_User_101.TMF.
        return equalsIgnoringCase(game->getLoggerFileName(), sharedName) ? shared : "logs\\" + game->getLoggerFileName();
    }
    return std::string(".\\logs") + "\\" + prefix + std::to_string(number) + ".TMF";
}

bool CarTelemetry::writeUserRun() {
    if (_userTM.logger == nullptr || _userWritten)
        return false;
    // Set before the write, so a failed file is not tried again, neither by a second request nor
    // by the teardown.
    _userWritten = true;
    _userTM.logger->saveOff(_userTM.key);
    _writeLoggerRunHeader(_userTM.logger);
    // Reads the counter without advancing it: this is the number this car's teardown will take if
    // no other car ends first. It shows in the name only when the game car gives no plain file
    // name.
    const std::string name = fileName(true, kUserPrefix, fileCounter() + 1);
    if (_userTM.logger->writeFile(name, _userTM.key) == 0)
        return true;
    _userWriteFailed = true;
    const std::string text = VykPlatform::toNativePath(name) + " not written: " + _userTM.logger->getLastWriteError();
    VykApplication::appendFailureLogEntry("SAVE ERROR", text);  // every lost run kept, as every lost save is
    CarsLocal::reportOnce(_failureReported, kTelemetryClass, text.c_str());
    return false;
}

// Saving and destroying sit in separate try blocks, so an error while writing still lets the
// logger be destroyed and the next record be handled.
void CarTelemetry::tearDownRecord(TMLogger& record, bool isUser, const char* prefix, int number) {
    if (record.logger == nullptr)
        return;
    try {
        // A user run already handed off, or whose write failed, goes straight to destruction.
        if (!(isUser && _userWritten)) {
            record.logger->saveOff(record.key);
            if (isUser || &record == &_devTM)
                _writeLoggerRunHeader(record.logger);
            const std::string name = fileName(isUser, prefix, number);
            const int result = record.logger->writeFile(name, record.key);
            if (result != 0) {
                const std::string text = VykPlatform::toNativePath(name) + " not written: " + record.logger->getLastWriteError();
                VykApplication::appendFailureLogEntry("SAVE ERROR", text);
                CarsLocal::reportOnce(_failureReported, kTelemetryClass, text.c_str());
            }
        }
    } catch (const VykError::Error& error) {
        CarsLocal::reportOnce(_failureReported, kTelemetryClass, error.getDescription().c_str());
    }
    try {
        record.logger->destroy(record.key);
    } catch (const VykError::Error& error) {
        CarsLocal::reportOnce(_failureReported, kTelemetryClass, error.getDescription().c_str());
    }
    // The null pointer makes a repeated teardown skip this record, and the cleared keys no longer
    // refer to channels of a destroyed logger.
    record.logger = nullptr;
    record.key = 0;
    record.channelKeys.clear();
}

void CarTelemetry::tearDown() {
    // Only the car still registered clears the hand-off. If another car has taken it over since,
    // its callback must stay.
    if (registeredWriter() == this) {
        registeredWriter() = nullptr;
        VykTelemetry::setUserRunWriter(nullptr);
    }
    TMLogger* const records[] = {&_userTM, &_devTM, &_cpuTM, &_dutyCycleTM, &_frictionCircleTM};
    bool any = false;
    for (const TMLogger* record : records)
        any = any || record->logger != nullptr;
    // Leaving here keeps a car without loggers from using up a number.
    if (!any)
        return;
    // One number is shared by the files of this car. With the counter at 100, the friction-circle
    // file becomes TM_FC_101.TMF.
    const int number = ++fileCounter();
    tearDownRecord(_userTM, true, kUserPrefix, number);
    tearDownRecord(_devTM, false, kDevPrefix, number);
    tearDownRecord(_cpuTM, false, kCpuPrefix, number);
    tearDownRecord(_dutyCycleTM, false, kDutyCyclePrefix, number);
    tearDownRecord(_frictionCircleTM, false, kFrictionCirclePrefix, number);
}

} // namespace VykDynamics::MotionModels

#include "files/scripts/dynamics_data_script.h"

#include "files/scripts/script_reader.h"
#include "files/scripts/script_text.h"
#include "files/scripts/script_values.h"

namespace VykScript {

namespace {

enum Keyword {
    kTime, kDate, kVersion, kDisplayName, kHoldUp, kSuspensionTest, kDropHeight, kDropRoll,
    kDropPitch, kHoldClutch, kTransmissionDamage, kThermalModel, kTireWearModel, kAiDriver,
    kPlayerModel, kAIModel, kFrontFric, kRearFric, kInteType, kModelType, kTireSpring, kAntiStall,
    kTargetInte, kTransmission, kCollisionPlant, kRK4, kModEuler, kSiModEuler, kFull, kReduced,
    kNormal, kInverted, kThreePoint, kForceBased, kTrue, kFalse, kGravity, kFuelBurn,
    kFuelBurnCG, kUserTelemetry, kFrictionTelemetry, kDevTelemetry, kCockpitHead, kDriverMass,
    kAddDownforce, kTestSupport, kTestCase, kHoldPosition, kTestSpeed, kType, kTransmissionType,
    kResetGear, kLateralG, kBrakingG, kInt, kAddDamping, kSteeringLinearity, kCommentStart,
    kCommentEnd, kCommentDelimiter, kKeywordCount
};

constexpr ScriptKeyword kKeywords[kKeywordCount] = {
    {"Time", "TimeKeyword"},
    {"Date", "DateKeyword"},
    {"Version", "VersionKeyword"},
    {"DisplayName", "DisplayNameKeyword"},
    {"HoldUpEnable", "HoldUpKeyword"},
    {"SuspensionTestEnable", "SuspensionTestKeyword"},
    {"DropHeight", "DropHeightKeyword"},
    {"DropRoll", "DropRollKeyword"},
    {"DropPitch", "DropPitchKeyword"},
    {"HoldClutchDisengaged", "HoldClutchDisengagedKeyword"},
    {"TransmissionDamageEnable", "TransmissionDamageKeyword"},
    {"ThermalModelEnable", "ThermalModelKeyword"},
    {"TireWearModelEnable", "TireWearModelKeyword"},
    {"AiDriverEnable", "AiDriverKeyword"},
    {"PlayerModel", "PlayerModelKeyword"},
    {"AIModel", "AIModelKeyword"},
    {"FrontFrictionCircleType", "FrontFricKeyword"},
    {"RearFrictionCircleType", "RearFricKeyword"},
    {"IntegrationType", "InteTypeKeyword"},
    {"ModelType", "ModelTypeKeyword"},
    {"TireSpring", "TireSpringKeyword"},
    {"AntiStallEnable", "AntiStallKeyword"},
    {"TargetIntegrationFrequency", "TargetInteKeyword"},
    {"TransmissionDisengageCheckEnable", "TransmissionKeyword"},
    {"CollisionPlantMethod", "CollisionPlantKeyword"},
    {"RK4", "RK4Keyword"},
    {"MODEULER", "MODKeyword"},
    {"SIMODEULER", "SIKeyword"},
    {"FULL", "FULLKeyword"},
    {"REDUCED", "REDUCEDKeyword"},
    {"NORMAL", "NORMALKeyword"},
    {"INVERTED", "INVERTEDKeyword"},
    {"THREEPOINT", "THREEPOINTKeyword"},
    {"FORCEBASED", "FORCEBASEDKeyword"},
    {"True", "TrueKeyword"},
    {"False", "FalseKeyword"},
    {"gravityAcceleration", "\"gravityAcceleration\""},
    {"fuelBurnEnable", "\"fuelBurnEnable\""},
    {"fuelBurnCGshiftEnable", "\"fuelBurnCGshiftEnable\""},
    {"userTelemetryEnable", "\"userTelemetryEnable\""},
    {"frictionCircleTelemetryEnable", "\"frictionCircleTelemetryEnable\""},
    {"devTelemetryEnable", "\"devTelemetryEnable\""},
    {"cockpitHeadMotionEnable", "\"cockpitHeadMotionEnable\""},
    {"DriverMass", "\"DriverMass\""},
    {"addDownforce", "\"addDownforce\""},
    {"TestSupport", "\"TestSupport\""},
    {"TestCase", "\"TestCase\""},
    {"HoldPosition", "\"HoldPosition\""},
    {"TestSpeedMPH", "\"TestSpeedMPH\""},
    {"type", "\"type\""},
    {"TransmissionType", "\"TransmissionType\""},
    {"ResetGear", "\"ResetGear\""},
    {"lateralG", "\"lateralG\""},
    {"brakingG", "\"brakingG\""},
    {"int", "\"int\""},
    {"addDamping", "\"addDamping\""},
    {"steeringLinearity", "\"steeringLinearity\""},
    {"/*", "CommentStartKeyword"},
    {"*/", "CommentEndKeyword"},
    {"//", "commentDelimiter"},
};

const char* byteName(unsigned char c) {
    if (c >= '0' && c <= '9')
        return "Digit";
    switch (c) {
    case '"': return "Quote";
    case '\n': return "NewLine";
    case 'F':
    case 'f': return "FloatF";
    case '+': return "Plus";
    case '-': return "Negative";
    case '.': return "Period";
    case '=': return "Equal";
    case ';': return "Terminator";
    case '{': return "setLeftDelimiter";
    case '}': return "setRightDelimiter";
    default: return nullptr;
    }
}

bool startsTerminal(unsigned char c) {
    return isIdChar(c) || c == '"' || c == '.' || c == '=' || c == ';' || c == '{' || c == '}';
}

bool followsDigit(int keyword, unsigned char c) {
    return keyword == kNoKeyword && ((c >= '0' && c <= '9') || c == '.' || c == ';' ||
                                     c == 'f' || c == 'F' || c == '=');
}

constexpr ScriptLexicon kLexicon = {
    DynamicsDataScript::kGrammarTag, false, true, " \t\v\f\r",
    kKeywords, kKeywordCount, byteName, startsTerminal, followsDigit,
};

constexpr DecimalForm kFloat = {false, true, true, false, false};
constexpr DecimalForm kSignedFloat = {true, true, true, false, false};

// Keyword = ... ; entries: the opening, the value read by the caller, then the terminator.
void open(ScriptReader& r, int keyword) {
    r.expectKeyword(keyword, Trailer::Open);
    r.expectByte('=', Trailer::Open);
}

void close(ScriptReader& r) {
    r.expectByte(';', Trailer::Close);
}

std::string nameEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 3);
    open(r, keyword);
    std::string value = readEitherName(r, false);
    close(r);
    return value;
}

// An optional header entry: its name, or the default text when it is left out.
std::string headerEntry(ScriptReader& r, int keyword, const char* absent) {
    return r.optional(keyword) ? nameEntry(r, keyword) : std::string(absent);
}

bool flagEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 3);
    open(r, keyword);
    const int value = r.matchKeyword({kTrue, kFalse});
    if (value == kNoKeyword)
        r.fail({Term::kw(kTrue), Term::kw(kFalse)});
    r.shiftKeyword(value, Trailer::Close);
    close(r);
    return value == kTrue;
}

float floatEntry(ScriptReader& r, int keyword, const DecimalForm& form) {
    StackEntries entries(r, 3);
    open(r, keyword);
    const float value = readDecimal(r, form);
    close(r);
    return value;
}

std::int32_t integerEntry(ScriptReader& r, int keyword) {
    StackEntries entries(r, 3);
    open(r, keyword);
    const std::int32_t value = readSignedInteger(r);
    close(r);
    return value;
}

// Keyword = one of the words; its position in the list is the value.
std::int32_t choiceEntry(ScriptReader& r, int keyword, std::initializer_list<int> words) {
    StackEntries entries(r, 3);
    open(r, keyword);
    const int word = r.matchKeyword(words);
    if (word == kNoKeyword) {
        if (words.size() == 2)
            r.fail({Term::kw(words.begin()[0]), Term::kw(words.begin()[1])});
        r.fail({Term::kw(words.begin()[0]), Term::kw(words.begin()[1]),
                Term::kw(words.begin()[2])});
    }
    r.shiftKeyword(word, Trailer::Close);
    close(r);
    return static_cast<std::int32_t>(word - *words.begin());
}

DDFDriverModel playerModel(ScriptReader& r) {
    StackEntries entries(r, 15);
    open(r, kPlayerModel);
    r.expectByte('{', Trailer::Open);
    const std::int32_t type = integerEntry(r, kType);
    const float front = floatEntry(r, kFrontFric, kSignedFloat);
    const float rear = floatEntry(r, kRearFric, kSignedFloat);
    const std::int32_t integration =
        choiceEntry(r, kInteType, {kRK4, kModEuler, kSiModEuler});
    const std::int32_t model = choiceEntry(r, kModelType, {kFull, kReduced});
    const std::int32_t spring = choiceEntry(r, kTireSpring, {kNormal, kInverted});
    const bool antiStall = flagEntry(r, kAntiStall);
    const float frequency = floatEntry(r, kTargetInte, kFloat);
    const std::int32_t plant = choiceEntry(r, kCollisionPlant, {kThreePoint, kForceBased});
    const bool disengageCheck = flagEntry(r, kTransmission);
    const std::int32_t transmissionType = integerEntry(r, kTransmissionType);
    const std::int32_t resetGear = integerEntry(r, kResetGear);
    r.expectByte('}', Trailer::Close);
    return DDFDriverModel(type, front, rear, integration, model, spring, antiStall, frequency,
                          plant, disengageCheck, transmissionType, resetGear);
}

DDFDriverModel aiModel(ScriptReader& r) {
    StackEntries entries(r, 9);
    open(r, kAIModel);
    r.expectByte('{', Trailer::Open);
    const std::int32_t type = integerEntry(r, kType);
    const float frequency = floatEntry(r, kTargetInte, kFloat);
    const float lateral = floatEntry(r, kLateralG, kSignedFloat);
    const float braking = floatEntry(r, kBrakingG, kSignedFloat);
    const std::int32_t transmissionType = integerEntry(r, kTransmissionType);
    const std::int32_t resetGear = integerEntry(r, kResetGear);
    r.expectByte('}', Trailer::Close);
    return DDFDriverModel(type, frequency, lateral, braking, transmissionType, resetGear);
}

// The fixed block: header, switches, constants, test support and the two driver models.
std::unique_ptr<DynamicsData> staticStuff(ScriptReader& r) {
    StackEntries entries(r, 16);
    std::string time = headerEntry(r, kTime, "xx:xx:xx");
    std::string date = headerEntry(r, kDate, "mm/dd/yyyy");
    std::string version = headerEntry(r, kVersion, "x.x");
    std::string displayName = headerEntry(r, kDisplayName, "Unknown");
    const bool holdUp = flagEntry(r, kHoldUp);
    const bool suspensionTest = flagEntry(r, kSuspensionTest);
    const float dropHeight = floatEntry(r, kDropHeight, kSignedFloat);
    const float dropRoll = floatEntry(r, kDropRoll, kSignedFloat);
    const float dropPitch = floatEntry(r, kDropPitch, kSignedFloat);
    const bool holdClutch = flagEntry(r, kHoldClutch);
    const bool transmissionDamage = flagEntry(r, kTransmissionDamage);
    const bool thermal = flagEntry(r, kThermalModel);
    const bool tireWear = flagEntry(r, kTireWearModel);
    const bool aiDriver = flagEntry(r, kAiDriver);
    const float gravity = floatEntry(r, kGravity, kSignedFloat);
    std::int32_t switches[6];
    const int switchKeywords[6] = {kFuelBurn, kFuelBurnCG, kUserTelemetry, kFrictionTelemetry,
                                   kDevTelemetry, kCockpitHead};
    for (int i = 0; i < 6; ++i)
        switches[i] = integerEntry(r, switchKeywords[i]);
    const float driverMass = floatEntry(r, kDriverMass, kSignedFloat);
    const float addDownforce = floatEntry(r, kAddDownforce, kSignedFloat);
    open(r, kTestSupport);
    r.expectByte('{', Trailer::Open);
    const std::int32_t testCase = integerEntry(r, kTestCase);
    const std::int32_t holdPosition = integerEntry(r, kHoldPosition);
    const float testSpeed = floatEntry(r, kTestSpeed, kSignedFloat);
    r.expectByte('}', Trailer::Close);
    const DDFDriverModel player = playerModel(r);
    const DDFDriverModel ai = aiModel(r);

    auto data = std::make_unique<DynamicsData>(
        std::move(time), std::move(date), std::move(version), std::move(displayName), holdUp,
        suspensionTest, dropHeight, dropRoll, dropPitch, holdClutch, transmissionDamage, thermal,
        tireWear, aiDriver, player, ai);
    data->gravityAcceleration = gravity;
    data->fuelBurnEnable = switches[0];
    data->fuelBurnCGshiftEnable = switches[1];
    data->userTelemetryEnable = switches[2];
    data->frictionCircleTelemetryEnable = switches[3];
    data->devTelemetryEnable = switches[4];
    data->cockpitHeadMotionEnable = switches[5];
    data->driverMass = driverMass;
    data->testCase = testCase;
    data->holdPosition = holdPosition;
    data->testSpeedMPH = testSpeed;
    data->addDownforce = addDownforce;
    return data;
}

// keyword<index>: no white space before or inside the index, which must be below 20.
std::uint32_t tableIndex(ScriptReader& r, int keyword, const char* table) {
    r.expectKeyword(keyword, Trailer::Lexeme);
    const std::uint32_t index = readDigits(r, Trailer::Lexeme);
    if (index >= static_cast<std::uint32_t>(DynamicsData::kTableSize))
        r.failCheck(std::string("'") + table + "' index must be a value between 0 and " +
                    std::to_string(DynamicsData::kTableSize));
    r.endLexeme(Trailer::Digits);
    return index;
}

// One table entry: keyword<index> = value ;
template <typename Read>
void tableEntry(ScriptReader& r, int keyword, const char* table, Read read) {
    StackEntries entries(r, 4);
    const std::uint32_t index = tableIndex(r, keyword, table);
    r.expectByte('=', Trailer::Open);
    read(index);
    close(r);
}

// A table's entries: at least one, then as long as its keyword stands here. Each table ends
// where the next one's keyword stands.
template <typename Read>
void table(ScriptReader& r, int keyword, const char* name, int nextKeyword, Read read) {
    tableEntry(r, keyword, name, read);
    for (;;) {
        const int next = nextKeyword != kNoKeyword ? r.matchKeyword({keyword, nextKeyword})
                                                   : r.matchKeyword({keyword});
        if (next != kNoKeyword && next == nextKeyword)
            return;
        if (next == keyword)
            tableEntry(r, keyword, name, read);
        else if (nextKeyword != kNoKeyword)
            r.fail({Term::kw(keyword), Term::kw(nextKeyword)});
        else if (!r.atEnd())
            r.fail({Term::kw(keyword), Term::end()});
        else
            return;
    }
}

void tables(ScriptReader& r, DynamicsData& data) {
    auto damping = [&](std::uint32_t i) { data.addDamping[i] = readDecimal(r, kFloat); };
    auto steering = [&](std::uint32_t i) { data.steeringLinearity[i] = readDecimal(r, kFloat); };
    auto integer = [&](std::uint32_t i) { data.intValues[i] = readSignedInteger(r); };
    table(r, kAddDamping, "addDamping", kSteeringLinearity, damping);
    table(r, kSteeringLinearity, "steeringLinearity", kInt, steering);
    table(r, kInt, "int", kNoKeyword, integer);
}

} // namespace

bool DynamicsDataScript::parse(const std::string& text) {
    try {
        ScriptReader reader(kLexicon, text.c_str());
        StackEntries entries(reader, 4);
        std::unique_ptr<DynamicsData> data = staticStuff(reader);
        tables(reader, *data);
        _result = std::move(data);
        return true;
    } catch (const ScriptStackOverflow& overflow) {
        reportStackOverflow(overflow.line, overflow.column);
        return false;
    }
}

} // namespace VykScript

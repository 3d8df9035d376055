/*
 * Turns the text of the dynamics configuration into a DynamicsData record. The parse method hands
 * runParse a callback in which staticStuff reads the fixed block and creates the record, and
 * tables then fills the three indexed arrays inside it. Every reading function works on the same
 * ScriptReader and takes its entry from the current position, so the order of the calls is the
 * order the file must keep. Moving a call changes the accepted file format.
 */
#include "files/scripts/dynamics_data_script.h"

#include "files/scripts/script_format_local.h"

namespace VykScript {

namespace {

// The enumerators are used as positions in kKeywords, so both lists must keep the same order. The
// value words also have to stand in the order of the matching DDFDriverModel enums, without gaps,
// because choiceEntry computes the stored value from the distance between them.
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

// The first text of a row is the spelling in the file. The lexicon is case-sensitive, so True is a
// keyword and true is not.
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
    return byteTerminalName(c, "0123456789\"\nFf+-.=;{}", ByteNaming::Words);
}

bool startsTerminal(unsigned char c) {
    return isIdChar(c) || isOneOf(c, "\".=;{}");
}

// A digit may be followed by '=' because a table index stands directly before it, as the 3 does in
// addDamping3 = 0.5;. A position where a keyword was recognised does not count as a continuation
// of the number.
bool followsDigit(int keyword, unsigned char c) {
    return keyword == kNoKeyword && (isDigit(c) || isOneOf(c, ".;fF="));
}

constexpr ScriptLexicon kLexicon = caseSensitiveLexicon(
    DynamicsDataScript::kGrammarTag, kKeywords, kKeywordCount, byteName, startsTerminal,
    followsDigit, Term::ch('{'), Term::ch('}'));

// The two forms differ only in the first flag, the sign. The unsigned one is used for the
// integration frequencies and for the addDamping and steeringLinearity values.
constexpr DecimalForm kFloat = {false, true, true, false, false};
constexpr DecimalForm kSignedFloat = {true, true, true, false, false};

bool flagEntry(ScriptReader& r, int keyword) {
    return keywordEntry(r, keyword, {kTrue, kFalse}) == kTrue;
}

// Keyword = one of the words; its position in the list is the value.
std::int32_t choiceEntry(ScriptReader& r, int keyword, std::initializer_list<int> words) {
    // Works only while the words are consecutive enumerators, listed in order. For SIMODEULER the
    // result is kSiModEuler - kRK4 = 2, which equals DDFDriverModel::kSiModEuler; for THREEPOINT
    // it is 0. A keyword inserted between them in the enum would shift the stored numbers.
    return static_cast<std::int32_t>(keywordEntry(r, keyword, words) - *words.begin());
}

// Each entry is read in a statement of its own. Calling the readers inside the constructor's
// argument list would leave their order to the compiler, and the entries would no longer be taken
// in file order.
DDFDriverModel playerModel(ScriptReader& r) {
    StackEntries entries(r, 15);
    openBlock(r, kPlayerModel);
    const std::int32_t type = signedEntry(r, kType);
    const float front = decimalEntry(r, kFrontFric, kSignedFloat);
    const float rear = decimalEntry(r, kRearFric, kSignedFloat);
    const std::int32_t integration =
        choiceEntry(r, kInteType, {kRK4, kModEuler, kSiModEuler});
    const std::int32_t model = choiceEntry(r, kModelType, {kFull, kReduced});
    const std::int32_t spring = choiceEntry(r, kTireSpring, {kNormal, kInverted});
    const bool antiStall = flagEntry(r, kAntiStall);
    const float frequency = decimalEntry(r, kTargetInte, kFloat);
    const std::int32_t plant = choiceEntry(r, kCollisionPlant, {kThreePoint, kForceBased});
    const bool disengageCheck = flagEntry(r, kTransmission);
    const std::int32_t transmissionType = signedEntry(r, kTransmissionType);
    const std::int32_t resetGear = signedEntry(r, kResetGear);
    r.expectByte('}', Trailer::Close);
    return DDFDriverModel(type, front, rear, integration, model, spring, antiStall, frequency,
                          plant, disengageCheck, transmissionType, resetGear);
}

// A shorter block than the player's: friction, integration, spring, anti-stall and collision
// entries have no place here, and the model keeps its defaults for them. The entries it shares
// with the player block use the same keywords, so only the enclosing block tells them apart.
DDFDriverModel aiModel(ScriptReader& r) {
    StackEntries entries(r, 9);
    openBlock(r, kAIModel);
    const std::int32_t type = signedEntry(r, kType);
    const float frequency = decimalEntry(r, kTargetInte, kFloat);
    const float lateral = decimalEntry(r, kLateralG, kSignedFloat);
    const float braking = decimalEntry(r, kBrakingG, kSignedFloat);
    const std::int32_t transmissionType = signedEntry(r, kTransmissionType);
    const std::int32_t resetGear = signedEntry(r, kResetGear);
    r.expectByte('}', Trailer::Close);
    return DDFDriverModel(type, frequency, lateral, braking, transmissionType, resetGear);
}

// The fixed block: header, switches, constants, test support and the two driver models.
std::unique_ptr<DynamicsData> staticStuff(ScriptReader& r) {
    StackEntries entries(r, 16);
    // These texts remain for header entries that the file leaves out. They repeat the defaults of
    // DynamicsData, which the constructor call below overwrites, so a change to one set needs the
    // same change in the other.
    ScriptHeader header{"xx:xx:xx", "mm/dd/yyyy", "x.x", "Unknown"};
    readOptionalHeader(r, kTime, false, header);
    const bool holdUp = flagEntry(r, kHoldUp);
    const bool suspensionTest = flagEntry(r, kSuspensionTest);
    const float dropHeight = decimalEntry(r, kDropHeight, kSignedFloat);
    const float dropRoll = decimalEntry(r, kDropRoll, kSignedFloat);
    const float dropPitch = decimalEntry(r, kDropPitch, kSignedFloat);
    const bool holdClutch = flagEntry(r, kHoldClutch);
    const bool transmissionDamage = flagEntry(r, kTransmissionDamage);
    const bool thermal = flagEntry(r, kThermalModel);
    const bool tireWear = flagEntry(r, kTireWearModel);
    const bool aiDriver = flagEntry(r, kAiDriver);
    const float gravity = decimalEntry(r, kGravity, kSignedFloat);
    // These six switches are integers, not True or False words. A position in switchKeywords fixes
    // both the place in the file and the slot in switches, so the assignments from switches[0] to
    // switches[5] further down must follow the same order.
    std::int32_t switches[6];
    const int switchKeywords[6] = {kFuelBurn, kFuelBurnCG, kUserTelemetry, kFrictionTelemetry,
                                   kDevTelemetry, kCockpitHead};
    for (int i = 0; i < 6; ++i)
        switches[i] = signedEntry(r, switchKeywords[i]);
    const float driverMass = decimalEntry(r, kDriverMass, kSignedFloat);
    const float addDownforce = decimalEntry(r, kAddDownforce, kSignedFloat);
    // The test-support values sit in a block of their own between addDownforce and the player
    // model; they wait in locals until the record exists.
    openBlock(r, kTestSupport);
    const std::int32_t testCase = signedEntry(r, kTestCase);
    const std::int32_t holdPosition = signedEntry(r, kHoldPosition);
    const float testSpeed = decimalEntry(r, kTestSpeed, kSignedFloat);
    r.expectByte('}', Trailer::Close);
    const DDFDriverModel player = playerModel(r);
    const DDFDriverModel ai = aiModel(r);

    // The record is created only after the whole fixed block has been read, so a syntax error up
    // to here leaves no half-filled object behind. Time is passed before date, as the constructor
    // expects.
    auto data = std::make_unique<DynamicsData>(
        std::move(header.time), std::move(header.date), std::move(header.version),
        std::move(header.displayName), holdUp, suspensionTest, dropHeight, dropRoll, dropPitch,
        holdClutch, transmissionDamage, thermal, tireWear, aiDriver, player, ai);
    // The constructor has no parameters for the following fields; one that is not assigned here
    // would stay zero even though the file gave a value.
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
    // This check has to come before the caller stores anything, since the table lambdas index
    // arrays of 20 slots without a check of their own. Index 19 is the last one accepted and 20
    // fails. The index is unsigned, so no lower bound is needed.
    if (index >= static_cast<std::uint32_t>(DynamicsData::kTableSize))
        r.failCheck(std::string("'") + table + "' index must be a value between 0 and " +
                    std::to_string(DynamicsData::kTableSize));
    r.endLexeme(Trailer::Digits);
    return index;
}

// One table entry: keyword<index> = value ;
template <typename Read>
void tableEntry(ScriptReader& r, int keyword, const char* table, Read read) {
    // The read callback receives the checked index and must consume exactly the value between '='
    // and ';'. Repeated indices are accepted and the later one wins: addDamping3 = 0.5; followed
    // by addDamping3 = 0.7; leaves 0.7 in slot 3.
    StackEntries entries(r, 4);
    const std::uint32_t index = tableIndex(r, keyword, table);
    r.expectByte('=', Trailer::Open);
    read(index);
    r.expectByte(';', Trailer::Close);
}

// A table's entries: at least one, then as long as its keyword stands here. Each table ends
// where the next one's keyword stands.
template <typename Read>
void table(ScriptReader& r, int keyword, const char* name, int nextKeyword, Read read) {
    // Reading the first entry without looking ahead is what makes an empty table an error.
    tableEntry(r, keyword, name, read);
    for (;;) {
        // Matching only looks at the keyword: tableEntry, or the following table, still expects to
        // read it. The last table has no successor, so only its own keyword is offered.
        const int next = nextKeyword != kNoKeyword ? r.matchKeyword({keyword, nextKeyword})
                                                   : r.matchKeyword({keyword});
        // The test against kNoKeyword matters for the last table. There nextKeyword is itself
        // kNoKeyword, so an unmatched position would compare equal and return at once, and
        // leftover text would be accepted without reaching the atEnd check below.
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
    // The lambdas write straight into the record; slots that the file does not mention keep their
    // initial zero.
    auto damping = [&](std::uint32_t i) { data.addDamping[i] = readDecimal(r, kFloat); };
    auto steering = [&](std::uint32_t i) { data.steeringLinearity[i] = readDecimal(r, kFloat); };
    auto integer = [&](std::uint32_t i) { data.intValues[i] = readSignedInteger(r); };
    // Each call names the keyword of the table after it as its end mark. Reordering or adding a
    // table means changing these links as well as the order of the calls.
    table(r, kAddDamping, "addDamping", kSteeringLinearity, damping);
    table(r, kSteeringLinearity, "steeringLinearity", kInt, steering);
    table(r, kInt, "int", kNoKeyword, integer);
}

} // namespace

bool DynamicsDataScript::parse(const std::string& text) {
    return runParse(kLexicon, text, [this](ScriptReader& r) {
        StackEntries entries(r, 4);
        std::unique_ptr<DynamicsData> data = staticStuff(r);
        tables(r, *data);
        // Stored last, so an exception from staticStuff or tables leaves the previous _result in
        // place. A record that has not been collected is destroyed by this assignment.
        _result = std::move(data);
    });
}

} // namespace VykScript

/*
 * Edits a known-good dynamics script one piece at a time and checks either the values that come
 * out or the error that is thrown. Accepted texts go through parseOk, which hands over the parsed
 * data, while rejected ones go through the shared syntaxError helper and are judged by the names
 * and position in the error. Because the variants are made by text replacement, the tests depend
 * on the exact spelling and line layout of the fixture, so a change there can break tests that
 * have nothing to do with the changed entry.
 */
#include "files/scripts/dynamics_data_script.h"

#include "files/scripts/script_test_support.h"

#include <algorithm>

using VykScript::DynamicsDataScript;

namespace {

std::string sample() {
    return VykScriptTest::readFixture("dynamics.ddf");
}

// The sample with its first occurrence of `from` replaced.
std::string sampleWith(const std::string& from, const std::string& to) {
    // A pattern that is not in the sample is reported by the non-fatal check first; replace at
    // npos then throws out_of_range, so a stale pattern cannot pass as an unchanged sample.
    std::string text = sample();
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Gives the 1-based line on which the first occurrence of `what` starts, by counting the newlines
// before it. The text must contain `what`.
int lineOf(const std::string& text, const std::string& what) {
    const std::size_t at = text.find(what);
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// The script object is gone when this returns, so the caller gets sole ownership of the data. A
// failed parse does not stop the test here; callers that can't rely on a result have to check the
// pointer before using it.
std::unique_ptr<VykScript::DynamicsData> parseOk(const std::string& text) {
    DynamicsDataScript script;
    EXPECT_TRUE(script.parse(text));
    return script.getDynamicsData();
}

} // namespace

TEST(DynamicsDataScript, ReadsTheSampleConfiguration) {
    const auto data = parseOk(sample());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->displayName, "Velthar dynamics");
    EXPECT_TRUE(data->thermalModelEnable);
    EXPECT_FALSE(data->holdUpEnable);
    // 32.174 has no exact float form, so a few units in the last place are allowed; 170 and 60 are
    // exact and are compared with ==.
    EXPECT_FLOAT_EQ(data->gravityAcceleration, 32.174f);
    EXPECT_EQ(data->cockpitHeadMotionEnable, 1);
    EXPECT_EQ(data->driverMass, 170.0f);
    EXPECT_EQ(data->testSpeedMPH, 60.0f);
    EXPECT_EQ(data->playerModel.targetIntegrationFrequency, 600.0f);
    EXPECT_EQ(data->playerModel.resetGear, 1);
    EXPECT_EQ(data->playerModel.frontFrictionCircleType, 1.0f);
    // The computer drivers' model takes fixed values for what its block does not hold.
    EXPECT_EQ(data->aiModel.type, 1);
    EXPECT_EQ(data->aiModel.targetIntegrationFrequency, 300.0f);
    EXPECT_FLOAT_EQ(data->aiModel.lateralG, 1.2f);
    EXPECT_EQ(data->aiModel.frontFrictionCircleType, 0.0f);
    EXPECT_TRUE(data->aiModel.antiStallEnable);
    EXPECT_FALSE(data->aiModel.transmissionDisengageCheckEnable);
    EXPECT_EQ(data->steeringLinearity[3], 1.0f);
    EXPECT_EQ(data->steeringLinearity[5], 0.0f);
    EXPECT_EQ(data->intValues[0], 0);
}

TEST(DynamicsDataScript, HeaderDefaultsEnumsAndTables) {
    std::string text = sample();
    // Cuts the header entries from Time up to HoldUpEnable, to show that they are optional and
    // which placeholder texts stand in for them.
    text.erase(text.find("Time ="), text.find("HoldUpEnable") - text.find("Time ="));
    const auto bare = parseOk(text);
    EXPECT_EQ(bare->time, "xx:xx:xx");
    EXPECT_EQ(bare->date, "mm/dd/yyyy");
    EXPECT_EQ(bare->version, "x.x");
    EXPECT_EQ(bare->displayName, "Unknown");

    // The two int entries go after the sample's last line, so int0 occurs twice in this text. 19
    // is the highest index the table takes.
    const auto other = parseOk(sampleWith("IntegrationType = RK4;", "IntegrationType = SIMODEULER;") +
                               "int0 = -1;\nint19 = 7;\n");
    EXPECT_EQ(other->playerModel.integrationType, VykScript::DDFDriverModel::kSiModEuler);
    EXPECT_EQ(other->aiModel.integrationType, VykScript::DDFDriverModel::kRK4);
    EXPECT_EQ(other->intValues[0], -1);  // the later of two entries wins
    EXPECT_EQ(other->intValues[19], 7);

    // Blanks inside a number are dropped, so "1 70.0" reads as 170; a plus sign, an f or F suffix
    // and a missing fraction are accepted as well.
    for (const char* mass : {"170", "170.", "170f", "1 70.0", "+170.F"})
        EXPECT_EQ(parseOk(sampleWith("DriverMass = 170.0;", std::string("DriverMass = ") + mass +
                                                              ";"))->driverMass,
                  170.0f)
            << mass;
    // A version may go without quotes when it starts with a letter; the unquoted 1.0 is among the
    // rejected cases below.
    EXPECT_EQ(parseOk(sampleWith("Version = \"1.0\";", "Version = rel1-0;"))->version, "rel1-0");
}

TEST(DynamicsDataScript, RejectsWhatTheGrammarDoesNotHold) {
    // Each text differs from the sample in one place, so a rejection can be put down to that
    // change. The label is printed when a check fails.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"blank before the index", sampleWith("addDamping3 = 0.0;", "addDamping 3 = 0.0;")},
        {"no damping table", sampleWith("addDamping0 = 0.0;\naddDamping1 = 0.0;\n"
                                        "addDamping2 = 0.0;\naddDamping3 = 0.0;\n",
                                        "")},
        {"int before steering", sampleWith("steeringLinearity0", "int1 = 0;\nsteeringLinearity0")},
        {"signed damping", sampleWith("addDamping0 = 0.0;", "addDamping0 = -1.0;")},
        {"exponent", sampleWith("DriverMass = 170.0;", "DriverMass = 1.7e2;")},
        {"lower-case True", sampleWith("HoldUpEnable = False;", "HoldUpEnable = false;")},
        {"lower-case RK4", sampleWith("IntegrationType = RK4;", "IntegrationType = rk4;")},
        {"unquoted version", sampleWith("Version = \"1.0\";", "Version = 1.0;")},
        {"empty version", sampleWith("Version = \"1.0\";", "Version = \"\";")},
        {"terminator after a model", sampleWith("\tResetGear = 1;\n}\n", "\tResetGear = 1;\n};\n")},
    };
    for (const auto& c : cases) {
        const auto error = VykScriptTest::syntaxError<DynamicsDataScript>(c.text);
        EXPECT_EQ(error.className, "DynamicsDataScript") << c.what;
        EXPECT_EQ(error.methodName, "Parser") << c.what;
        // Only the presence of a position is checked here; exact lines and columns are covered by
        // the index test.
        EXPECT_NE(error.firstLine.find(", line "), std::string::npos) << c.what;
    }
}

// The reported column is the one just past the index: "addDamping20" fills columns 1 to 12, which
// gives 13, and "steeringLinearity99" fills 19, which gives 20.
TEST(DynamicsDataScript, TableIndexOf20OrMoreIsReported) {
    const struct {
        std::string from, to, message;
        int column;
    } cases[] = {
        {"addDamping3 = 0.0;", "addDamping20 = 1.0;", "'addDamping' index", 13},
        {"steeringLinearity4 = 0.0;", "steeringLinearity99 = 0.0;", "'steeringLinearity' index",
         20},
        // 2147483648 is negative as a signed index; compared unsigned it is out of range too.
        {"int4 = 0;", "int2147483648= 0;", "'int' index", 14},
    };
    for (const auto& c : cases) {
        // The expected line is worked out from the edited text, so these cases survive lines being
        // added to the fixture above the entry.
        const std::string text = sampleWith(c.from, c.to);
        const auto error = VykScriptTest::syntaxError<DynamicsDataScript>(text);
        EXPECT_EQ(error.message, c.message + " must be a value between 0 and 20, line " +
                                     std::to_string(lineOf(text, c.to)) + ", column " +
                                     std::to_string(c.column) + "\n");
    }
}

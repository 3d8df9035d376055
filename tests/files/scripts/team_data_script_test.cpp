/*
 * Parses team files held in strings and checks the descriptor, or the syntax error, that
 * TeamDataScript makes of them. Good text goes through parseOk, which hands the parsed descriptor
 * to the test; bad text goes through syntaxError, whose first line and class name are compared
 * with a table. Vehicle ids come from a counter shared by all parses in the process, so the tests
 * compare ids relative to the first one seen.
 */
#include "files/scripts/team_data_script.h"

#include "files/resources/team_descriptor.h"
#include "files/scripts/script_test_support.h"

using VykScript::TeamDataScript;
using VykScriptTest::ErrorCase;

namespace {

// V2 stands after the driver's block on purpose: the blocks end in the order V1, V3, V4, V2, while
// the team's own vehicles are listed before the driver's. Ids and list positions therefore differ.
const std::string kTeam = "TEAM {\n"
                          "\tFULLNAME = \"Velocity Racing\";\n"
                          "\tNICKNAME = \"VR\";\n"
                          "\tINDEX = -3;\n"
                          "\tVEHICLE { FULLNAME = \"V1\"; NICKNAME = \"v1\"; MODEL = \"m1\"; }\n"
                          "\tDRIVER { FULLNAME = \"D\"; NICKNAME = \"d\";\n"
                          "\t\tVEHICLE { FULLNAME = \"V3\"; NICKNAME = \"v3\"; MODEL = \"m3\"; }\n"
                          "\t\tVEHICLE { FULLNAME = \"V4\"; NICKNAME = \"v4\"; MODEL = \"m4\"; }\n"
                          "\t}\n"
                          "\tVEHICLE { FULLNAME = \"V2\"; NICKNAME = \"v2\"; MODEL = \"m2\"; }\n"
                          "}\n";

// The script is local, so the descriptor has to outlive it. The path names no file here; it is
// only handed over and comes back from getPath().
std::unique_ptr<VykResource::TeamDescriptor> parseOk(const std::string& text) {
    TeamDataScript script;
    EXPECT_TRUE(script.parse(text));
    return script.parsedTeamDescriptor("teams\\vr.team");
}

} // namespace

TEST(TeamDataScript, VehiclesAreNumberedInTheOrderTheirBlocksEnd) {
    const auto team = parseOk(kTeam);
    ASSERT_TRUE(team);
    EXPECT_EQ(team->getFullName(), "Velocity Racing");
    EXPECT_EQ(team->getNickName(), "VR");
    EXPECT_EQ(team->getIndex(), -3);
    EXPECT_EQ(team->getPath(), "teams\\vr.team");
    EXPECT_EQ(team->getName(), "");
    ASSERT_EQ(team->getVehicles().size(), 4u);
    ASSERT_EQ(team->getDrivers().size(), 1u);
    const auto& vehicles = team->getVehicles();
    // Other tests may have advanced the counter already, so the first id is taken as the base
    // instead of a fixed number.
    const std::int32_t n = vehicles[0]->id;
    EXPECT_EQ(vehicles[0]->fullName, "V1");
    EXPECT_EQ(vehicles[1]->fullName, "V2");
    // V2 is second in the list but its block is the fourth to end, hence n + 3.
    EXPECT_EQ(vehicles[1]->id, n + 3);
    EXPECT_EQ(vehicles[2]->fullName, "V3");
    EXPECT_EQ(vehicles[2]->id, n + 1);
    EXPECT_EQ(vehicles[3]->model, "m4");
    EXPECT_EQ(vehicles[3]->id, n + 2);
    const auto& driver = *team->getDrivers()[0];
    // A driver refers to its vehicles by id, not by list position: V3 and V4 are n + 1 and n + 2
    // but stand at positions 2 and 3.
    EXPECT_EQ(driver.vehicleIds, (std::vector<std::int32_t>{n + 1, n + 2}));
    EXPECT_EQ(driver.team, team.get());
    for (const auto& vehicle : vehicles)
        EXPECT_EQ(vehicle->team, team.get());

    // The counter runs on across files and never restarts.
    const auto again = parseOk(kTeam);
    // The first parse used n to n + 3, so this one starts at n + 4. Another parse put between the
    // two would break the sum.
    EXPECT_EQ(again->getVehicles()[0]->id, n + 4);
}

TEST(TeamDataScript, LooserForms) {
    // Keywords match in any letter case, and an empty quoted name is accepted. Without INDEX the
    // result is kNoIndex.
    const auto bare = parseOk("team { fullname = \"\"; NickName = \"x\"; }");
    EXPECT_EQ(bare->getIndex(), TeamDataScript::kNoIndex);
    EXPECT_TRUE(bare->getDrivers().empty());
    EXPECT_TRUE(bare->getVehicles().empty());
    // A vertical tab counts as blank space, a quoted name may span lines, and a sign may stand
    // apart from its digits. The comment ends at the first closing mark, although a second opening
    // mark stands inside it.
    const auto plus = parseOk("TEAM {\r\n\vFULLNAME = \"a\nb\";\r\n NICKNAME = \"b\"; /* x /* y */"
                              " INDEX = + 3; DRIVER { FULLNAME = \"d\"; NICKNAME = \"e\"; } }");
    EXPECT_EQ(plus->getFullName(), "a\nb");
    EXPECT_EQ(plus->getIndex(), 3);
    EXPECT_TRUE(plus->getDrivers()[0]->vehicleIds.empty());
}

TEST(TeamDataScript, SyntaxErrorsNameWhatWasMissingOrUnexpected) {
    const std::string head = "TEAM {\n\tFULLNAME = \"a\";\n\tNICKNAME = \"b\";\n";
    const std::vector<ErrorCase> cases = {
        {"vehicle without model",
         head + "\tVEHICLE {\n\t\tFULLNAME = \"c\";\n\t\tNICKNAME = \"d\";\n\t}\n}\n",
         "Missing \"MODEL\", line 7, column 9"},
        {"nick name first", "TEAM {\n\tNICKNAME = \"b\";\n",
         "Unexpected \"NICKNAME\", line 2, column 9"},
        {"index after a driver",
         head + "\tDRIVER { FULLNAME = \"c\"; NICKNAME = \"d\"; }\n\tINDEX = 3;\n}\n",
         "Missing '}', line 5, column 9"},
        {"second team", head + "}\nTEAM {\n", "Missing eof, line 5, column 1"},
        {"real index", head + "\tINDEX = 3.0;\n}\n", "Unexpected '.', line 4, column 18"},
        {"comments do not nest", "/* a /* b */ c */ TEAM", "Unexpected 'c', line 1, column 14"},
        {"empty file", "\n", "Unexpected eof, line 2, column 1"},
    };
    for (const ErrorCase& c : cases) {
        const auto error = VykScriptTest::syntaxError<TeamDataScript>(c.text);
        EXPECT_EQ(error.firstLine, c.firstLine) << c.what;
        // The reported class name differs from the C++ class name, so renaming one does not carry
        // over to the other.
        EXPECT_EQ(error.className, "TeamDescriptorScript") << c.what;
    }
}

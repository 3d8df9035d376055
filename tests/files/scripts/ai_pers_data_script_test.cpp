/*
 * Checks the reader of driver personality scripts against text built in memory. kHead supplies a
 * valid header and global set, and driver() appends a driver block with replaceable lines, so a
 * case differs from good input in one place. One test reads values back through getAiPersData; the
 * other damages the text and compares the message, line and column of the syntax error. Those
 * positions depend on the exact layout of both pieces, so an added or removed line shifts the
 * expected numbers.
 */
#include "files/scripts/ai_pers_data_script.h"

#include "files/scripts/script_test_support.h"

using VykScript::AiPersDataScript;
using VykScriptTest::ErrorCase;

namespace {

// Exactly 19 lines, numbered at the side because the error cases quote them. It mixes quoted and
// bare names and the number forms "10.", ".5" and "0.1", all of which the reader must take.
const std::string kHead = "Time = \"12:00\";\n"                                      // 1
                          "Date = \"1/1/2003\";\n"                                   // 2
                          "Version = \"1.0\";\n"                                     // 3
                          "DisplayName = AiPersonalities;\n"                         // 4
                          "Global = {\n"                                             // 5
                          "\tLevelsOfExpertise = {\n"                                // 6
                          "\t\tLevel Rookie {\n"                                     // 7
                          "\t\t\tMistakes = { Min = 10.; Max = 20.; }\n"             // 8
                          "\t\t}\n"                                                  // 9
                          "\t\tLevel \"Old Hand\" { Mistakes = { Min = 1.; Max = 2.; } }\n"
                          "\t}\n"                                                    // 11
                          "\tAccuracy = { Min = 50.; Max = 90.; TimeEffect = .5; }\n"
                          "\tAggresiveness = { Min = 1.; Max = 2.; }\n"              // 13
                          "\tAwareness = { Min = 3.; Max = 4.; TimeEffect = 0.1; Proximity = 3.; }\n"
                          "\tConsistency = { Min = 1.; Max = 2.; TimeEffect = 0.2; }\n"
                          "\tCourage = { Min = 5.; Max = 6.; }\n"                    // 16
                          "\tEndurance = { Min = 7.; Max = 8.; }\n"                  // 17
                          "\tReactionTime = { Min = 0.1; Max = 0.5; TimeEffect = 0.3; }\n"
                          "}\n";                                                     // 19

// A driver block whose trait lines can be replaced; line 20 is "Driver d1 {".
std::string driver(const std::string& nickName = "\tNickName = Ace;\n",
                   const std::string& accuracy = "\tAccuracy = 80.0;\n",
                   const std::string& courage = "\tCourage = 70.;\n") {
    return "Driver d1 {\n\tName = \"Ace Driver\";\n" + nickName +
           "\tLevel = Rookie;\n\tCar = \"Rail 1\";\n" + accuracy +
           "\tAggresiveness = 1 2 . 5;\n\tAwareness = 5.;\n\tConsistency = .25;\n" + courage +
           "\tEndurance = 60.;\n\tReactionTime = 90.;\n}\n";
}

} // namespace

TEST(AiPersDataScript, ReadsTheGlobalSetAndTheDrivers) {
    AiPersDataScript script;
    ASSERT_TRUE(script.parse(kHead + driver() + "/* two /* nested */ comments */\n" +
                             driver("\tNickName = \"Ace 2\";\n")));
    const auto data = script.getAiPersData();
    EXPECT_EQ(data->version, "1.0");
    EXPECT_EQ(data->displayName, "AiPersonalities");
    ASSERT_EQ(data->globalSet.levels.size(), 2u);
    EXPECT_EQ(data->globalSet.levels[1].name, "Old Hand");
    EXPECT_EQ(data->globalSet.levels[0].mistakes.max, 20.0f);
    // Exact comparison works for values such as 0.5 that a float holds precisely; 0.3 is not one
    // of them, hence the tolerant check further down.
    EXPECT_EQ(data->globalSet.accuracy.timeEffect, 0.5f);
    EXPECT_EQ(data->globalSet.awareness.proximity, 3.0f);
    EXPECT_EQ(data->globalSet.courage.min, 5.0f);
    EXPECT_FLOAT_EQ(data->globalSet.reactionTime.timeEffect, 0.3f);
    // Both blocks use the id d1, and both are kept, in file order: the reader does not merge or
    // refuse a repeated id.
    ASSERT_EQ(data->drivers.size(), 2u);
    const VykScript::APFDriver& d = data->drivers[0];
    EXPECT_EQ(d.id, "d1");
    EXPECT_EQ(d.name, "Ace Driver");
    EXPECT_EQ(d.level, "Rookie");
    EXPECT_EQ(d.car, "Rail 1");
    EXPECT_EQ(d.accuracy, 80.0f);
    // Written as "1 2 . 5": blanks inside a number are skipped, so the pieces join to 12.5.
    EXPECT_EQ(d.aggresiveness, 12.5f);
    EXPECT_EQ(d.awareness, 5.0f);
    EXPECT_EQ(d.consistency, 0.25f);
    EXPECT_EQ(data->drivers[1].nickName, "Ace 2");
}

TEST(AiPersDataScript, SyntaxErrorsNameWhatWasMissingOrUnexpected) {
    // Each replace below changes the first match in its text. " TimeEffect = 0.1;" occurs only in
    // the Awareness line, so Accuracy, which comes earlier with .5, is left alone.
    std::string levelEqual = kHead;
    levelEqual.replace(levelEqual.find("Level Rookie"), 12, "Level = Rookie");
    std::string noTimeEffect = kHead;
    noTimeEffect.replace(noTimeEffect.find(" TimeEffect = 0.1;"), 18, "");
    std::string version = kHead;
    version.replace(version.find("\"1.0\""), 5, "1.0");
    std::string quotedId = kHead + driver();
    quotedId.replace(quotedId.find("d1"), 2, "\"d1\"");
    // Columns count from 1 and a tab runs to the next multiple of eight, so text after one tab
    // starts at column 9. In "Accuracy = 80;" the word fills 9 to 16, the equals sign is at 18,
    // the digits at 20 and 21, and the terminator that came instead of a period at 22. A trait
    // must have a period, even with nothing after it.
    const std::vector<ErrorCase> cases = {
        {"trait without period", kHead + driver("\tNickName = Ace;\n", "\tAccuracy = 80;\n"),
         "Unexpected Terminator, line 25, column 22"},
        {"empty nick name", kHead + driver("\tNickName = \"\";\n"),
         "Missing IdentifierString, line 22, column 21"},
        {"quoted driver id", quotedId, "Unexpected Quote, line 20, column 8"},
        {"equals after Level", levelEqual, "Unexpected Equal, line 7, column 23"},
        {"negative trait", kHead + driver("\tNickName = Ace;\n", "\tAccuracy = -80.0;\n"),
         "Unexpected '-', line 25, column 20"},
        {"unquoted version", version, "Unexpected Period, line 3, column 12"},
        {"awareness without time effect", noTimeEffect,
         "Missing TimeEffectKeyword, line 14, column 43"},
        {"driver without courage", kHead + driver("\tNickName = Ace;\n", "\tAccuracy = 80.0;\n", ""),
         "Missing CourageKeyword, line 29, column 9"},
        {"empty text", "", "Unexpected eof, line 1, column 1"},
        {"text ends inside a driver", kHead + "Driver d1 {\n", "Unexpected eof, line 21, column 1"},
        {"line comment without newline", kHead + driver() + "// end",
         "Unexpected eof, line 33, column 7"},
    };
    for (const ErrorCase& c : cases) {
        const auto error = VykScriptTest::syntaxError<AiPersDataScript>(c.text);
        EXPECT_EQ(error.firstLine, c.firstLine) << c.what;
        EXPECT_EQ(error.className, "AiPersDataScript") << c.what;
    }
}

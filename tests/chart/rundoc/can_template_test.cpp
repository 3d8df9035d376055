/*
 * Tests the template compiler and the table it fills, from text to parameters, units, selections
 * and named templates, and then the values held apart from the table in a bound list. Errors leave
 * the compiler as CANDEV_Error exceptions, which a helper turns into plain codes so that many bad
 * texts can be checked in one loop. The last test covers how error numbers become messages,
 * including the static device texts, which it clears before and after use.
 */
#include "chart/rundoc/candev_par_table.h"

#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

namespace {

// Compiles quietly (the compiler reports each parameter on cout).
void compile(CANDEV_ParTable& table, const std::string& text) {
    // The sink is local, so cout must get its old buffer back on the error path too, before the
    // exception travels on to the caller.
    std::ostringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    try {
        table.Template_Compile(text.c_str());
    } catch (...) {
        std::cout.rdbuf(old);
        throw;
    }
    std::cout.rdbuf(old);
}

// Returns 0 when the text compiles. The optional outputs are written just on an error, so their
// earlier contents remain after a success.
int compileError(const std::string& text, std::string* text1 = nullptr, int* position = nullptr) {
    CANDEV_ParTable table;
    try {
        compile(table, text);
    } catch (const CANDEV_Error& e) {
        if (text1) {
            *text1 = e.m_sText1;
        }
        if (position) {
            *position = e.m_Position;
        }
        return e.m_Code;
    }
    return 0;
}

} // namespace

TEST(CanTemplateTest, CompilerErrorsAndPositions) {
    // Positions are offsets from 0: "TYPE=3" fails at 6, its end, and the stray A stands at 16.
    // With one DEVPID, a WORD at offset 0 takes bits 0 to 15. A BYTE also at offset 0 gives error
    // 7, and one at offset 8 overlaps bits 8 to 15 and gives 9. In the last entry the WORD takes
    // bits 16 to 31 and the BYTE bits 0 to 7, so it compiles.
    struct {
        const char* text;
        int code;
        const char* text1;
        int position;  // -1: not checked
    } cases[] = {
        {"TYPE=3", 23, "", 6},
        {"TYPE 3", 1, "", -1},
        {"KIND=3", 1, "", -1},
        {"TYPE=3 HELP=\"x\" A", 2, "", 16},
        {"TYPE=3 [A PARCODE=BYTE", 3, "", -1},
        {"TYPE=3 [A] =1", 4, "", -1},
        {"TYPE=3 [A] PARCODE BYTE", 5, "", -1},
        {"TYPE=3 [A] PARCODE=BYTE [A] PARCODE=WORD", 6, "A", -1},
        {"TYPE=3 [A] PARCODE=WORD DEVPID=3 [B] PARCODE=BYTE DEVPID=3", 7, "A", -1},
        {"TYPE=3 [A] PARCODE=WORD DEVPID=3 [B] PARCODE=BYTE DEVPID=3 OFFSET=8", 9, "B", -1},
        {"TYPE=3 [A] FNAME=x", 10, "", -1},
        {"TYPE=3 [A] FNAME=\"x", 11, "", -1},
        {"TYPE=3 [A] FNAME=\"x\ny\"", 11, "", -1},
        {"TYPE=3 [A] PARCODE=NUMBER", 12, "NUMBER", -1},
        {"TYPE=3 [A] COLOUR=1", 13, "COLOUR", -1},
        {"TYPE=3 [A] FNAME=\"a\"", 14, "A", -1},
        {"TYPE=3 [A] PARCODE=BYTE x", 5, "", -1},
        {"TYPE=3 [A] PARCODE=BYTE 9", 4, "", -1},
        {"TYPE=3 [A] PARCODE=BYTE {Std=1} =1", 16, "", -1},
        {"TYPE=3 [A] PARCODE=BYTE {Std=1} B=1", 17, "B", -1},
        {"TYPE=3 [A] PARCODE=BYTE {Std=-1}", 21, "", -1},
        {"TYPE=3 [A] PARCODE=BYTE {Std}", 21, "", -1},
        {"TYPE=3 [A] PARCODE=BYTE {Std=1", 3, "", -1},
        {"TYPE=3 [A] SELECTION=a", 22, "", -1},
        {"TYPE=3 [A] IGNORE_UNKNOWN=YES", 24, "IGNORE_UNKNOWN", -1},
        {"TYPE=3 [A] SEND_TYPE=RX", 25, "SEND_TYPE", -1},
        {"TYPE=3 HELP=\"a\\", 11, "", -1},
        {"TYPE=3 [A] PARCODE=BYTE [B] PARCODE=WORD DEVPID=3 OFFSET=16 [C] PARCODE=BYTE DEVPID=3", 0, "", -1},
    };
    for (const auto& c : cases) {
        std::string text1;
        int position = 0;
        // Each text is compiled into a new table, so no parameter of one case can cause a
        // duplicate in the next.
        EXPECT_EQ(compileError(c.text, &text1, &position), c.code) << c.text;
        if (c.code != 0) {
            EXPECT_EQ(text1, c.text1) << c.text;
        }
        if (c.position >= 0) {
            EXPECT_EQ(position, c.position) << c.text;
        }
    }
}

TEST(CanTemplateTest, ValuesOfTagsAndLists) {
    CANDEV_ParTable t;
    // One text gathers the lenient spellings: an upper-case X for hexadecimal, blanks around signs
    // and inside lists, adjacent strings and "d" as an exponent letter.
    compile(t, "TYPE = X1F\n"
               "HELP=\"First\\nSecond\\q\"\n"
               "[Flag] PARCODE=BIT UNIT=\"volts\"\n"
               "[Mode] PARCODE=BYTE SELECTION=( one , two ,three ) DEFAULT=two\n"
               "[Id] PARCODE=WORD SELECTION=#INCANIDDIS\n"
               "[Name] PARCODE=STRING FNAME=\"Full\" \"Name\" MIN=-1.5d2 MAX=+2E3\n"
               "[_Hidden] PARCODE=DWORD DEFAULT=\"a b\"\n"
               "{ Street  car = 12-3}\n Mode=one\n _Hidden=\"q\"\n");
    EXPECT_EQ(t.Device_Type(), 31);
    // "\n" in a help text becomes carriage return and line feed, and the unknown escape "\q"
    // disappears with its letter.
    EXPECT_EQ(t.File_Help(), "First\r\nSecond");
    int flag = t.Param_Index("Flag");
    // A BIT whose unit is not a two-item list gets (FALSE,TRUE), so "volts" is replaced. An item
    // number past the end gives an empty text.
    EXPECT_EQ(t.Param(flag).unit, "(FALSE,TRUE)");
    EXPECT_EQ(t.Unit_Item(flag, 1), "TRUE");
    EXPECT_EQ(t.Unit_Item(flag, 2), "");
    int mode = t.Param_Index("Mode");
    // Items are stored without surrounding blanks and with a comma after the last one too; the
    // count is still 3.
    EXPECT_EQ(t.Param(mode).selection, "one,two,three,");
    EXPECT_EQ(t.Option_Count(mode), 3);
    int name = t.Param_Index("Name");
    EXPECT_EQ(t.Param(name).fullName, "FullName");
    // -1.5d2 is -1.5 * 100 = -150.
    EXPECT_DOUBLE_EQ(t.Param(name).minimum, -150.0);
    EXPECT_DOUBLE_EQ(t.Param(name).maximum, 2000.0);
    ASSERT_EQ(t.Templates().size(), 1u);
    EXPECT_EQ(t.Templates()[0].name, "Street  car");
    // Reading the id stops at the first character that does not belong to the number, so "12-3"
    // gives 12. The two blanks inside the name are kept.
    EXPECT_EQ(t.Templates()[0].id, 12);
    EXPECT_EQ(t.Order(), (std::vector<std::string>{"Flag", "Mode", "Id", "Name", "_Hidden"}));

    int id = t.Param_Index("Id");
    t.CanId_Add("Brake", 0x30);
    // A selection of this kind takes its options from the identifiers added to the table and puts
    // a "disabled" entry in front, so the first added identifier is option 1.
    EXPECT_EQ(t.Option_Text(id, 0), "=Disabled= x0");
    EXPECT_EQ(t.Option_Value(id, 1), "x30");
    EXPECT_EQ(t.Option_Text(id, 1), "Brake x30");
    EXPECT_EQ(t.Option_Text(id, 2), "");

    std::vector<std::string> values;
    CANDEV_ValueBinding bind(t, values);
    t.Values_Default();
    EXPECT_EQ(t.Value_GetText("Mode", ""), "two");
    // Applying the template replaces the defaults, including that of the hidden parameter.
    t.Template_Apply(0, 0);
    EXPECT_EQ(t.Value_GetText("Mode", ""), "one");
    EXPECT_EQ(t.Value_GetText("_Hidden", ""), "q");
}

TEST(CanTemplateTest, ValueAccessByName) {
    CANDEV_ParTable t;
    compile(t, "TYPE=1 [_CONNECT4_COMMAND] PARCODE=DWORD [On] PARCODE=BIT UNIT=(FALSE,TRUE) "
               "[Go] PARCODE=COMMAND [Rate] PARCODE=WORD DEVPID=3 [Name] PARCODE=STRING DEVPID=4");
    std::vector<std::string> values;
    {
        CANDEV_ValueBinding bind(t, values);
        // CONNECT4_COMMAND lacks its leading "_" but still reaches _CONNECT4_COMMAND, and the
        // unknown name is skipped without an error. The comma inside the quotes belongs to the
        // value.
        t.Values_Parse("CONNECT4_COMMAND=x1F, On=TRUE , Rate=\"12.9\", Unknown=3, Name=\"a,b\" Go=1");
        EXPECT_EQ(t.Value_GetInt("_CONNECT4_COMMAND", 0), 31);
        EXPECT_EQ(t.Value_GetInt("On", 0), 1);
        // A fraction is cut off, not rounded: "12.9" gives 12.
        EXPECT_EQ(t.Value_GetInt("Rate", 0), 12);
        EXPECT_EQ(t.Value_GetText("Name", ""), "a,b");
        // The second argument is returned when there is no such parameter.
        EXPECT_EQ(t.Value_GetInt("Missing", -4), -4);
        EXPECT_EQ(t.Value_GetInt("_Rate", 0), 12) << "a leading _ is retried without it";
        t.Values_Parse("Rate=5, Go");
        EXPECT_EQ(t.Value_GetInt("Rate", 0), 5) << "parsing stops at an entry without =, keeping the rest";
        std::string out;
        t.Values_Format(out);
        // The output is sorted by name, not by declaration, with "_" after the capital letters.
        // Values keep the text they were given: x1F is not rewritten as 31.
        EXPECT_EQ(out, "Go=\"\", Name=\"a,b\", On=\"TRUE\", Rate=\"5\", _CONNECT4_COMMAND=\"x1F\"");
    }
    EXPECT_EQ(t.Values(), nullptr) << "the binding ends with its operation";
    try {
        // Without a bound list, reading a value throws error 8 even though a default is passed.
        t.Value_GetInt("Rate", 0);
        FAIL() << "values with no list bound";
    } catch (const CANDEV_Error& e) {
        EXPECT_EQ(e.m_Code, 8);
    }
}

// A double quote typed into a value would end the value early in the channel's definition
// and corrupt every assignment after it.
TEST(CanTemplateTest, EntryCheckRefusesQuoteThatWouldCorruptDefinition) {
    CANDEV_ParTable t;
    compile(t, "TYPE=1 [_NAME] PARCODE=STRING [Id] PARCODE=FOUR_CHARS [Level] PARCODE=WORD MIN=0 MAX=100");
    int name = t.Param_Index("_NAME");
    EXPECT_NE(t.Entry_Check(name, "Oil \"hot\""), 0);
    EXPECT_EQ(t.Entry_Check(name, "Oil hot"), 0);
    int id = t.Param_Index("Id");
    int level = t.Param_Index("Level");
    // The results are 1 for not a number, 2 for too long, 3 for below the minimum and 4 for above
    // the maximum. x1A is 26 and lies within 0 to 100, while G is not a hexadecimal digit. "ABCDE"
    // has one character too many for FOUR_CHARS.
    struct {
        int index;
        const char* text;
        int result;
    } cases[] = {{id, "ABCD", 0},     {id, "ABCDE", 2},   {level, "12ab", 1}, {level, " 1e1 ", 0},
                 {level, "1e", 1},    {level, "", 1},     {level, "-", 1},    {level, "150", 4},
                 {level, "-0.5", 3},  {level, "x1A", 0},  {level, "x", 0},    {level, "x1G", 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(t.Entry_Check(c.index, c.text), c.result) << c.text;
    }
    EXPECT_STREQ(CANDEV_ParTable::Entry_Message(4), "ERROR: Number Above Maximim");
    // A result number without a message of its own still gets a text, so the caller can display
    // whatever it receives.
    EXPECT_STREQ(CANDEV_ParTable::Entry_Message(9), "UNDEFINED ERROR");
}

TEST(CanTemplateTest, PageRowsLeaveOutCommandsAndHiddenNames) {
    CANDEV_ParTable t;
    compile(t, "TYPE=1 [B] PARCODE=BYTE [_CANID] PARCODE=WORD [Go] PARCODE=COMMAND [A] PARCODE=BYTE");
    // Turns the row indexes into names. Rows keep the order of declaration, so B comes before A,
    // and showing hidden names puts _CANID back in its declared place.
    auto names = [&](int hidden) {
        std::vector<std::string> out;
        for (int i : t.Page_Rows(hidden)) {
            out.push_back(t.Param_Name(i));
        }
        return out;
    };
    EXPECT_EQ(names(0), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(names(1), (std::vector<std::string>{"B", "_CANID", "A"}));
}

TEST(CanErrorTest, DescriptionsAndDeviceTexts) {
    CANDEV_Error::ClearTexts();
    // A usable line is a number, decimal or hexadecimal, and a quoted text; leading blanks and
    // anything after the closing quote are ignored. The other lines show a text without quotes, an
    // empty text and one that is not closed.
    CANDEV_Error::ParseTexts("X1F \"Sensor open\"\n  12 \"Low\" trailing\nx30 bare\n40 \"\"\n41 \"open\n");
    // The text number is the code less 0x10000: 0x1001F gives x1F and 0x1000C gives 12.
    EXPECT_EQ(CANDEV_Error(0x1001F, 0, "").Description(), "CAN Error: Sensor open");
    EXPECT_EQ(CANDEV_Error(0x1000C, 0, "").Description(), "CAN Error: Low");
    EXPECT_EQ(CANDEV_Error(0x10020, 0, "").Description(), "Undefined CAN Error: 32");
    // 0x28 is 40, whose text is empty, and it is reported like a number with no entry at all.
    EXPECT_EQ(CANDEV_Error(0x10028, 0, "").Description(), "Undefined CAN Error: 40");
    EXPECT_EQ(CANDEV_Error(20, 0, 7).Description(),
              "Do not know device type 7\nYour CAN configuration files are missing");
    EXPECT_EQ(CANDEV_Error(9, 0, "A", "B").Description(), "Parameter A overlaps binary space used by parameter B");
    EXPECT_EQ(CANDEV_Error(26, 0, "").Description(), "Unknown error number 26");
    // 65536 is 0x10000 itself, with nothing added, and does not count as a device error.
    EXPECT_EQ(CANDEV_Error(65536, 0, "").Description(), "Unknown error number 65536");
    CANDEV_Error::ClearTexts();
}

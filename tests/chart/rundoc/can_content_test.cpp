// The CAN content shipped with the programs, and the alias and CAN identifier files' formats.
#include "chart/rundoc/library_folder.h"
#include "chart/rundoc/rt_aux_can_device.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <sstream>

namespace {

// The trailing slash is needed because the callers append a bare folder name such as "CAN"
// straight to this string.
std::string shippedFolder() { return VykTest::fixturesDir() + "/../../data/run/"; }

// Silences std::cout for the lifetime of the object by swapping its stream buffer. Compiling a
// template reports on cout, which would otherwise flood the test output. The destructor also runs
// when an ASSERT returns early, so cout is not left pointing at a dead buffer.
class Quiet {
public:
    // m_Sink must stay declared before m_Old: members are built in declaration order, and this
    // initializer already uses the buffer of m_Sink.
    Quiet() : m_Old(std::cout.rdbuf(m_Sink.rdbuf())) {}
    ~Quiet() { std::cout.rdbuf(m_Old); }

private:
    std::ostringstream m_Sink;
    std::streambuf* m_Old;
};

} // namespace

// Collects codings, layouts and device types over all shipped templates, then checks coverage once
// at the end. A template that fails to compile adds nothing to the sets, so it can also cause
// coverage failures further down.
TEST(CanContentTest, ShippedTemplatesCompileAndCoverEveryCodingAndLayout) {
    Quiet quiet;
    Set_Library_Directory(shippedFolder());
    // Drops templates cached from an earlier folder, so that the ones opened below come from the
    // shipped folder.
    CRtAux_CAN_Device::CAN_Release();
    std::set<int> codings;
    std::set<int> layouts;
    std::set<int> types;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shippedFolder() + "CAN")) {
        if (entry.path().extension() != ".canparm") {
            continue;
        }
        ++files;
        // The open call takes the name without folder or extension: "Tach.canparm" is opened as
        // "Tach".
        std::string name = entry.path().stem().string();
        std::string file;
        CANDEV_ParTable* table = nullptr;
        try {
            table = CRtAux_CAN_Device::CAN_Open_Access_Raw(name.c_str(), file);
        } catch (const CANDEV_Error& e) {
            ADD_FAILURE() << name << ": " << e.Description() << " at " << e.m_Position;
            continue;
        }
        ASSERT_NE(table, nullptr) << name;
        // insert().second is false when the number was already present. Templates are also looked
        // up by device type, as with 13 below, so two files sharing a type would make that lookup
        // ambiguous.
        EXPECT_TRUE(types.insert(table->Device_Type()).second) << name << ": a device type used twice";
        for (int i = 0; i < table->Param_Count(); ++i) {
            codings.insert(table->Param(i).coding);
        }
        std::vector<std::string> values;
        // Value calls work on the list bound here, so the binding has to exist before
        // Values_Default. It is declared after the list and therefore ends before it.
        CANDEV_ValueBinding bind(*table, values);
        table->Values_Default();
        // A template without _DLGID2 counts as layout 0, the fallback passed here.
        layouts.insert(table->Value_GetInt("_DLGID2", 0));
        for (int i = 0; i < table->Param_Count(); ++i) {
            // Result 0 means the entry is accepted: a default that its own parameter's check
            // refuses could not be typed back in by the user.
            EXPECT_EQ(table->Entry_Check(i, table->Value_Text(i).c_str()), 0)
                << name << ": the default of " << table->Param_Name(i);
        }
    }
    // One file contributes one layout, so covering layouts 0 to 8 takes at least nine files.
    EXPECT_GE(files, 9);
    for (int c = 1; c <= 24; ++c) {
        EXPECT_EQ(codings.count(c), 1u) << "coding type " << c;
    }
    for (int l = 0; l <= 8; ++l) {
        EXPECT_EQ(layouts.count(l), 1u) << "page layout " << l;
    }
    std::string file;
    // The unsigned overload searches by device type and hands back the name of the template it
    // found in file.
    EXPECT_NE(CRtAux_CAN_Device::CAN_Open_Access(13u, file), nullptr);
    EXPECT_EQ(file, "Tach");
    CRtAux_CAN_Device::CAN_Release();
}

// The texts, aliases and identifier rows are static and shared by the whole process. Each is
// cleared before loading, so nothing left over can satisfy a check, and cleared again at the end
// for the tests that follow.
TEST(CanContentTest, ShippedTextsLoad) {
    Set_Library_Directory(shippedFolder());
    CANDEV_Error::ClearTexts();
    CANDEV_Error::LoadTexts();
    // Device errors are numbered from 0x10000 upwards: 0x10002 looks up text number 2 of the
    // loaded file.
    EXPECT_EQ(CANDEV_Error(0x10002, 0, "").Description(), "CAN Error: Input open circuit");
    CANDEV_ParTable::Alias_Clear();
    CANDEV_ParTable::Alias_Load();
    ASSERT_NE(CANDEV_ParTable::Alias_Find("ThermoOld"), nullptr);
    EXPECT_EQ(*CANDEV_ParTable::Alias_Find("ThermoOld"), "Thermo");
    CANDEV_ParTable::CanIdTable_Clear();
    CANDEV_ParTable::CanIdTable_Load();
    EXPECT_EQ(CANDEV_ParTable::CanIdTable_Columns(),
              (std::vector<std::string>{"_CANID", "_GROUP", "_NAME", "_SORT_PRTY"}));
    EXPECT_EQ(CANDEV_ParTable::CanIdTable_Rows().size(), 9u);
    CANDEV_Error::ClearTexts();
    CANDEV_ParTable::Alias_Clear();
    CANDEV_ParTable::CanIdTable_Clear();
}

TEST(CanIdTableTest, RowsHeaderAndMatching) {
    CANDEV_ParTable::CanIdTable_Clear();
    // A row holds its label first and then one value per header column. With two columns, the
    // "Oil" row has three cells, while "Short" has a single value and is dropped. Column _NAME is
    // therefore index 1 in the header but cell 2 in a row.
    CANDEV_ParTable::CanIdTable_Parse("[_CANID, _NAME]\n"
                                      "\"Oil\", x30, \"Oil temp\"\n"
                                      "Short, x31\n"
                                      "Water, 49, Water_temp trailing\n");
    ASSERT_EQ(CANDEV_ParTable::CanIdTable_Rows().size(), 2u) << "a row with too few values is dropped";
    EXPECT_EQ(CANDEV_ParTable::CanIdTable_Rows()[1][2], "Water_temp");
    EXPECT_EQ(CANDEV_ParTable::CanIdTable_Column("_NAME"), 1);
    EXPECT_EQ(CANDEV_ParTable::CanIdTable_Column("_name"), -1);

    CANDEV_ParTable table;
    {
        Quiet quiet;
        table.Template_Compile("TYPE=1 [_CANID] PARCODE=WORD [_NAME] PARCODE=STRING");
    }
    std::vector<std::string> values;
    CANDEV_ValueBinding bind(table, values);
    table.Value_SetText("_CANID", "x31");
    // Identifiers are compared as numbers: x31 is 3 * 16 + 1 = 49, the identifier in the "Water"
    // row. The row's cells are then copied into the parameters of the same names, which is why
    // _CANID afterwards reads "49" and no longer "x31".
    EXPECT_EQ(CANDEV_ParTable::CanIdTable_Match(table, "_CANID"), 1) << "49 and x31 are one number";
    EXPECT_EQ(table.Value_GetText("_NAME", ""), "Water_temp");
    EXPECT_EQ(table.Value_GetText("_CANID", ""), "49");
    table.Value_SetText("_CANID", "x99");
    EXPECT_EQ(CANDEV_ParTable::CanIdTable_Match(table, "_CANID"), -1);
    // An identifier that no row has and a parameter that the table lacks give the same result, -1.
    EXPECT_EQ(CANDEV_ParTable::CanIdTable_Match(table, "_NOPE"), -1);

    CANDEV_ParTable::CanIdTable_Clear();
    CANDEV_ParTable::CanIdTable_Parse("[]\n\"a\", 1\n");
    EXPECT_TRUE(CANDEV_ParTable::CanIdTable_Columns().empty()) << "an empty header loads nothing";
    CANDEV_ParTable::CanIdTable_Clear();
}

TEST(CanIdTableTest, AliasLinesUntilTheFirstThatDoesNotMatch) {
    CANDEV_ParTable::Alias_Clear();
    // Blanks around the comma are optional. The line "broken" ends the reading, so "C" after it is
    // not stored although it is well formed. Names are case-sensitive: "a" does not find "A".
    CANDEV_ParTable::Alias_Parse("\"B\" , \"b2\"\n\"A\",\"a1\"\n\"B\", \"b1\"\nbroken\n\"C\", \"c\"\n");
    ASSERT_NE(CANDEV_ParTable::Alias_Find("A"), nullptr);
    EXPECT_EQ(*CANDEV_ParTable::Alias_Find("A"), "a1");
    EXPECT_NE(CANDEV_ParTable::Alias_Find("B"), nullptr);
    EXPECT_EQ(CANDEV_ParTable::Alias_Find("C"), nullptr) << "reading stops at the first line that does not match";
    EXPECT_EQ(CANDEV_ParTable::Alias_Find("a"), nullptr);
    CANDEV_ParTable::Alias_Clear();
}

/*
 * Writes small crew-chief files into the fixture's temporary Data folder and checks the records
 * read back from them. The first test builds CrewChiefInfo straight from a path and covers text
 * clean-up, defaults and element order. The second also goes through CrewChiefList, which starts
 * empty, fills on load and must keep its records on a later load.
 */
#include "content/crew_chief.h"

#include "content_test_support.h"

namespace {

using VykContentTest::ContentTest;
using VykVORNX::CrewChiefInfo;
using VykVORNX::CrewChiefList;

class CrewChiefTest : public ContentTest {
protected:
    void TearDown() override {
        CrewChiefList::releaseSingleton();
        ContentTest::TearDown();
    }
    // The file is written under a native path but handed back with backslashes below Data, the
    // separators that the portrait result uses too.
    std::string write(const std::string& name, const std::string& children) {
        VykFilesTest::writeBytes(_folder.path() / "Data" / "Crew Chiefs" / name, "<CHIEF>" + children + "</CHIEF>");
        return (_folder.path() / "Data").string() + "\\Crew Chiefs\\" + name;
    }
};

TEST_F(CrewChiefTest, FieldsBiographyAndNumbers) {
    const struct {
        const char* children;
        const char* biography;
        float efficiency, smoke;
    } cases[] = {
        {"<NAME>Sam</NAME><BIOGRAPHY><P>One</P><P>  Two\tparts </P></BIOGRAPHY><EFFICIENCY>0.9</EFFICIENCY>"
         "<TIRE_SMOKE_FRACTION>0.1</TIRE_SMOKE_FRACTION>",
         "\n\rOne\n\rTwo parts", 0.9f, 0.1f},
        {"<BIOGRAPHY></BIOGRAPHY>", "", 1.0f, 0.08f},
        {"<BIOGRAPHY><P/></BIOGRAPHY><EFFICIENCY></EFFICIENCY>", "\n\r", 0.0f, 0.08f},
        {"<EFFICIENCY>0.5</EFFICIENCY><BIOGRAPHY><P>x</P></BIOGRAPHY>", "\n\rx", 1.0f, 0.08f},  // before BIOGRAPHY
    };
    // An absent EFFICIENCY leaves 1.0 while an empty one reads as 0.0. One placed before BIOGRAPHY
    // is passed over, so the 0.5 in the last row gives 1.0.
    for (const auto& c : cases) {
        const CrewChiefInfo chief(write("c.CCR", c.children));
        EXPECT_EQ(chief.biography, c.biography) << c.children;
        EXPECT_FLOAT_EQ(chief.efficiency, c.efficiency) << c.children;
        EXPECT_FLOAT_EQ(chief.tireSmokeFraction, c.smoke) << c.children;
    }
}

TEST_F(CrewChiefTest, PortraitResolvesAgainstTheFileAndTheListLoadsOnce) {
    const std::string path = write("smith.CCR", "<NAME>Smith</NAME><PORTRAIT>smith.tga</PORTRAIT>");
    write("jones.CCR", "<NAME>Jones</NAME>");
    EXPECT_EQ(CrewChiefInfo(path).portrait, "Crew Chiefs\\smith.tga");
    CrewChiefList* list = CrewChiefList::getSingletonPtr();
    EXPECT_TRUE(list->chiefs.empty());
    ASSERT_EQ(list->load()->chiefs.size(), 2u);
    // Comparing the pointer as well as the count shows that the second load keeps the records and
    // does not build equal ones anew.
    const CrewChiefInfo* first = list->chiefs.front();
    EXPECT_EQ(list->load()->chiefs.size(), 2u);
    EXPECT_EQ(list->chiefs.front(), first);
    const CrewChiefInfo unreadable("Crew Chiefs\\missing.CCR");
    EXPECT_EQ(unreadable.name, "");
    EXPECT_FLOAT_EQ(unreadable.efficiency, 1.0f);
}

} // namespace

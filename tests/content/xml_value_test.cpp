/*
 * Pins down how content values are read from and written to XML, how file names are resolved
 * against a content file, and how a Guid is turned into text and back. The reading tests parse a
 * small document, step inside its root and ask for values by element name; the writing test builds
 * a document and reads its own output back. Several tests are tables, so a new case is often just
 * one more row.
 */
#include "content/xml_value.h"

#include "files/xml.h"

#include <gtest/gtest.h>

namespace {

using VykVORNX::Guid;
namespace XmlValue = VykVORNX::XmlValue;

// A document positioned inside its root, as the readers are.
VykFile::Xml inside(const std::string& text) {
    VykFile::Xml document;
    document.parseText(text.c_str());
    // The order matters: descend goes below the element the document stands on, so CAR has to be
    // found first. The readers then look for names among its children.
    document.findSibling("CAR");
    document.descend();
    return document;
}

TEST(XmlValue, TextIsNormalised) {
    // A run of blanks, tabs and line breaks becomes one blank and the ends are trimmed, yet a text
    // of blanks alone stays one blank instead of becoming empty. Text is taken from the element
    // itself, not from a child, and the first of two equal names wins.
    const struct {
        const char* element;
        const char* text;
    } cases[] = {
        {"<NAME>  Top\r\n   Fuel\t</NAME>", "Top Fuel"},
        {"<NAME>   </NAME>", " "},
        {"<NAME></NAME>", ""},
        {"<NAME/>", ""},
        {"<NAME><SUB>x</SUB></NAME>", ""},
        {"<OTHER>a</OTHER><NAME>first</NAME><NAME>second</NAME>", "first"},
        {"<NAME><![CDATA[a  <b>]]></NAME>", "a <b>"},
        {"<NAME>A &amp; B</NAME>", "A & B"},
    };
    for (const auto& c : cases) {
        VykFile::Xml document = inside(std::string("<CAR>") + c.element + "</CAR>");
        EXPECT_EQ(XmlValue::readText(document, "NAME"), c.text) << c.element;
    }
}

TEST(XmlValue, ValuesReadInAnyOrderAndNumbersTakeTheLeadingPart) {
    VykFile::Xml document =
        inside("<CAR><B>1</B><F>0.5abc</F><G>abc</G><H>12km</H><T>2</T><Z>0</Z><E>1e3</E></CAR>");
    // H stands behind F and G in the document but is read first, so a lookup must not depend on
    // where the previous one stopped.
    EXPECT_FLOAT_EQ(XmlValue::readFloat(document, "H", -1.0f), 12.0f);
    EXPECT_FLOAT_EQ(XmlValue::readFloat(document, "F", -1.0f), 0.5f);
    // Without a leading number the default comes back, just as it does for a missing element.
    EXPECT_FLOAT_EQ(XmlValue::readFloat(document, "G", -1.0f), -1.0f);
    EXPECT_FLOAT_EQ(XmlValue::readFloat(document, "MISSING", -1.0f), -1.0f);
    EXPECT_FLOAT_EQ(XmlValue::readFloat(document, "E", -1.0f), 1000.0f);
    EXPECT_TRUE(XmlValue::readBool(document, "B", false));
    EXPECT_FALSE(XmlValue::readBool(document, "Z", true));
    // The value 2 is neither 0 nor 1, so the default decides. Both defaults are tried, since one
    // alone could not tell a parsed value from the default.
    EXPECT_TRUE(XmlValue::readBool(document, "T", true));
    EXPECT_FALSE(XmlValue::readBool(document, "T", false));
}

TEST(XmlValue, FloatsAreWrittenInTheDefaultStreamForm) {
    // The form keeps six significant digits: 123.4567 rounds to 123.457, and 1000000 would need
    // seven, so it turns into 1e+06.
    const std::pair<float, const char*> table[] = {{1.0f, "1"}, {0.08f, "0.08"}, {1000000.0f, "1e+06"},
                                                   {0.5f, "0.5"}, {123.4567f, "123.457"}};
    for (const auto& [value, text] : table) EXPECT_EQ(XmlValue::formatFloat(value), text);
    VykFile::Xml document;
    document.insertElement("CAR", nullptr, false, false);
    document.descend();
    XmlValue::writeFloat(&document, "A", 1.0f);
    XmlValue::writeBool(&document, "B", false);
    // A null document has to be accepted, with nothing written.
    XmlValue::writeFloat(nullptr, "C", 2.0f);
    EXPECT_EQ(document.getText(), "<CAR>\r\n<A>1</A>\r\n<B>0</B>\r\n</CAR>\r\n");
    EXPECT_FLOAT_EQ(XmlValue::readFloat(document, "A", 0.0f), 1.0f);
}

TEST(XmlValue, ContentRelativeNamesStayInTheContentFolder) {
    const struct {
        const char* content;
        const char* value;
        const char* path;
    } cases[] = {
        {"Drivers\\Rail\\team.VEH", "red.tga", "Drivers\\Rail\\red.tga"},
        {"C:\\game\\Data\\Drivers\\Rail\\team.VEH", "skins\\red.tga", "C:\\game\\Data\\Drivers\\Rail\\red.tga"},
        {"Drivers\\Rail\\team.VEH", "..\\..\\..\\etc\\passwd", "Drivers\\Rail\\passwd"},
        {"Drivers\\Rail\\team.VEH", "..", ""},
        {"Drivers\\Rail\\team.VEH", "", ""},
    };
    // Only the last part of the value is kept and put into the content file's folder, so
    // ..\..\..\etc\passwd cannot climb out of Drivers\Rail. A value of .. leaves no file name and
    // gives an empty path.
    for (const auto& c : cases) EXPECT_EQ(XmlValue::resolveRelative(c.content, c.value), c.path) << c.value;
}

TEST(GuidText, WrittenInThePatternAndReadInEitherCase) {
    Guid guid;
    guid.data1 = 0x1A2B3C4D;
    guid.data2 = 0x5E6F;
    guid.data3 = 0x7A8B;
    // The first two bytes form the fourth group of the text and the other six the fifth: 9CAD,
    // then BECFD0E1F203.
    guid.data4 = {0x9C, 0xAD, 0xBE, 0xCF, 0xD0, 0xE1, 0xF2, 0x03};
    // The third group is written in lower case and the others in upper case, so compare texts
    // through sameGuid or Guid, not as strings.
    EXPECT_EQ(guid.toText(), "1A2B3C4D-5E6F-7a8b-9CAD-BECFD0E1F203");
    for (const char* text : {"1A2B3C4D-5E6F-7a8b-9CAD-BECFD0E1F203", "1a2b3c4d-5e6f-7a8b-9cad-becfd0e1f203",
                             "1A2B3C4D-5E6F-7A8B-9CAD-BECFD0E1F203"})
        EXPECT_EQ(Guid::fromText(text), guid) << text;
    EXPECT_TRUE(Guid::fromText("").isZero());
    // A short group is read as a number, so 12 gives 0x12 and not 0x1200, and groups that are
    // absent stay zero.
    const Guid partial = Guid::fromText("0000ABCD-12");
    EXPECT_EQ(partial.data1, 0xABCDu);
    EXPECT_EQ(partial.data2, 0x12u);
    EXPECT_EQ(partial.data3, 0u);
    EXPECT_TRUE(VykVORNX::sameGuid("00000004-0101-47a7-B8F2-E66142F4E548", "00000004-0101-47A7-b8f2-e66142f4e548"));
    const Guid made = Guid::generate();
    EXPECT_FALSE(made.isZero());
    EXPECT_EQ(Guid::fromText(made.toText()), made);
    EXPECT_NE(Guid::generate(), made);
}

} // namespace

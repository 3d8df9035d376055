/*
 * Parses XML text and files with Xml and checks the errors, the values read and the movement of
 * the cursor. After a parse no element is current; a find or setCurrent places the cursor, and the
 * getters then read the current element or the current child, returning the caller's default where
 * there is no value. Finds go forward from the current position, so tests that look for children
 * in any order reset the child index first. XmlFileTest loads through the FileSubsystem singleton,
 * which it creates and destroys around each test.
 */
#include "files/xml.h"

#include "files/file_cipher.h"
#include "files/file_subsystem.h"
#include "files/files_test_support.h"

#include <gtest/gtest.h>

namespace {

using VykFile::FileCipher;
using VykFile::FileSubsystem;
using VykFile::Xml;
using VykFilesTest::TempFolder;
using VykFilesTest::writeBytes;

// Has markup before the root and text after it, both of which the parser has to step over. The
// tags b and B differ only in letter case.
const char* const kSample =
    "<?xml version='1.0' encoding='utf-8'?>\r\n"
    "<!-- a comment -->\r\n"
    "<a kind=\"root\"><b>t</b><B>u</B></a>\r\n"
    "trailing text";

TEST(Xml, ParsesPrologueRootAndTrailingText) {
    Xml xml;
    ASSERT_TRUE(xml.parseText(kSample));
    EXPECT_TRUE(xml.hasRootElement());
    EXPECT_TRUE(xml.findSibling("a"));
    EXPECT_EQ(xml.tagName(), "a");
    EXPECT_EQ(xml.getAttribute("kind", ""), "root");
    ASSERT_TRUE(xml.findChild("b"));
    EXPECT_EQ(xml.getChildText(""), "t");
    // The search goes on behind the child found last and ignores letter case, so the same name now
    // finds B. A third call has nothing left.
    ASSERT_TRUE(xml.findChild("b"));
    EXPECT_EQ(xml.getChildText(""), "u");
    EXPECT_FALSE(xml.findChild("b"));
}

TEST(Xml, ParseErrorsCarryTheirMessages) {
    struct Case { const char* text; const char* error; };
    // "<a>" and plain text share a message because both fail the same way: the parser looks for
    // another tag and finds none. In the comment case the comment is not closed, so it swallows
    // the element behind it.
    const Case cases[] = {
        {"<a><b></a>", "End tag does not correspond to b"},
        {"<a>", "Element tag not found"},
        {"<a x='1'", "End of tag not found"},
        {"no markup at all", "Element tag not found"},
        {"<!-- open comment <a/>", "Invalid node"},
        {"<a></a", "End tag not completed for element a"},
        {"<a>< 'q'></a>", "Tag starts with quote"},
        {"<a><", "Abrupt end within tag"},
        {"<a>text", "Element tag not found"},
    };
    for (const Case& c : cases) {
        Xml xml;
        EXPECT_FALSE(xml.parseText(c.text)) << c.text;
        EXPECT_EQ(xml.getError(), c.error) << c.text;
        // A failed parse keeps the text but drops the elements, so getText() still returns the
        // input while there is no root to work with.
        EXPECT_FALSE(xml.hasRootElement()) << c.text;
        EXPECT_EQ(xml.getText(), c.text);
    }
    Xml endFirst;
    EXPECT_FALSE(endFirst.parseText("</a>"));
    // A leading end tag fails without any message, so callers have to go by the return value and
    // not by whether getError() is empty.
    EXPECT_EQ(endFirst.getError(), "");
    Xml empty;
    // A null pointer is treated like empty text: the parse returns false.
    EXPECT_FALSE(empty.parseText(nullptr));
    EXPECT_FALSE(empty.parseText(""));
}

TEST(Xml, LongTagNameKeepsTheWholeMessage) {
    const std::string name(400, 'n');
    Xml xml;
    // Not clipped to a fixed buffer: the whole name is in the message.
    EXPECT_FALSE(xml.parseText(("<" + name + "></" + name + "x>").c_str()));
    EXPECT_EQ(xml.getError(), "End tag does not correspond to " + name);
}

TEST(Xml, DeepNestingIsAParseErrorNotACrash) {
    std::string deep;
    // The tags are left open, yet the error must be about depth: the limit has to stop the parser
    // before it reaches the end of the text, or the recursion could exhaust the stack.
    for (int i = 0; i < 100000; ++i) deep += "<d>";
    Xml xml;
    EXPECT_FALSE(xml.parseText(deep.c_str()));
    EXPECT_NE(xml.getError().find("nested deeper"), std::string::npos);

    std::string allowed;
    // Exactly kMaxDepth levels are still accepted. The same object is used again, which also shows
    // that a failed parse does not spoil the next one.
    for (int i = 0; i < Xml::kMaxDepth; ++i) allowed += "<d>";
    for (int i = 0; i < Xml::kMaxDepth; ++i) allowed += "</d>";
    EXPECT_TRUE(xml.parseText(allowed.c_str())) << xml.getError();
}

TEST(Xml, DoctypeWithInternalSubsetIsSkipped) {
    Xml xml;
    // The first '>' closes the declaration inside the brackets, not the DOCTYPE. Stopping there
    // would leave "]>" to be read as content.
    ASSERT_TRUE(xml.parseText("<!DOCTYPE r [ <!ELEMENT r ANY> ]><r><![CDATA[x]]></r>"));
    EXPECT_TRUE(xml.findSibling("r"));
    EXPECT_EQ(xml.getElementText(""), "x");
}

// The five entities decode wherever they stand (first, last, back to back); any other '&'
// sequence, a cut entity included, stays as written.
TEST(Xml, EntityDecodingAtTheEdgesOfAValue) {
    struct Case { const char* written; const char* read; };
    // Decoding is a single pass: "&amp;amp;" gives "&amp;" and not "&". In "&&lt;" the first
    // ampersand stays and the second starts an entity. Numeric references such as "&#65;" are not
    // decoded, nor is "&gt" without its semicolon.
    const Case cases[] = {
        {"&amp;", "&"},          {"&lt;&gt;", "<>"},          {"a&apos;", "a'"},
        {"&quot;b", "\"b"},      {"&amp;amp;", "&amp;"},      {"&am", "&am"},
        {"a & b", "a & b"},      {"&&lt;", "&<"},             {"&#65;&gt", "&#65;&gt"},
        {"plain", "plain"},      {"", ""},
    };
    for (const Case& c : cases) {
        Xml xml;
        ASSERT_TRUE(xml.parseText((std::string("<e v=\"") + c.written + "\"/>").c_str())) << c.written;
        ASSERT_TRUE(xml.findSibling("e"));
        EXPECT_EQ(xml.getAttribute("v", "d"), c.read) << c.written;
    }
}

TEST(Xml, AttributesNeedQuotedValues) {
    Xml xml;
    ASSERT_TRUE(xml.parseText("<e x = 'p&amp;q' y=3 z=\"&lt;&#65;&quot;\" empty=''/>"));
    ASSERT_TRUE(xml.findSibling("e"));
    EXPECT_EQ(xml.getAttribute("x", "d"), "p&q");
    // The unquoted y=3 reads as if it were absent, yet attributeName still counts it, so having a
    // name does not mean having a value.
    EXPECT_EQ(xml.getAttribute("y", "d"), "d");
    EXPECT_EQ(xml.getAttribute("z", "d"), "<&#65;\"");
    // A present but empty value is returned as empty; the default is only for a value that cannot
    // be read.
    EXPECT_EQ(xml.getAttribute("empty", "d"), "");
    EXPECT_EQ(xml.getAttribute("missing", "d"), "d");
    EXPECT_EQ(xml.attributeName(0), "x");
    EXPECT_EQ(xml.attributeName(1), "y");
    // There are four attributes, so index 6 is past the end and yields an empty name.
    EXPECT_EQ(xml.attributeName(6), "");
}

TEST(Xml, TypedAttributeGetters) {
    Xml xml;
    ASSERT_TRUE(xml.parseText("<e i=' 42abc' f='2.5' p='1.5,2' c='0.1,0.2' b1='Yes' b2='0' b3='7'/>"));
    ASSERT_TRUE(xml.findSibling("e"));
    const int e = xml.getCurrentIndex();
    // Leading blanks are skipped and reading stops at the first character that is not part of the
    // number, so " 42abc" gives 42.
    EXPECT_EQ(xml.attributeInt(e, "i", 0), 42);
    EXPECT_EQ(xml.attributeInt(e, "none", 9), 9);
    EXPECT_FLOAT_EQ(xml.attributeFloat(e, "f", 0.0f), 2.5f);
    const QmPoint3 point = xml.attributePoint(e, "p", QmPoint3(9, 9, 9));
    // Once the attribute exists, a component left out becomes 0 and does not come from the
    // default, whose z is 9. The alpha of the colour below follows the same rule. childPoint
    // behaves differently.
    EXPECT_EQ(point, QmPoint3(1.5f, 2.0f, 0.0f));
    const QmPoint2D flat = xml.attributePoint2(e, "p", QmPoint2D());
    EXPECT_FLOAT_EQ(flat.y, 2.0f);
    const QmRGBA colour = xml.attributeRgba(e, "c", QmRGBA(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(colour.g, 0.2f);
    EXPECT_FLOAT_EQ(colour.a, 0.0f);
    // Each default is the opposite of the expected answer, so a getter that ignored the text would
    // fail. Any non-zero number counts as true, as "7" shows.
    EXPECT_TRUE(xml.attributeBool(e, "b1", false));
    EXPECT_FALSE(xml.attributeBool(e, "b2", true));
    EXPECT_TRUE(xml.attributeBool(e, "b3", false));
    EXPECT_EQ(xml.attributeInt(0, "i", 5), 5);
}

TEST(Xml, ElementDataGetters) {
    Xml xml;
    ASSERT_TRUE(xml.parseText(
        "<r><p>1.5,2</p><cd><![CDATA[a<b]]></cd><ent>a &lt; b &#65;</ent>"
        "<n>12abc</n><blank></blank><short/><sp> x </sp><nest><in/></nest></r>"));
    ASSERT_TRUE(xml.findSibling("r"));
    struct Case { const char* child; const char* text; };
    // An element with a start tag and an end tag has text, even if empty, but a self-closing one
    // has none and gives the default. So does nest, which holds only an element. Blanks around
    // text are kept, and a CDATA section is returned as written.
    const Case cases[] = {{"cd", "a<b"}, {"ent", "a < b &#65;"}, {"blank", ""},
                          {"short", "dflt"}, {"sp", " x "}, {"nest", "dflt"}};
    for (const Case& c : cases) {
        // The table is not in document order, and findChild only goes forward, so each case starts
        // again before the first child.
        xml.setCurrent(xml.getParentIndex(), xml.getCurrentIndex(), 0);
        ASSERT_TRUE(xml.findChild(c.child)) << c.child;
        EXPECT_EQ(xml.getChildText("dflt"), c.text) << c.child;
    }
    xml.setCurrent(0, xml.getCurrentIndex(), 0);
    ASSERT_TRUE(xml.findChild("p"));
    // Here the component left out keeps the caller's default: "1.5,2" fills x and y, and z stays
    // 9.
    EXPECT_EQ(xml.childPoint(QmPoint3(9, 9, 9)), QmPoint3(1.5f, 2.0f, 9.0f));
    ASSERT_TRUE(xml.findChild("n"));
    EXPECT_EQ(xml.childInt(7), 12);
    ASSERT_TRUE(xml.findChild("blank"));
    // The text of blank is empty, not absent, but it holds no number, so the default is returned
    // all the same.
    EXPECT_EQ(xml.childInt(7), 7);
    ASSERT_TRUE(xml.findChild("short"));
    EXPECT_EQ(xml.childInt(7), 7);
    EXPECT_FLOAT_EQ(xml.childFloat(3.0f), 3.0f);
}

TEST(Xml, NameMatching) {
    Xml xml;
    ASSERT_TRUE(xml.parseText("<r><ITEM/><item/></r>"));
    ASSERT_TRUE(xml.findSibling("r"));
    struct Case { const char* wanted; bool found; };
    // The wanted name ends at the first character that cannot belong to a name, so "item[2]" and
    // "item more" compare only "item". The rest must match in full: "it" and "items" both fail. An
    // empty name accepts any element, like a null pointer.
    const Case cases[] = {{"item", true}, {"it", false}, {"item[2]", true},
                          {"item more", true}, {"items", false}, {"", true}};
    for (const Case& c : cases) {
        xml.setCurrent(0, xml.getCurrentIndex(), 0);
        EXPECT_EQ(xml.findChild(c.wanted), c.found) << c.wanted;
    }
    xml.setCurrent(0, xml.getCurrentIndex(), 0);
    EXPECT_TRUE(xml.findChild(nullptr));
}

TEST(Xml, NavigationAndSavedPositions) {
    Xml xml;
    ASSERT_TRUE(xml.parseText("<r><a><x>1</x></a><b><x>2</x></b></r>"));
    // Parsing leaves no current element, so there is nothing to descend from or ascend out of.
    EXPECT_FALSE(xml.descend());  // no current element yet
    EXPECT_FALSE(xml.ascend());
    ASSERT_TRUE(xml.findChild("b"));  // makes the root current first
    EXPECT_EQ(xml.tagName(), "r");
    ASSERT_TRUE(xml.descend());
    EXPECT_EQ(xml.tagName(), "b");
    ASSERT_TRUE(xml.savePosition("at b"));
    ASSERT_TRUE(xml.findChild("x"));
    EXPECT_EQ(xml.getChildText(""), "2");
    ASSERT_TRUE(xml.ascend());
    EXPECT_EQ(xml.tagName(), "r");
    // Saved while b was current, so restoring goes back into b from r without a search.
    ASSERT_TRUE(xml.restorePosition("at b"));
    EXPECT_EQ(xml.tagName(), "b");
    EXPECT_FALSE(xml.restorePosition("never"));
    EXPECT_FALSE(xml.savePosition(nullptr));
    // The search starts behind the current element, so b does not find itself.
    EXPECT_FALSE(xml.findSibling("b"));  // no further b after b
    ASSERT_TRUE(xml.ascend());
    ASSERT_TRUE(xml.descend());  // back to b, the child we came from
    EXPECT_EQ(xml.tagName(), "b");
    int start = 0;
    int end = 0;
    ASSERT_TRUE(xml.elementOffsets(start, end));
    // The end offset is that of the last character, not one past it, hence the + 1.
    EXPECT_EQ(xml.getText().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start + 1)),
              "<b><x>2</x></b>");
    ASSERT_TRUE(xml.findChild("x"));
    EXPECT_EQ(xml.childSubDocument(), "<x>2</x>");

    Xml copy;
    copy = xml;
    EXPECT_EQ(copy.tagName(), "b");
    // Assignment copies the document and the cursor, as the line before shows, but not the named
    // positions.
    EXPECT_FALSE(copy.restorePosition("at b"));  // saved positions are not copied
}

class XmlFileTest : public ::testing::Test {
protected:
    // The start directory is the only root, so a file name resolves to a single place.
    void SetUp() override {
        FileSubsystem::createSingleton();
        FileSubsystem::getSingletonPtr()->addRoot(FileSubsystem::getSingletonPtr()->getStartDirectory());
    }
    void TearDown() override { FileSubsystem::destroySingleton(); }
    TempFolder _folder;
};

TEST_F(XmlFileTest, LoadFileReadsThePlainOrEncipheredForm) {
    // The two forms hold different text, which shows which one was opened. With the flag set the
    // enciphered file wins although a plain one lies beside it.
    writeBytes("car.xml", "<carFile>plain</carFile>");
    writeBytes("car.xml.e", FileCipher::encipher("<carFile>cipher</carFile>"));
    Xml xml;
    ASSERT_TRUE(xml.loadFile("car.xml", true));
    ASSERT_TRUE(xml.findSibling("carFile"));
    EXPECT_EQ(xml.getElementText(""), "cipher");
    ASSERT_TRUE(xml.loadFile("CAR.XML", false));
    ASSERT_TRUE(xml.findSibling("carFile"));
    EXPECT_EQ(xml.getElementText(""), "plain");
}

TEST_F(XmlFileTest, LoadFailuresLeaveAnEmptyDocument) {
    writeBytes("broken.xml", "<a><b></a>");
    Xml xml;
    EXPECT_FALSE(xml.loadFile("missing.xml", false));
    EXPECT_FALSE(xml.hasRootElement());
    EXPECT_FALSE(xml.loadFile("broken.xml", false));
    // Unlike parseText, which keeps the text it refused, a failed load leaves no text behind.
    EXPECT_EQ(xml.getText(), "");
}

TEST_F(XmlFileTest, EncipheredXmlOfRaggedSizeIsRefused) {
    const std::string cipher = FileCipher::encipher("<carFile>cipher</carFile>");
    // One byte less leaves the last cipher block incomplete, so the file has to be refused as a
    // whole and not read up to the last full block.
    writeBytes("ragged.xml.e", cipher.substr(0, cipher.size() - 1));
    Xml xml;
    EXPECT_FALSE(xml.loadFile("ragged.xml", true));
    EXPECT_FALSE(xml.hasRootElement());
}

} // namespace

/*
 * Edits XML documents through Xml and checks both the resulting text and the element records kept
 * beside it. An edit changes the text in place and shifts the offsets of what follows, so most
 * tests end in expectSameAsReparsed, which parses the text afresh and walks both documents
 * together. Edits act at a cursor made of a parent, a current element and a current child, and a
 * new element becomes the current one or the current child. XmlSaveTest adds saving through the
 * FileSubsystem singleton, plain or enciphered.
 */
#include "files/xml.h"

#include "files/file_subsystem.h"
#include "files/files_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using VykFile::FileSubsystem;
using VykFile::Xml;
using VykFilesTest::readBytes;
using VykFilesTest::TempFolder;
using VykFilesTest::writeBytes;

// After every edit the records must agree with a fresh parse of the text.
void expectSameAsReparsed(Xml& edited) {
    // A failed ASSERT in here leaves only this helper, or only one call of the lambda; the calling
    // test goes on.
    Xml fresh;
    ASSERT_TRUE(fresh.parseText(edited.getText().c_str())) << fresh.getError();
    // The walk moves the cursor, so it is done on a copy and the caller's position stays as it
    // was. Setting all three indexes to 0 makes the next findSibling start at the root.
    Xml walked = edited;
    walked.setCurrent(0, 0, 0);
    ASSERT_TRUE(walked.findSibling(nullptr));
    ASSERT_TRUE(fresh.findSibling(nullptr));
    // Walk both depth first and compare every element's text.
    std::function<void(Xml&, Xml&)> compare = [&](Xml& a, Xml& b) {
        int aStart = 0, aEnd = 0, bStart = 0, bEnd = 0;
        ASSERT_TRUE(a.elementOffsets(aStart, aEnd));
        ASSERT_TRUE(b.elementOffsets(bStart, bEnd));
        EXPECT_EQ(aStart, bStart);
        EXPECT_EQ(aEnd, bEnd);
        EXPECT_EQ(a.getElementText("<none>"), b.getElementText("<none>"));
        while (a.findChild(nullptr)) {
            ASSERT_TRUE(b.findChild(nullptr));
            // Each descend needs its ascend: ascending makes the element just left the current
            // child again, so the next findChild goes on with its following sibling. Without that
            // the loop would skip children or repeat them.
            a.descend();
            b.descend();
            compare(a, b);
            a.ascend();
            b.ascend();
        }
        // The edited document has run out of children here; the fresh one must have none left
        // either, or an element in the text has no record.
        EXPECT_FALSE(b.findChild(nullptr));
    };
    compare(walked, fresh);
}

TEST(XmlEdit, BuildsADocumentLineByLine) {
    Xml xml;
    ASSERT_TRUE(xml.insertElement("r", nullptr, false, false));
    EXPECT_EQ(xml.getText(), "<r/>\r\n");
    // A document has one root, so a second element at the top level is refused.
    EXPECT_FALSE(xml.insertElement("second", nullptr, false, false));
    // Succeeds although r has no children yet: r becomes the parent, and the next insertion goes
    // inside it.
    ASSERT_TRUE(xml.descend());
    ASSERT_TRUE(xml.insertElement("a", "1", false, false));
    ASSERT_TRUE(xml.insertElement("b", nullptr, false, false));
    // The first child turned the self-closing r into a start tag and an end tag on lines of their
    // own.
    EXPECT_EQ(xml.getText(), "<r>\r\n<a>1</a>\r\n<b/>\r\n</r>\r\n");
    expectSameAsReparsed(xml);
}

TEST(XmlEdit, InsertedDataIsEscapedAndReadsBack) {
    Xml xml;
    ASSERT_TRUE(xml.insertElement("r", nullptr, false, false));
    ASSERT_TRUE(xml.descend());
    ASSERT_TRUE(xml.insertElement("a", "x<y", false, false));
    EXPECT_EQ(xml.getText(), "<r>\r\n<a>x&lt;y</a>\r\n</r>\r\n");
    // The inserted element is the current one at once, so it can be read without a search.
    EXPECT_EQ(xml.tagName(), "a");
    EXPECT_EQ(xml.getElementText(""), "x<y");
    expectSameAsReparsed(xml);
}

TEST(XmlEdit, InsertBeforeAndAsChild) {
    Xml xml;
    ASSERT_TRUE(xml.parseText("<r>\r\n<b/>\r\n</r>\r\n"));
    ASSERT_TRUE(xml.findSibling("r"));
    ASSERT_TRUE(xml.findChild("b"));
    // The last two arguments are "before" and "as child": the current child b is the reference
    // point, not the current element r.
    ASSERT_TRUE(xml.insertElement("a", nullptr, true, true));  // before b, inside r
    // The new a is now the current child, so "after" means between a and b.
    ASSERT_TRUE(xml.insertElement("c", "3", false, true));     // after a
    EXPECT_EQ(xml.getText(), "<r>\r\n<a/>\r\n<c>3</c>\r\n<b/>\r\n</r>\r\n");
    // A child index of 0 makes findChild start again at the first child.
    xml.setCurrent(0, xml.getCurrentIndex(), 0);
    std::string order;
    while (xml.findChild(nullptr)) {
        xml.descend();
        order += xml.tagName();
        xml.ascend();
    }
    EXPECT_EQ(order, "acb");
    expectSameAsReparsed(xml);
}

TEST(XmlEdit, SetAttributeAddsOrReplacesKeepingQuotes) {
    Xml xml;
    ASSERT_TRUE(xml.insertElement("r", nullptr, false, false));
    const int r = xml.getCurrentIndex();
    ASSERT_TRUE(xml.setAttribute(r, "k", "1"));
    EXPECT_EQ(xml.getText(), "<r k=\"1\"/>\r\n");
    // The value is wrapped in double quotes, so quotes inside it have to be escaped along with the
    // ampersand and angle brackets.
    ASSERT_TRUE(xml.setAttribute(r, "k", "say \"hi\" & <go>"));
    EXPECT_EQ(xml.getText(), "<r k=\"say &quot;hi&quot; &amp; &lt;go&gt;\"/>\r\n");
    EXPECT_EQ(xml.getAttribute("k", ""), "say \"hi\" & <go>");
    ASSERT_TRUE(xml.parseText("<r k='old'><c/></r>"));
    ASSERT_TRUE(xml.findSibling("r"));
    // A replaced value keeps the quotes it was written in, while added attributes get double ones.
    // That is why the expected text below mixes both kinds.
    ASSERT_TRUE(xml.setAttribute(xml.getCurrentIndex(), "k", "new"));
    ASSERT_TRUE(xml.setAttributeInt(xml.getCurrentIndex(), "n", -3));
    ASSERT_TRUE(xml.setAttributeFloat(xml.getCurrentIndex(), "f", 1.5f));
    ASSERT_TRUE(xml.setAttributeBool(xml.getCurrentIndex(), "b", true));
    EXPECT_EQ(xml.getText(), "<r k='new' n=\"-3\" f=\"1.500000\" b=\"True\"><c/></r>");
    expectSameAsReparsed(xml);
    // Index 0 stands for "no element", so there is nothing to set an attribute on.
    EXPECT_FALSE(xml.setAttribute(0, "k", "v"));
}

// A quoted value whose closing quote is missing runs past the start tag the parser found:
// reading it must not return the text of later elements, and replacing it must not cut them
// out of the document (which left the element records pointing past the text's end).
TEST(XmlEdit, UnclosedAttributeQuoteNeitherLeaksNorCutsLaterElements) {
    // The third text puts a well-formed attribute before the open one and gives r its own end tag,
    // so the search for a closing quote could run through "</r>" as well.
    for (const char* text : {"<d><r k='x/><c>kept</c></d>", "<d><r k=\"x/><c>kept</c></d>",
                             "<d><r a='1' k='x></r><c>kept</c></d>"}) {
        Xml xml;
        ASSERT_TRUE(xml.parseText(text)) << text;
        ASSERT_TRUE(xml.findSibling("d"));
        ASSERT_TRUE(xml.descend());
        ASSERT_TRUE(xml.findSibling("r"));
        EXPECT_EQ(xml.getAttribute("k", "none"), "none") << text;
        ASSERT_TRUE(xml.setAttribute(xml.getCurrentIndex(), "k", "v")) << text;
        EXPECT_NE(xml.getText().find("<c>kept</c></d>"), std::string::npos) << xml.getText();
        // Inserting moves everything behind r, so a wrong record left by the attribute edit would
        // show up in the comparison.
        ASSERT_TRUE(xml.insertElement("n", "1", false, false)) << text;
        expectSameAsReparsed(xml);
    }
}

TEST(XmlEdit, SetTextOpensEmptyElementsAndEscapesCDataTerminators) {
    Xml xml;
    ASSERT_TRUE(xml.parseText("<r><x/><y>old</y></r>"));
    ASSERT_TRUE(xml.findSibling("r"));
    ASSERT_TRUE(xml.findChild("x"));
    // A self-closing element has no room for data, so it is first opened into a start tag and an
    // end tag.
    ASSERT_TRUE(xml.setText(xml.getChildIndex(), "5", false));
    EXPECT_EQ(xml.getText(), "<r><x>5</x><y>old</y></r>");
    ASSERT_TRUE(xml.findChild("y"));
    // The last argument asks for a CDATA section, but "]]>" would end one early. Such text is
    // written escaped instead, and only its '>' needs it.
    ASSERT_TRUE(xml.setText(xml.getChildIndex(), "a]]>b", true));
    EXPECT_EQ(xml.getText(), "<r><x>5</x><y>a]]&gt;b</y></r>");
    ASSERT_TRUE(xml.setText(xml.getChildIndex(), "<raw>", true));
    EXPECT_EQ(xml.getChildText(""), "<raw>");
    expectSameAsReparsed(xml);
    // Setting text on an element with child elements is refused, so x and y are not overwritten.
    EXPECT_FALSE(xml.setText(xml.getCurrentIndex(), "r has children", false));
}

TEST(XmlEdit, RemoveChildAndRemoveCurrent) {
    Xml xml;
    ASSERT_TRUE(xml.parseText("<r>\r\n<a/>\r\n<b><i/></b>\r\n<c/>\r\n</r>\r\n"));
    ASSERT_TRUE(xml.findSibling("r"));
    ASSERT_TRUE(xml.findChild("b"));
    // The whole of b goes, with its child i and its line break, and the sibling before it becomes
    // the current child.
    ASSERT_TRUE(xml.removeChild());
    EXPECT_EQ(xml.getText(), "<r>\r\n<a/>\r\n<c/>\r\n</r>\r\n");
    ASSERT_TRUE(xml.descend());  // into a, the current child now
    EXPECT_EQ(xml.tagName(), "a");
    ASSERT_TRUE(xml.removeCurrent());
    // The removed a had no sibling before it, so no current element is left. The second
    // removeCurrent below fails for the same reason.
    EXPECT_EQ(xml.getCurrentIndex(), 0);
    EXPECT_EQ(xml.getText(), "<r>\r\n<c/>\r\n</r>\r\n");
    expectSameAsReparsed(xml);
    EXPECT_FALSE(xml.removeCurrent());
}

TEST(XmlEdit, InsertSubDocumentParsesThePieceOrRestoresTheText) {
    Xml xml;
    ASSERT_TRUE(xml.parseText("<r><a/></r>"));
    ASSERT_TRUE(xml.findSibling("r"));
    ASSERT_TRUE(xml.findChild("a"));
    // Only the element of the piece goes in; the XML declaration and the blank after it are
    // dropped. Unlike insertElement, this adds no line breaks between siblings.
    ASSERT_TRUE(xml.insertSubDocument("<?xml version='1.0'?> <s k='v'><t>1</t></s>", false, true));
    EXPECT_EQ(xml.getText(), "<r><a/><s k='v'><t>1</t></s></r>");
    ASSERT_TRUE(xml.descend());
    EXPECT_EQ(xml.tagName(), "s");
    EXPECT_EQ(xml.getAttribute("k", ""), "v");
    expectSameAsReparsed(xml);

    const std::string before = xml.getText();
    // The piece is parsed before it is accepted. These three fail in different ways: a wrong end
    // tag, an element left open, and no element at all.
    EXPECT_FALSE(xml.insertSubDocument("<u><v></u>", false, false));
    EXPECT_EQ(xml.getError(), "End tag does not correspond to v");
    EXPECT_FALSE(xml.insertSubDocument("<open>", false, false));  // would swallow what follows
    EXPECT_FALSE(xml.insertSubDocument("no element", false, false));
    EXPECT_EQ(xml.getText(), before);
    expectSameAsReparsed(xml);
}

TEST(XmlEdit, InsertSubDocumentIntoAnEmptyContainer) {
    Xml xml;
    ASSERT_TRUE(xml.insertElement("r", nullptr, false, false));
    ASSERT_TRUE(xml.insertSubDocument("<a>1</a>", false, true));
    // The line break after "<r>" comes from opening the empty container; the piece itself brings
    // none, so "</r>" follows it directly.
    EXPECT_EQ(xml.getText(), "<r>\r\n<a>1</a></r>\r\n");
    expectSameAsReparsed(xml);
}

class XmlSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder has to exist before it is added as a root. Data is added ahead of the start
        // directory, so both places are searched.
        std::filesystem::create_directories(_folder.path() / "Data");
        FileSubsystem::createSingleton();
        FileSubsystem::getSingletonPtr()->addRoot(FileSubsystem::getSingletonPtr()->getStartDirectory() + "\\Data");
        FileSubsystem::getSingletonPtr()->addRoot(FileSubsystem::getSingletonPtr()->getStartDirectory());
    }
    // The singleton outlives a test unless destroyed, and its roots would still name this test's
    // folder.
    void TearDown() override { FileSubsystem::destroySingleton(); }
    TempFolder _folder;
};

TEST_F(XmlSaveTest, SaveWritesTheTextExactly) {
    Xml xml;
    ASSERT_TRUE(xml.insertElement("r", nullptr, false, false));
    ASSERT_TRUE(xml.descend());
    ASSERT_TRUE(xml.insertElement("a", "1", false, false));
    ASSERT_TRUE(xml.saveFile("out.xml", false, false));
    EXPECT_EQ(readBytes("out.xml"), "<r>\r\n<a>1</a>\r\n</r>\r\n");
    // The second argument appends, so the file then holds the document twice, with nothing put
    // between the copies.
    ASSERT_TRUE(xml.saveFile("out.xml", true, false));
    EXPECT_EQ(readBytes("out.xml"), xml.getText() + xml.getText());
}

TEST_F(XmlSaveTest, SaveReplacesAnExistingDataFileInPlace) {
    writeBytes("Data/existing.xml", "<old/>");
    Xml xml;
    ASSERT_TRUE(xml.parseText("<new/>"));
    // An existing file is found through the roots, ignoring letter case, and is overwritten where
    // it lies. The last check makes sure that no second file appeared in the start directory.
    ASSERT_TRUE(xml.saveFile("EXISTING.xml", false, false));
    EXPECT_EQ(readBytes("Data/existing.xml"), "<new/>");
    EXPECT_FALSE(std::filesystem::exists("EXISTING.xml"));
}

TEST_F(XmlSaveTest, EncipheredSaveLoadsBackAndAppends) {
    Xml xml;
    ASSERT_TRUE(xml.parseText("<p>12345678</p>"));
    ASSERT_TRUE(xml.saveFile("particles.xml", false, true));
    // The enciphered form is stored under the name with ".e" added, in blocks of eight bytes. This
    // text has 15 characters, so it has to be padded to fill the last block.
    EXPECT_EQ(readBytes("particles.xml.e").size() % 8, 0u);
    Xml loaded;
    ASSERT_TRUE(loaded.loadFile("particles.xml", true));
    EXPECT_EQ(loaded.getText(), "<p>12345678</p>");
    std::string text;
    ASSERT_TRUE(FileSubsystem::getSingletonPtr()->readFile("particles.xml", text, true));
    // Reading the file as text yields a line break at the end that the loaded document above does
    // not have.
    EXPECT_EQ(text, "<p>12345678</p>\n");
    ASSERT_TRUE(xml.saveFile("particles.xml", true, true));
    ASSERT_TRUE(FileSubsystem::getSingletonPtr()->readFile("particles.xml", text, true));
    // After appending, the line break still stands only at the very end and not between the two
    // copies.
    EXPECT_EQ(text, "<p>12345678</p><p>12345678</p>\n");
}

} // namespace

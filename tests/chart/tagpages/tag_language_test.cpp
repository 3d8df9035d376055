// The tag language: scanner, tag compilation with its exact errors, attributes, the tag stack
// and the operations on source pages.
#include "tagpages_test_local.h"

#include "chart/tagpages/tag_scanner.h"

#include <vector>

namespace {

using TagPagesTest::Compiler;

// Feeds small pages to the scanner and the tag compiler and checks the tokens, error codes,
// messages and item texts that result. A page is added with Src_Add and opened with Edit_Begin,
// which puts in its arguments, drops comments, compiles the tags and builds the items. A language
// error leaves Edit_Begin as a CTagCompiler_Error. The Compiler helper wraps this: code() returns
// the error code, or 0, and keeps the message in lastError, while show() builds a page whose items
// are then read.
TEST(TagScanner, ReadsEachTokenKindAndWhereItLeavesTheCursor) {
    CTagScanner s;
    s.Init("_ab1$x rest", 0);
    // An identifier may begin with an underscore and hold digits, but it ends at "$";
    // GetIdentDollar is the call that accepts the dollar sign.
    EXPECT_EQ(s.GetIdent(), "_ab1");
    EXPECT_EQ(s.Peek(), '$');
    EXPECT_EQ(s.GetIdent(), "");  // cursor on no letter: empty, unmoved
    EXPECT_EQ(s.GetIdentDollar(), "$x");
    EXPECT_EQ(s.Peek(), ' ');  // flag 0 skips nothing

    s.Init("-.5e3 1.2d2 1e-3", CTagScanner::kSkipBlanks);
    // A sign, a leading point and an exponent without a sign make one token. The exponent letter
    // may also be d, so 1.2d2 reads as 120.
    EXPECT_EQ(s.GetToken(), "-.5e3");
    EXPECT_DOUBLE_EQ(s.GetNumber(), 120.0);
    // A sign isn't taken into an exponent, so 1e-3 falls apart into "1e" and "-3".
    EXPECT_EQ(s.GetToken(), "1e");
    EXPECT_EQ(s.GetToken(), "-3");

    s.Init("\"ab\ncd\"", 0);
    // A line end inside quotes cuts the string. The result is empty and the cursor stays on the
    // line end, so QuoteCut() is what tells this from a string that really is empty.
    EXPECT_EQ(s.GetQuoted(), "");
    EXPECT_TRUE(s.QuoteCut());
    EXPECT_EQ(s.Peek(), '\n');

    s.Init("a\tb\r\nc<d", 0);
    // A tab becomes a blank, carriage return and line feed vanish, and the stop character is left
    // unread.
    EXPECT_EQ(s.GetText('<'), "a bc");
    EXPECT_EQ(s.Peek(), '<');

    s.Init("abc", CTagScanner::kUpperCase);
    EXPECT_EQ(s.GetIdent(), "ABC");
}

TEST(TagCompilerError, MessagesFormatTheirArgumentsByCode) {
    struct Case {
        int code;
        const char* expected;
    };
    // Code 1 has no wording of its own and shows its first argument. Codes outside the table, such
    // as 31 and -4, give a text with the number instead of failing.
    const Case cases[] = {
        {0, "No Error"},
        {1, "a1"},
        {2, "End of definition encountered while expecting </a1> tag"},
        {3, "Expecting closing tag </a1>, found tag </a2>"},
        {4, "Closing '>' expected"},
        {9, "'=' sign expected after tag parameter: a1"},
        {10, "Tag <a1> does not support parameter: a2"},
        {15, "Tag <a1> with TYPE=a2 has to define parameter: a3"},
        {16, "Tag <a1> parameter a2 requires integer, found a3"},
        {17, "Tag <a1> must be encapsulated by tag <a2> "},
        {18, "Tag <a1> must be encapsulated by tag <a2>, not by <a3> "},
        {20, "Image file \"a1\" not found"},
        {22, "Attempt to display unknown page: \"a1\""},
        {24, "Error in the expression:\n a1"},
        {25, "Improper Registry Key Format"},
        {28, "ATTACH2PREV makes only sense if the previous tag is a chart-type tag too"},
        {30, "Tag <a1> parameter: a2 reqires minimum a3 Elements"},
        {31, "Undefined error: 31"},
        {-4, "Undefined error: -4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CTagCompiler_Error(c.code, "a1", "a2", "a3").Description(), c.expected) << c.code;
    }
    // Codes that format only their first argument ignore the others.
    EXPECT_EQ(CTagCompiler_Error(6, "X", "Y").Description(), "Unknown tag encountered: <X>");
}

TEST(TagCompiler, PagesWithLanguageErrorsRaiseTheirCodes) {
    struct Case {
        const char* page;
        int code;
    };
    // Quotes decide which stage finds a fault. Unquoted 1,2,3 ends at the first comma and the rest
    // is a bad attribute (12), while the quoted text reaches the list reader, which wants brackets
    // (29). In the same way, unquoted (1+ is an open bracket to the attribute reader (26), and
    // quoted it is a faulty expression (24). A list in good form but with too few elements is 30.
    const Case cases[] = {
        {"<INPUT TYPE=text NAME=Speed VALUE=12>", 0},
        {"<INPUT name=x TYPE=text NAME=a>", 10},       // attribute names are case-sensitive
        {"< INPUT TYPE=text NAME=a>", 11},              // blank after "<"
        {"<TITLE>x</ TITLE>", 11},                      // blank after "</"
        {"<TITLE>x</TITLE >", 0},                       // blank before ">" of a closing tag
        {"<INPUT TYPE=text NAME=a VALUE=>", 13},
        {"<INPUT TYPE=text NAME=a VALUE=.5>", 13},
        {"<INPUT TYPE=text NAME=a VALUE=(1,(2),3)>", 12},
        {"<INPUT TYPE=text NAME=a VALUE=(1,2>", 26},
        {"<INPUT TYPE=text NAME=a VALUE=#USER Software#>", 25},
        {"<INPUT TYPE=text NAME=a VALUE=#APP,x>", 26},
        {"<INPUT TYPE=text NAME=a VALUE=\"ab\ncd\">", 13},
        {"<BR></BR>", 5},                               // complete tags take no closing tag
        {"<TITLE><BR></BR></TITLE>", 3},
        {"<FOO>", 6},
        {"<TITLE>open", 2},
        {"</TITLE>", 5},
        {"<TITLE>x</A>", 3},
        {"<ORIGIN X=1>", 10},
        {"<BR =1>", 12},
        {"<BR", 12},
        {"<TITLE>t</TITLE x>", 4},
        {"<A PAGE=p>x<OPTION VALUE=1></A>", 18},
        {"<OPTION VALUE=1>", 17},
        {"<INPUT TYPE=Text NAME=a>", 19},
        {"<INPUT TYPE=button>", 21},
        {"<SET NAME=a VALUE=1>", 27},
        {"<A>x</A>", 14},
        {"<TAB>", 14},
        {"<BR LINES=x>", 16},
        {"<LIGHT VALUE=1 BOUNDS=(1,2)>", 30},
        {"<LIGHT VALUE=1 BOUNDS=1,2,3>", 12},  // the value ends at ","
        {"<LIGHT VALUE=1 BOUNDS=\"1,2,3\">", 29},
        {"<GAUGE VALUE=1><CHART XNAME=a YNAME=b ATTACH2PREV>", 28},
        {"<CHART XNAME=a YNAME=b ATTACH2PREV>", 28},
        {"<INPUT TYPE=expression VALUE=(1+>", 26},
        {"<INPUT TYPE=expression VALUE=\"(1+\">", 24},
        {"<BAR VALUE=x MIN=5 MAX=1>", 1},
        {"<INPUT TYPE=text NAME=a UPDATEDBY=a>", 1},
    };
    for (const Case& c : cases) {
        // A new compiler for each case, so that no page, value or error is carried over to the
        // next.
        Compiler compiler;
        EXPECT_EQ(compiler.code(c.page), c.code) << c.page << " -> " << compiler.lastError;
    }
}

// A table whose rows lack a handler or create one of another tag.
class NamedHandler : public CTagHandler {
public:
    // Names itself OTHER but is created by the row for BAD. That mismatch is what error 8 reports.
    NamedHandler() : CTagHandler("OTHER") {}
    int Tag_Open() override { return 1; }
};

TEST(TagCompiler, TableRowsWithoutOrWithMisplacedHandlers) {
    static const CTagCompiler::tTable table[] = {
        {"BAD", nullptr, 0, [] { return std::unique_ptr<CTagHandler>(new NamedHandler); }},
        {"NONE", nullptr, 0, nullptr},
    };
    CTagCompiler c(table, 2);
    Pellam::RecordingPageWindow window;
    const auto code = [&](const char* page) {
        c.Src_Add(page);
        try {
            // The page just added is the last one, so its index is the size less one.
            c.Edit_Begin(&window, c.Src_GetSize() - 1, "");
        } catch (const CTagCompiler_Error& e) {
            // The cycle is ended after an error as well as after success, before the next page is
            // begun.
            c.Edit_End(0);
            return e.m_Code;
        }
        c.Edit_End(0);
        return 0;
    };
    EXPECT_EQ(code("<NONE>"), 7);
    EXPECT_EQ(code("<BAD>"), 8);
    EXPECT_EQ(CTagCompiler_Error(8, "OTHER", "BAD").Description(), "Handler for tag <OTHER> mis-placed for handler <BAD>");
}

TEST(TagCompiler, ErrorTextsNameTheTagsConcerned) {
    Compiler c;
    c.code("<TITLE>x</A>");
    EXPECT_EQ(c.lastError, "Expecting closing tag </TITLE>, found tag </A>");
    c.code("<A>x</A>");
    EXPECT_EQ(c.lastError, "Tag <A> has to define parameter: PAGE, HREF, or CUSTOM");
    // SELECT is open further out, but only the innermost open tag counts. That is A, so OPTION is
    // refused.
    c.code("<SELECT NAME=s><A PAGE=p><OPTION VALUE=1></A></SELECT>");
    EXPECT_EQ(c.lastError, "Tag <OPTION> must be encapsulated by tag <SELECT>, not by <A> ");
    c.code("<BAR VALUE=x MIN=5 MAX=1>");
    EXPECT_EQ(c.lastError, "Min must be less then Max");
    c.code("<INPUT TYPE=text NAME=Speed UPDATEDBY=Speed>");
    EXPECT_EQ(c.lastError, "Variable <Speed> has a recursive update list");
    c.code("<LIGHT VALUE=1 BOUNDS=(1,2)>");
    EXPECT_EQ(c.lastError, "Tag <LIGHT> parameter: BOUNDS reqires minimum 3 Elements");
}

// A handler that records its attributes, for the value syntax.
TEST(TagCompiler, AttributeValuesConcatenateTheirParts) {
    Compiler c;
    c.FormOut_Set("Unit", "km");
    c.FormOut_Set("$Max(@Ch)", "99");
    c.FormOut_Set("$Ch", "5");
    // The settings are looked up by folder and name: Soft\A\B is split at its last backslash.
    c.settings.m_Values[{"Soft\\A", "B"}] = "reg";
    struct Case {
        const char* value;
        const char* expected;
    };
    // Parts that follow each other are joined. A doubled quote is therefore no escape but two
    // strings side by side, and 1e-3 comes out whole although the scanner reads it as two tokens.
    // $Max(@Ch) is looked up as one key, brackets included. The #USER part adds nothing here,
    // which leaves just the "=".
    const Case cases[] = {
        {"\"a\"\"b\"", "ab"},
        {"\"x \"@Unit", "x km"},
        {"(1,2,3)", "(1,2,3)"},
        {"-.5", "-.5"},
        {"1e-3", "1e-3"},
        {"$Max(@Ch)", "99"},
        {"$Ch", "5"},
        {"#APP,Soft\\A\\B#", "reg"},
        {"\"=\"#USER,Soft\\A\\B#", "="},
        {"a\"b\"", "ab"},
    };
    for (const Case& k : cases) {
        c.show(std::string("<INPUT TYPE=text NAME=v VALUE=") + k.value + ">", CTagCompiler::kDefaults);
        EXPECT_EQ(c.item(0)->GetText(), k.expected) << k.value;
    }
}

TEST(TagHandler, TypedAccessorsReadDefaultsNumbersAndLists) {
    Compiler c;
    // Param_GetIntDefault through TAB and BR, Param_GetList through LIGHT.
    EXPECT_EQ(c.code("<BR LINES=12px>"), 0);
    // A nested list counts as one element: (1,(2,3)) has two and is too short, and with 4 added it
    // has three. The form is checked first, so an open bracket gives 29 rather than 30, and an
    // empty list counts as none.
    EXPECT_EQ(c.code("<LIGHT VALUE=1 BOUNDS=\"(1,(2,3))\">"), 30);
    EXPECT_EQ(c.code("<LIGHT VALUE=1 BOUNDS=\"(1,(2,3),4)\">"), 0);
    EXPECT_EQ(c.code("<LIGHT VALUE=1 BOUNDS=\"(1,2\">"), 29);
    EXPECT_EQ(c.code("<LIGHT VALUE=1 BOUNDS=()>"), 30);
    EXPECT_EQ(c.code("<LIGHT VALUE=1 BOUNDS=(1,2,3)extra>"), 0);

    CTagHnd_SET set;
    static const char* const names[] = {"AFTER", "NAME", "VALUE"};
    // The text starts where the compiler would stand after reading the tag's name, and ends with
    // the closing bracket.
    c.Scanner().Init(" AFTER NAME=Mode VALUE=3>", 0);
    set.Param_Parse(&c, names, 3);
    // A parameter written without a value gives an empty text, so only Param_IsDefined can tell
    // that it was there.
    EXPECT_EQ(std::string(set.Param_Get("AFTER")), "");
    EXPECT_EQ(set.Param_IsDefined("AFTER"), 1);
    EXPECT_EQ(set.Param_GetIntDefault("VALUE", 5), 3);
    // Asking for a name that isn't in the tag's list throws instead of returning 0. Names are
    // compared with case, so "Value" isn't "VALUE".
    EXPECT_THROW(set.Param_IsDefined("Value"), CTagCompiler_Error);
    set.Action_Add('B', "Mode", "3");
    // An action is stored as its letter and the name, a line end, then the value and a line end.
    EXPECT_EQ(set.m_Actions, "BMode\n3\n");
}

TEST(TagCompiler, TitlesLevelsAndPlainTextOfPages) {
    Compiler c;
    c.Src_Add("<TITLE>Setup</TITLE>body");
    c.Src_Add("no title");
    c.Src_Add("<TITLE EDITLEVEL=3>Levels</TITLE>");
    c.Src_Add("<TITLE EDITLEVEL=x VIEWLEVEL=2>Bad</TITLE>");
    c.Src_Add("a<B>b\tc");
    std::string t;
    c.Src_GetTitle(0, t);
    EXPECT_EQ(t, "Setup");
    c.Src_GetTitle(1, t);
    EXPECT_EQ(t, "Untitled");
    // Both start at -1, so that a 0 found later must have been written by the call.
    int edit = -1;
    int view = -1;
    c.Src_GetLevels(1, edit, view);
    EXPECT_EQ(edit, 0);
    EXPECT_EQ(view, 0);
    c.Src_GetLevels(2, edit, view);
    EXPECT_EQ(edit, 3);
    EXPECT_EQ(view, 0);
    // One bad level spoils both: EDITLEVEL=x resets the valid VIEWLEVEL=2 to 0 as well.
    c.Src_GetLevels(3, edit, view);
    EXPECT_EQ(edit, 0);
    EXPECT_EQ(view, 0);
    EXPECT_EQ(c.Src_GetNamedPage("Levels"), 2);
    // Titles are compared with case, and -1 means that no page has the name.
    EXPECT_EQ(c.Src_GetNamedPage("levels"), -1);

    c.Src_SetTitle(0, "New");
    EXPECT_STREQ(c.Src_GetAt(0), "<TITLE>New</TITLE>body");
    // A page without a title gets one put in front, and its text is kept.
    c.Src_SetTitle(1, "New");
    EXPECT_STREQ(c.Src_GetAt(1), "<TITLE>New</TITLE>no title");

    std::string text;
    c.Src_GetAtText(4, 10, text);
    EXPECT_EQ(text, "ab c");

    // There are five pages, 0 to 4. Inserting at 7 fills 5 and 6 with empty pages, which makes
    // eight.
    c.Src_InsertAt(7, "late");
    EXPECT_EQ(c.Src_GetSize(), 8);
    EXPECT_STREQ(c.Src_GetAt(5), "");
}

TEST(EditCycle, PageArgumentsAndCommentsExpandWithAPositionMap) {
    Compiler c;
    c.show("A$0B", 0, "(x,y)");
    EXPECT_EQ(c.item(0)->GetText(), "AxB");
    c.show("A$0B");
    EXPECT_EQ(c.item(0)->GetText(), "AB");
    // A doubled dollar stands for one dollar sign, and a number beyond the arguments given expands
    // to nothing, so only "$ " is left.
    c.show("$$ $7", 0, "(a,b)");
    EXPECT_EQ(c.item(0)->GetText(), "$ ");
    // In the page itself this is two backslashes, which start a comment that runs to the end of
    // the line. Inside a quoted value, as in the next page, they are kept as text.
    c.show("a\\\\gone\nb");
    EXPECT_EQ(c.item(0)->GetText(), "ab");
    c.show("<INPUT TYPE=text NAME=a VALUE=\"x\\\\y\">", CTagCompiler::kDefaults);
    EXPECT_EQ(c.item(0)->GetText(), "x\\\\y");

    // A comma at the front leaves the first argument empty but still counted, so "a" stays
    // argument 1.
    c.show("<TITLE>t</TITLE>", 0, "(,a)");
    ASSERT_EQ(c.Arguments().size(), 2u);
    EXPECT_EQ(c.Arguments()[0], "");
    EXPECT_EQ(c.Arguments()[1], "a");

    // An error behind a substitution that made the text 3 characters longer.
    Compiler e;
    EXPECT_EQ(e.code("$0 <FOO>"), 6);  // no arguments: "$0" expands to nothing
    // The pages are removed so that the next one added has index 0.
    e.Edit_RemovePages();
    e.Src_Add("$0<FOO>");
    try {
        e.Edit_Begin(&e.window, 0, "(abcde)");
        FAIL();
    } catch (const CTagCompiler_Error&) {
    }
    // Expanded "abcde<FOO" stops after FOO at 9; the source holds FOO ending at 6.
    EXPECT_EQ(e.Src_GetPosition(), 6);
}

TEST(EditCycle, UnknownPageNameIsError22AndNamesWithArgumentsFindTheirPage) {
    Compiler c;
    c.Src_Add("<TITLE>Main</TITLE>$0");
    EXPECT_THROW(c.Edit_Begin(&c.window, "Other"), CTagCompiler_Error);
    // The name ends at the bracket: "Main" finds the page by its title and "hello" becomes
    // argument 0. The failed call before it needs no Edit_End.
    c.Edit_Begin(&c.window, "Main(hello)");
    EXPECT_EQ(c.item(0)->GetText(), "hello");
    EXPECT_EQ(c.window.m_Caption, "Main");
    c.Edit_End(0);
    try {
        // With the bracket at the front there is no name left to find. The error carries the whole
        // text as it was given.
        c.Edit_Begin(&c.window, "(Main)");
        FAIL();
    } catch (const CTagCompiler_Error& e) {
        EXPECT_EQ(e.m_Code, 22);
        EXPECT_EQ(e.m_Arg1, "(Main)");
    }
}

} // namespace

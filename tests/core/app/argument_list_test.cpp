/*
 * Checks how a command line is cut into words and switches, and how the words are then looked up
 * by name and converted by index.
 */
#include "core/argument_list.h"

#include <gtest/gtest.h>

using VykApplication::ArgumentList;

TEST(ArgumentList, SplitsSwitchesAndQuotedWords) {
    // A leading slash or hyphen marks a switch and is left out of the text, while upper and lower
    // case are kept.
    const ArgumentList list("/window -Fast \"two words\" 'single'");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(0).text, "window");
    EXPECT_TRUE(list.isSwitch(0));
    EXPECT_EQ(list.at(1).text, "Fast");
    EXPECT_TRUE(list.isSwitch(1));
    EXPECT_EQ(list.at(2).text, "two words");
    EXPECT_FALSE(list.isSwitch(2));
    EXPECT_EQ(list.at(3).text, "single");
}

TEST(ArgumentList, QuotesEndWordsAndEmptyWordsAreDropped) {
    struct Case { const char* line; std::vector<std::string> words; };
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a\"b c\"d", {"a", "b", "c", "d"}},  // a quote ending an unquoted word is consumed
        {"\"\" x", {"x"}},
        {"'mixed\" end", {"mixed", "end"}},
        {"\"unterminated word", {"unterminated word"}},
    };
    // Either quote character closes a quoted word, whichever one opened it, and a missing end
    // quote lets the word run to the end of the line.
    for (const Case& c : cases) {
        const ArgumentList list(c.line);
        std::vector<std::string> words;
        for (std::size_t i = 0; i < list.size(); ++i)
            words.push_back(list.at(i).text);
        EXPECT_EQ(words, c.words) << c.line;
    }
}

TEST(ArgumentList, LongCommandLinesAreKeptWhole) {
    const std::string word(1000, 'x');
    // The line has 2001 characters, two words of 1000 and a blank, and neither word may be cut.
    const ArgumentList list(word + " " + word);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(1).text.size(), 1000u);
}

TEST(ArgumentList, LookUpsAndConversions) {
    const ArgumentList list = ArgumentList::fromWords({"-Mode", "2.5", "TRUE", "1", "t", "no", "mode"});
    // Both -Mode at index 0 and mode at index 6 match, as case is ignored; the lower index is
    // returned.
    EXPECT_EQ(list.find("MODE"), 0);
    EXPECT_EQ(list.findSwitch("mode"), 0);
    EXPECT_EQ(list.find("absent"), -1);
    // The word is in the list, but without a switch mark, so findSwitch passes over it.
    EXPECT_EQ(list.findSwitch("no"), -1);
    EXPECT_DOUBLE_EQ(list.getFloat(1), 2.5);
    // The fraction is cut off, so 2.5 gives 2.
    EXPECT_EQ(list.getInt(1), 2);
    EXPECT_TRUE(list.getBool(2));
    EXPECT_TRUE(list.getBool(3));
    EXPECT_TRUE(list.getBool(4));
    EXPECT_FALSE(list.getBool(5));
    // An index past the end gives an empty word, so callers may read optional arguments without
    // checking size first.
    EXPECT_EQ(list.at(99).text, "");
}

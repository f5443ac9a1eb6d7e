/*
 * Tests how Filter parses a filter text and how FilterList matches entry names against its filters
 * and prints the first match on standard output. Each case table pairs an input with the parsed
 * fields or match outcome it must give. Output from match is taken through gtest's stdout capture,
 * so each test that matches wraps the call in a capture and a flush.
 */
#include "entry_filters.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// One parse case: a filter text and the str, isExtract and isWildCard that Filter must derive from
// it.
struct FilterCase {
    const char* text;
    const char* str;
    bool isExtract;
    bool isWildCard;
};

TEST(Filter, ParsesSuffixesInOrderAtTheEndOnly)
{
    // ':NOEXTRACT' is taken off the end first, case-sensitively, then one trailing '*' is. So
    // 'dir:NOEXTRACT*' keeps its inner suffix and '**' keeps one star. '/' becomes '\', and '?' or
    // an inner '*' stay literal.
    const FilterCase cases[] = {
        {"com\\torvane\\*:NOEXTRACT", "com\\torvane\\", false, true},
        {"com/torvane/*", "com\\torvane\\", true, true},
        {"x.txt:NOEXTRACT", "x.txt", false, false},
        {"x.txt:noextract", "x.txt:noextract", true, false},
        {"dir:NOEXTRACT*", "dir:NOEXTRACT", true, true},
        {":NOEXTRACT", "", false, false},
        {"NOEXTRACT", "NOEXTRACT", true, false},
        {"*", "", true, true},
        {"**", "*", true, true},
        {"a*b?", "a*b?", true, false},
        {"", "", true, false},
    };
    for (const auto& c : cases) {
        const Filter filter(c.text);
        EXPECT_EQ(filter.str, c.str) << c.text;
        EXPECT_EQ(filter.isExtract, c.isExtract) << c.text;
        EXPECT_EQ(filter.isWildCard, c.isWildCard) << c.text;
    }
    // A null text parses like an empty one: no name, and the entry is extracted.
    const Filter absent(nullptr);
    EXPECT_EQ(absent.str, "");
    EXPECT_TRUE(absent.isExtract);
}

TEST(FilterList, EmptyWhenGivenNoTexts)
{
    // A null array, or a count of zero or below, yields no filters, whatever the count says.
    EXPECT_EQ(FilterList(nullptr, 3).count(), 0);
    const char* texts[] = {"a"};
    EXPECT_EQ(FilterList(texts, 0).count(), 0);
    EXPECT_EQ(FilterList(texts, -1).count(), 0);
    EXPECT_EQ(FilterList(texts, 1).count(), 1);
}

// Runs match and returns what it printed.
std::string matchPrinting(const FilterList& list, const char* name, bool& matched, Filter& result)
{
    testing::internal::CaptureStdout();
    matched = list.match(name, result);
    // The capture reads what reached the stream's file, so stdout's buffer is flushed first or the
    // printed line could be missing.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(FilterList, MatchesPrefixesAndWholeNames)
{
    struct MatchCase {
        const char* filterText;
        const char* entryName;
        bool matches;
    };
    // Letters fold only within ASCII, and '/' and '\' compare equal. A wildcard filter matches any
    // name that starts with its str; any other filter must equal the whole name. So 'sub' misses
    // 'sub/', and 'com\torvane\*' misses 'com/torvane'.
    const MatchCase cases[] = {
        {"com\\torvane\\*", "com/torvane/a.txt", true},
        {"com\\torvane\\*", "COM/Torvane/sub/b.txt", true},
        {"com\\torvane\\*", "com/torvane/", true},
        {"com\\torvane\\*", "com/torvanex.txt", false},
        {"com\\torvane\\*", "com/a.txt", false},
        {"com\\torvane\\*", "com/torvane", false},
        {"com*", "common.txt", true},
        {"*", "anything/at/all.bin", true},
        {"a.txt", "A.TXT", true},
        {"a.txt", "sub/a.txt", false},
        {"a.txt", "a.txt2", false},
        {"sub/a.txt", "sub/a.txt", true},
        {"sub\\a.txt", "sub/a.txt", true},
        {"sub\\", "sub/", true},
        {"sub\\", "sub", false},
        {"sub", "sub", true},
        {"sub", "sub/", false},
        {"x.txt:noextract", "x.txt", false},
        {"x.txt:noextract", "X.TXT:noextract", true},
        {"\xC4.txt", "\xE4.txt", false},  // only ASCII letters fold
    };
    for (const auto& c : cases) {
        const FilterList list(std::vector<std::string>{c.filterText});
        Filter result;
        bool matched = false;
        const auto printed = matchPrinting(list, c.entryName, matched, result);
        EXPECT_EQ(matched, c.matches) << c.filterText << " on " << c.entryName;
        // A line is printed exactly when a filter matched.
        EXPECT_EQ(printed.empty(), !c.matches) << c.filterText << " on " << c.entryName;
    }
}

TEST(FilterList, FirstMatchDecidesAndPrintsOneLine)
{
    const FilterList list(std::vector<std::string>{"com\\torvane\\*:NOEXTRACT", "com\\*", "*"});
    Filter result;
    bool matched = false;
    // All three filters fit this name; only the first one's parse is printed and copied into
    // result.
    const auto printed = matchPrinting(list, "com/torvane/a.txt", matched, result);
    ASSERT_TRUE(matched);
    EXPECT_EQ(printed,
              "Match found: Filter=Filter(str=com\\torvane\\,isExtract=0,isWildCard=1) file=com/torvane/a.txt\n");
    EXPECT_EQ(result.str, "com\\torvane\\");
    EXPECT_FALSE(result.isExtract);
    EXPECT_TRUE(result.isWildCard);

    // 'com/b.txt' fails the first filter and stops at 'com\*', never reaching '*'.
    const auto second = matchPrinting(list, "com/b.txt", matched, result);
    EXPECT_EQ(second, "Match found: Filter=Filter(str=com\\,isExtract=1,isWildCard=1) file=com/b.txt\n");
}

// A name stored as UTF-8 is compared in its ANSI form, where a character the
// code page lacks stands as DEL: only a prefix that ends before it matches.
TEST(FilterList, ComparesOneFormAndPrintsAnother)
{
    const FilterList list(std::vector<std::string>{"caf\xE9.txt", "docs\\*"});
    Filter result;
    testing::internal::CaptureStdout();
    // The first name is compared and the second printed; here both are the same ANSI bytes.
    EXPECT_TRUE(list.match("caf\xE9.txt", "caf\xE9.txt", result));
    EXPECT_FALSE(list.match("caf\xC3\xA9.txt", "caf\xC3\xA9.txt", result));  // the UTF-8 bytes themselves
    // Both DEL bytes lie after the prefix 'docs/', so the prefix filter still matches, and the
    // line shows the printable name.
    EXPECT_TRUE(list.match("docs/\x7F\x7F.txt", "docs/??.txt", result));
    // Here DEL comes first, so no filter's text can match.
    EXPECT_FALSE(list.match("\x7F/docs", "?/docs", result));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Match found: Filter=Filter(str=caf\xE9.txt,isExtract=1,isWildCard=0) file=caf\xE9.txt\n"
              "Match found: Filter=Filter(str=docs\\,isExtract=1,isWildCard=1) file=docs/??.txt\n");
}

TEST(FilterList, NoMatchLeavesTheResultAlone)
{
    const FilterList list(std::vector<std::string>{"a.txt"});
    Filter result;
    result.str = "untouched";
    result.isExtract = false;
    // Starts true so the test sees match store false itself.
    bool matched = true;
    const auto printed = matchPrinting(list, "b.txt", matched, result);
    EXPECT_FALSE(matched);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(result.str, "untouched");
    EXPECT_FALSE(result.isExtract);
}

TEST(FilterList, LongFilterTextIsCutInTheLineNotInTheMatch)
{
    const std::string longName(600, 'n');
    const FilterList list(std::vector<std::string>{longName});
    Filter result;
    bool matched = false;
    const auto printed = matchPrinting(list, longName.c_str(), matched, result);
    EXPECT_TRUE(matched);
    // The match itself uses the full 600-character str.
    EXPECT_EQ(result.str, longName);
    // The filter's description is held in 512 characters.
    const std::string expectedStart = "Match found: Filter=Filter(str=" + std::string(511 - 11, 'n') + " file=";
    // 'Filter(str=' takes 11 of the 511 usable characters, leaving 500 of the name. The rest of
    // the description is cut, and ' file=' follows directly.
    EXPECT_EQ(printed.substr(0, expectedStart.size()), expectedStart);
}

}  // namespace

/*
 * Tests SortList and its comparison, CompareSortKeys. Keys fold ASCII letters only, compare the
 * other bytes unsigned, and put a shorter prefix first. Ties end where the Shell sort's steps
 * leave them, not in input order. UTF-8 entries that share the replacement glyph are ordered by
 * their own characters. Sorting leaves entry 0 and the entries past count alone.
 */
#include "listedit/sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listedit/editor_fixture.h"
#include "listedit/list_text.h"
#include "support/list_texts.h"

namespace tambrix {
namespace {

// Capacity 20 is above the largest case here, six entries.
std::vector<std::string> Sorted(const std::vector<std::string>& lines) {
  List list = MakeList(lines, 20);
  SortList(list);
  return testing_support::Texts(list, 1, list.count);
}

TEST(SortTest, CompareSortKeysFoldsOnlyAsciiLettersAndPutsPrefixesFirst) {
  EXPECT_EQ(CompareSortKeys({"copy"}, {"COPY"}), 0);
  EXPECT_LT(CompareSortKeys({"cop"}, {"copy"}), 0);
  EXPECT_GT(CompareSortKeys({"copy"}, {"cop"}), 0);
  EXPECT_LT(CompareSortKeys({""}, {"a"}), 0);
  EXPECT_LT(CompareSortKeys({" z"}, {"1"}), 0);
  EXPECT_GT(CompareSortKeys({"a_"}, {"aZ"}), 0);      // _ comes after the letters
  EXPECT_GT(CompareSortKeys({"\x84"}, {"z"}), 0);     // accented letters after Z, as unsigned bytes
  EXPECT_NE(CompareSortKeys({"\x84"}, {"\x8E"}), 0);  // ä and Ä are not folded for sorting
}

TEST(SortTest, EqualKeysEndWhereTheShellSortStepsPutThem) {
  struct Case {
    const char* name;
    std::vector<std::string> in;
    std::vector<std::string> want;
  };
  // In "ties are not stable", b comes before B on input, but B comes first on output.
  const Case cases[] = {
      {"ties are not stable", {"x", "b", "B", "a"}, {"a", "B", "b", "x"}},
      {"punctuation, digits and case", {"a_b", "aZ", "a b", "a1", "ab"}, {"a b", "a1", "ab", "aZ", "a_b"}},
      {"leading space first, accents last",
       {"zeta", "Alpha", "beta", "\x84rger", "Zulu", " space"},
       {" space", "Alpha", "beta", "zeta", "Zulu", "\x84rger"}},
      {"prefix first, equal keys as the steps leave them",
       {"copy", "COPY a:", "Copy", "cop"},
       {"cop", "copy", "Copy", "COPY a:"}},
      {"empty entry first", {"b", "a", ""}, {"", "a", "b"}},
      {"one entry", {"only"}, {"only"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sorted(c.in), c.want);
  }
}

// Characters the code page lacks share the replacement glyph (FEh) but not their place: they sort
// by the characters themselves, between FDh and FFh, in one order whatever the order they came in.
TEST(SortTest, CharactersThatShareTheReplacementGlyphSortByThemselves) {
  const std::vector<std::string> originals = {
      "\xE6\x97\xA5",  // 日
      "\xE2\x82\xAC",  // €
      "\xC2\xA0",      // a no-break space, FFh
      "\xC2\xB2",      // ², FDh
      "\xE2\x96\xA0",  // ■ itself
      "x \xE2\x82\xAC", "X \xE6\x97\xA5",
  };
  // The folded x and X tie up to the FEh glyph, then € sorts before 日. Between ² (FDh) and the
  // no-break space (FFh), the FEh group comes out as €, ■, 日, which is also their code point
  // order.
  const std::vector<std::string> want = {"x \xE2\x82\xAC", "X \xE6\x97\xA5", "\xC2\xB2", "\xE2\x82\xAC",
                                         "\xE2\x96\xA0",   "\xE6\x97\xA5",   "\xC2\xA0"};
  // The reversed pass fills positions from the end; both passes must agree, so FEh ties are
  // settled by character, not by the sort's steps.
  for (const bool reversed : {false, true}) {
    List list = MakeList(std::vector<std::string>(originals.size()));
    for (std::size_t i = 0; i < originals.size(); ++i) {
      list.At(static_cast<int>(reversed ? originals.size() - i : i + 1)) = EntryFromOriginal(originals[i]);
    }
    SortList(list);
    std::vector<std::string> sorted;
    // Every entry here was built from an original, so original is set.
    for (int i = 1; i <= list.count; ++i) sorted.push_back(*list.At(i).original);
    EXPECT_EQ(sorted, want) << (reversed ? "reversed" : "in order");
  }
  EXPECT_EQ(CompareSortKeys(EntryFromOriginal("\xE2\x82\xAC"), EntryFromOriginal("\xE2\x82\xAC")), 0);
}

// Only entries 1 to 3 are sorted. Entry 0, entry 4 ("0") and the two empty slots up to capacity 6
// keep their places.
TEST(SortTest, TouchesOnlyEntriesOneToTheCount) {
  List list = MakeList({"c", "b", "a", "0"}, 6);
  list.count = 3;
  list.Entry(0) = "zero";
  SortList(list);
  EXPECT_EQ(testing_support::Texts(list, 0, list.capacity),
            (std::vector<std::string>{"zero", "a", "b", "c", "0", "", ""}));
}

}  // namespace
}  // namespace tambrix

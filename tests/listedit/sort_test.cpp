#include "listedit/sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listedit/editor_fixture.h"
#include "support/list_texts.h"

namespace tambrix {
namespace {

std::vector<std::string> Sorted(const std::vector<std::string>& lines) {
  List list = MakeList(lines, 20);
  SortList(list);
  return testing_support::Texts(list, 1, list.count);
}

TEST(SortTest, CompareSortKeysFoldsOnlyAsciiLettersAndPutsPrefixesFirst) {
  EXPECT_EQ(CompareSortKeys("copy", "COPY"), 0);
  EXPECT_LT(CompareSortKeys("cop", "copy"), 0);
  EXPECT_GT(CompareSortKeys("copy", "cop"), 0);
  EXPECT_LT(CompareSortKeys("", "a"), 0);
  EXPECT_LT(CompareSortKeys(" z", "1"), 0);
  EXPECT_GT(CompareSortKeys("a_", "aZ"), 0);      // _ comes after the letters
  EXPECT_GT(CompareSortKeys("\x84", "z"), 0);     // accented letters after Z, as unsigned bytes
  EXPECT_NE(CompareSortKeys("\x84", "\x8E"), 0);  // ä and Ä are not folded for sorting
}

TEST(SortTest, EqualKeysEndWhereTheShellSortStepsPutThem) {
  struct Case {
    const char* name;
    std::vector<std::string> in;
    std::vector<std::string> want;
  };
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

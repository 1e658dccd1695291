#include "listedit/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listedit/dialogs.h"
#include "listedit/editor_fixture.h"
#include "listedit/list_text.h"

namespace tambrix {
namespace {

const std::string kEndMessage = " End of file. Nothing else found. Press Enter. ";
const ToneEvent kAlert{600, 3};

TEST(EntryMatchesTest, FoldsAsciiAndSevenAccentedLettersOnly) {
  struct Case {
    const char* entry;
    const char* phrase;
    bool want;
  };
  const Case cases[] = {
      {"copy a:", "COPY", true},
      {"MKDIR x", "dir", true},  // anywhere in the entry
      {"COPY *.* A: // backup", "backup", true},
      {"\x84rger", "\x8ERGER", true},  // ärger / ÄRGER
      {"\x94\x81\x82\xA4\x86\x87", "\x99\x9A\x90\xA5\x8F\x80", true},
      {"\x91", "\x92", false},  // æ / Æ are not a folded pair
      {"copy", "copy a:", false},
      {"", "", false},  // an empty entry never matches
      {" ", "", true},  // an empty phrase matches any entry that is not empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " / " + c.phrase);
    EXPECT_EQ(EntryMatches({c.entry}, {c.phrase}), c.want);
  }
}

// In a UTF-8 list the replacement glyph stands for every character the code page lacks: it
// matches only where it stands for the same one. Every other code matches as before, folded.
TEST(EntryMatchesTest, TheReplacementGlyphMatchesOnlyTheCharacterItStandsFor) {
  const ListEntry nihon = EntryFromOriginal("echo \xE6\x97\xA5\xE6\x9C\xAC");  // echo 日本
  const ListEntry square{"\xFE"};                                              // a real ■
  const struct {
    const char* what;
    ListEntry entry;
    ListEntry phrase;
    bool want;
  } cases[] = {
      {"another character", nihon, EntryFromOriginal("\xE2\x82\xAC"), false},  // €
      {"the same character", nihon, EntryFromOriginal("\xE6\x9C\xAC"), true},  // 本
      {"a run of them, folded", nihon, EntryFromOriginal("ECHO \xE6\x97\xA5"), true},
      {"a real square is its own character", nihon, square, false},
      {"a real square finds one", EntryFromOriginal("a \xE2\x96\xA0"), square, true},
      {"a look-alike has its own code", EntryFromOriginal("it\xE2\x80\x99s"), {"IT'S"}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(EntryMatches(c.entry, c.phrase), c.want) << c.what;
}

struct FindNextTest : ::testing::Test {
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  List list = MakeList({"copy a:", "Dir /W", "COPY B:", "MKDIR x", "COPY *.* A: // backup", "\x84rger"});
  SearchState search;
  EditorPosition pos{2, 9, 7};
  std::vector<std::string> shown;  // the screen text while the end message waits for its key

  void SetUp() override { InitScreenToolkit(tk); }

  // Starts a new search, as S at the prompt and F2 do.
  void Start(const std::string& phrase) {
    search.phrase = {phrase};
    search.next = 1;
    FindNext(tk, list, search, pos);
  }
  // The end message waits for a key: look at the screen, then press Enter.
  void ExpectEndMessage() {
    host.Then([this](Pc&) {
      for (int r = 1; r <= Pc::kRows; ++r) shown.push_back(RowText(pc, r));
    });
    host.Key(keys::kEnter);
  }
  bool MessageShown() const {
    for (const std::string& row : shown)
      if (row.find(kEndMessage) != std::string::npos) return true;
    return false;
  }
};

TEST_F(FindNextTest, ContinuesAfterEachMatchAndForgetsAtTheEnd) {
  Start("copy");
  EXPECT_EQ(pos.entry, 1);
  EXPECT_EQ(pos.row, 3);
  EXPECT_EQ(pos.column, 7);  // the cursor column stays
  EXPECT_TRUE(search.found);
  EXPECT_EQ(search.next, 2);
  FindNext(tk, list, search, pos);
  EXPECT_EQ(pos.entry, 3);
  FindNext(tk, list, search, pos);
  EXPECT_EQ(pos.entry, 5);
  EXPECT_TRUE(host.tones.empty());

  const ScreenImage before = SaveScreen(tk);
  search.found = false;
  ExpectEndMessage();
  FindNext(tk, list, search, pos);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_TRUE(MessageShown());
  EXPECT_EQ(host.tones, std::vector<ToneEvent>{kAlert});
  EXPECT_EQ(SaveScreen(tk), before);
  EXPECT_EQ(search.next, 0);  // nothing left to continue: Alt+N now does nothing
  EXPECT_EQ(pos.entry, 5);    // position and found flag as they were
  EXPECT_EQ(pos.row, 3);
  EXPECT_FALSE(search.found);
}

TEST_F(FindNextTest, FindsContainedTextCommentsAndFoldedAccents) {
  struct Case {
    std::string phrase;
    std::vector<int> matches;
  };
  const Case cases[] = {
      {"dir", {2, 4}},
      {"backup", {5}},
      {"\x8ERGER", {6}},
      {"", {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phrase);
    search = {};
    Start(c.phrase);
    for (std::size_t i = 0; i < c.matches.size(); ++i) {
      if (i > 0) FindNext(tk, list, search, pos);
      EXPECT_EQ(pos.entry, c.matches[i]);
    }
    EXPECT_TRUE(host.tones.empty());
  }
}

TEST_F(FindNextTest, EmptyPhraseSkipsEmptyEntries) {
  list = MakeList({"", "", "third"});
  Start("");
  EXPECT_EQ(pos.entry, 3);
}

TEST_F(FindNextTest, MatchOnTheLastEntryThenTheEndAtOnce) {
  Start("\x8Erger");
  EXPECT_EQ(pos.entry, 6);
  EXPECT_EQ(search.next, 7);
  ExpectEndMessage();
  FindNext(tk, list, search, pos);
  EXPECT_TRUE(MessageShown());
  EXPECT_EQ(search.next, 0);
  EXPECT_EQ(pos.entry, 6);
}

TEST_F(FindNextTest, UnfoldedPairAndEmptyListReportTheEnd) {
  list = MakeList({"\x91"});
  ExpectEndMessage();
  Start("\x92");
  EXPECT_TRUE(MessageShown());
  EXPECT_FALSE(search.found);

  list.count = 0;  // a list file without lines
  list.Entry(1) = "";
  shown.clear();
  ExpectEndMessage();
  Start("");
  EXPECT_TRUE(MessageShown());
  EXPECT_EQ(pos.entry, 2);
  EXPECT_EQ(host.tones.size(), 2u);
  EXPECT_TRUE(host.ScriptDone());
}

TEST_F(FindNextTest, EscMarkerIsSearchedLikeAnyPhrase) {
  ExpectEndMessage();
  Start(kEscMarker);
  EXPECT_TRUE(MessageShown());
  list.Entry(4) = "has \x1B inside";
  Start(kEscMarker);
  EXPECT_EQ(pos.entry, 4);
}

}  // namespace
}  // namespace tambrix

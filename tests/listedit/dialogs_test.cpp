/*
 * Runs the dialog toolkit on a headless host. Each test queues keys, and sometimes screen-capture
 * callbacks, then calls one blocking dialog: a message box, text prompt, choice list or abort
 * confirmation. It then checks the returned value, the tones played and the screen. Most cases
 * compare the screen with the image saved in SetUp, so a dialog must put back every cell it
 * covered. A Snapshot queued before the keys captures the dialog while it is still up, and
 * restoring that image after the call lets the geometry checks run on it.
 */
#include "listedit/dialogs.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

// Plain keys are one byte and extended keys two, and Press relies on this split.
const std::string kEnter = Chr(keys::kEnter);
const std::string kEsc = Chr(keys::kEsc);
const std::string kUp = ExtendedKey(keys::kUp);
const std::string kDown = ExtendedKey(keys::kDown);

struct DialogTest : ::testing::Test {
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  ScreenImage before;

  // Something to draw over: each row its own letter, so shadows and restores show.
  void SetUp() override {
    // Row r holds the letter 'a'+r, so row 5 is all 'f', as YesNoListGeometry expects beside its
    // box.
    for (int r = 1; r <= Pc::kRows; ++r) FillCells(tk, r, 1, 1, Pc::kColumns, 'a' + r, 0x07);
    before = SaveScreen(tk);
  }

  void Press(const std::string& key) {
    // A one-byte key is sent with 0 as its second byte.
    host.Key(static_cast<std::uint8_t>(key[0]), key.size() > 1 ? static_cast<std::uint8_t>(key[1]) : 0);
  }
  void Press(std::initializer_list<std::string> keys) {
    for (const std::string& k : keys) Press(k);
  }
  // The screen as it stands when the dialog first waits for a key.
  void Snapshot(ScreenImage& into) {
    // Queued before any key is pressed, the callback runs at the dialog's first wait, before it
    // reads anything.
    host.Then([&](Pc&) { into = SaveScreen(tk); });
  }

  std::string Text(int row, int col, int length) const {
    // Columns are 1-based, hence col - 1.
    return RowText(pc, row).substr(static_cast<std::size_t>(col - 1), static_cast<std::size_t>(length));
  }
};

// A single-line box on rows 10-12 from column left to right, with its dimming shadow.
void ExpectMessageBox(const Pc& pc, const ScreenImage& under, int left, int right) {
  EXPECT_EQ(CellChar(pc, 10, left), 0xDA);
  EXPECT_EQ(CellChar(pc, 10, right), 0xBF);
  EXPECT_EQ(CellChar(pc, 11, left), 0xB3);
  EXPECT_EQ(CellChar(pc, 11, right), 0xB3);
  EXPECT_EQ(CellChar(pc, 12, left), 0xC0);
  EXPECT_EQ(CellChar(pc, 12, right), 0xD9);
  EXPECT_EQ(CellAttribute(pc, 10, left), 0x70);
  EXPECT_EQ(CellAttribute(pc, 12, right), 0x70);
  // The frame uses 0x70, while the cells on either side keep SetUp's 0x07.
  EXPECT_EQ(CellAttribute(pc, 10, left - 1), 0x07);
  EXPECT_EQ(CellAttribute(pc, 10, right + 1), 0x07);
  // The shadow is two columns wide and one row lower than the box, and only dims. Its attribute
  // becomes 8 but the characters stay those of under, read at ((r-1)*80+c-1)*2 because the image
  // stores a character and an attribute per cell; (11,67) gives index 1732.
  for (int r = 11; r <= 13; ++r) {
    for (int c = right + 1; c <= right + 2; ++c) {
      EXPECT_EQ(CellAttribute(pc, r, c), 8) << r << "," << c;
      EXPECT_EQ(CellChar(pc, r, c), static_cast<std::uint8_t>(under[((r - 1) * 80 + c - 1) * 2]));
    }
  }
  // The lower shadow row starts two columns in, so left+1 on row 13 stays 0x07.
  for (int c = left + 2; c <= right + 2; ++c) EXPECT_EQ(CellAttribute(pc, 13, c), 8) << c;
  EXPECT_EQ(CellAttribute(pc, 13, left + 1), 0x07);
  EXPECT_EQ(CellAttribute(pc, 14, right + 2), 0x07);
}

TEST_F(DialogTest, MessageBoxesOfTheProgramSitWhereTheyShould) {
  struct Case {
    std::string message, title;
    int left, right;
  };
  // Each box is the message plus one frame cell per side: the 27-character abort question gives 25
  // + 27 + 1 = 53.
  const Case cases[] = {
      {"Do you want to Print? Ready printer (LPT1:) Continue?", " Select <Yes> or <No> and press ENTER ", 12,
       66},
      {"Abort ALL Changes and Exit?", "", 25, 53},
      {" End of file. Nothing else found. Press Enter. ", "", 15, 63},
      {" An Unknown Error# 71 Has Occured. ", "", 21, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Restoring before each case keeps the previous box from lingering.
    RestoreScreen(tk, before);
    MessageBox(tk, c.message, c.title);
    ExpectMessageBox(pc, before, c.left, c.right);
    const int length = static_cast<int>(c.message.size());
    EXPECT_EQ(Text(11, c.left + 1, length), c.message);
    for (int col = c.left + 1; col < c.right; ++col) EXPECT_EQ(CellAttribute(pc, 11, col), 0x1F);
    // Without a title, the top edge is an unbroken rule over the message's width.
    if (c.title.empty()) {
      EXPECT_EQ(Text(10, c.left + 1, length), std::string(static_cast<std::size_t>(length), '\xC4'));
    } else {
      EXPECT_EQ(Text(10, c.left + 1, static_cast<int>(c.title.size())), c.title);
      EXPECT_EQ(CellAttribute(pc, 10, c.left + 1), 0x70);
    }
  }
}

TEST_F(DialogTest, MessageBoxCutsALongTitleToLeaveTheCorners) {
  // A 10-character message gives box columns 34-45. The 20-character title is cut to 8, the inner
  // width less two, leaving two rule cells before the right corner.
  MessageBox(tk, "0123456789", "ABCDEFGHIJKLMNOPQRST");
  ExpectMessageBox(pc, before, 34, 45);
  EXPECT_EQ(Text(10, 34, 12),
            "\xDA"
            "ABCDEFGH"
            "\xC4\xC4\xBF");
  EXPECT_EQ(Text(11, 35, 10), "0123456789");
}

TEST_F(DialogTest, SearchPromptGeometry) {
  ScreenImage shown;
  Snapshot(shown);
  Press(kEsc);
  // Esc returns kEscMarker and leaves the screen as SetUp left it, before the captured image is
  // examined.
  EXPECT_EQ(AskText(tk, "", " Search Phrase <ESC-Abort> ", 40), kEscMarker);
  EXPECT_EQ(SaveScreen(tk), before);

  RestoreScreen(tk, shown);
  // A width of 40 gives box columns 19-60. The 27-character title sits between rule cells at 25
  // and 53, and the field is 40 blanks in 0x1F.
  ExpectMessageBox(pc, before, 19, 60);
  EXPECT_EQ(Text(10, 26, 27), " Search Phrase <ESC-Abort> ");
  EXPECT_EQ(CellChar(pc, 10, 25), 0xC4);
  EXPECT_EQ(CellChar(pc, 10, 53), 0xC4);
  EXPECT_EQ(Text(11, 20, 40), std::string(40, ' '));
  for (int col = 20; col <= 59; ++col) EXPECT_EQ(CellAttribute(pc, 11, col), 0x1F) << col;
}

TEST_F(DialogTest, AskTextEndings) {
  struct Case {
    const char* name;
    std::string initial;
    int width;
    std::initializer_list<std::string> keys;
    std::string want;
  };
  const Case cases[] = {
      {"enter on an untouched field", "", 40, {kEnter}, ""},
      {"esc after typing", "", 40, {"a", "b", kEsc}, kEscMarker},
      {"trailing spaces go", "", 40, {"a", "b", " ", " ", kEnter}, "ab"},
      {"initial text kept, cursor after it", "dir", 10, {"x", kEnter}, "dirx"},
      {"typing into the last cell ends it", "", 5, {"a", "b", "c", "d", "e"}, "abcde"},
      {"keys that leave the field return to it",
       "",
       40,
       {"a", ExtendedKey(keys::kF1), kUp, kDown, Chr(keys::kTab), ExtendedKey(keys::kLeft),
        ExtendedKey(keys::kLeft), ExtendedKey(keys::kLeft), Chr(keys::kBackspace), "b", kEnter},
       "b"},
      {"right on the last cell returns to the field", "abc", 3, {ExtendedKey(keys::kRight), "X"}, "abX"},
  };
  // Every case shares one fixture, so each must consume all its keys and restore the screen, or
  // the next case would start on leftovers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Press(c.keys);
    EXPECT_EQ(AskText(tk, c.initial, "", c.width), c.want);
    EXPECT_TRUE(host.ScriptDone());
    EXPECT_EQ(SaveScreen(tk), before);
  }
}

TEST_F(DialogTest, YesNoListGeometry) {
  ScreenImage shown;
  Snapshot(shown);
  Press(kEnter);
  // With these arguments the frame and the unselected row show 0x70 and the selected row 0x1F.
  EXPECT_EQ(ChoiceList(tk, kYesNoChoices, 0x70, 0x70, 0x1F), "YES");
  EXPECT_EQ(SaveScreen(tk), before);

  RestoreScreen(tk, shown);
  EXPECT_EQ(Text(5, 35, 12),
            "f\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"
            "f");
  EXPECT_EQ(Text(6, 36, 10), "\xB3 YES    \xB3");
  EXPECT_EQ(Text(7, 36, 10), "\xB3 NO     \xB3");
  EXPECT_EQ(Text(8, 36, 10), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  // The highlight spans columns 37-43 only, and column 44, the last inside the frame, stays 0x70.
  for (int col = 37; col <= 43; ++col) {
    EXPECT_EQ(CellAttribute(pc, 6, col), 0x1F) << col;
    EXPECT_EQ(CellAttribute(pc, 7, col), 0x70) << col;
  }
  EXPECT_EQ(CellAttribute(pc, 6, 44), 0x70);
  EXPECT_EQ(CellAttribute(pc, 5, 36), 0x70);
  // The solid shadow: columns 46-47 of rows 6-9 and columns 38-47 of row 9, black blanks.
  for (int r = 5; r <= 10; ++r) {
    for (int c = 35; c <= 48; ++c) {
      const bool inside = r <= 8 && c >= 36 && c <= 45;
      // Unlike the message box's dimming, this shadow is solid: blanks with attribute 0, two
      // columns right and one row down.
      const bool shadow = (r >= 6 && r <= 9 && (c == 46 || c == 47)) || (r == 9 && c >= 38 && c <= 47);
      if (inside) continue;
      if (shadow) {
        EXPECT_EQ(CellChar(pc, r, c), ' ') << r << "," << c;
        EXPECT_EQ(CellAttribute(pc, r, c), 0) << r << "," << c;
      } else {
        EXPECT_EQ(CellAttribute(pc, r, c), 0x07) << r << "," << c;
      }
    }
  }
}

TEST_F(DialogTest, YesNoListKeysAndEdgeTones) {
  const ToneEvent top{1500, 3.0 / 32};
  const ToneEvent bottom{500, 3.0 / 32};
  struct Case {
    const char* name;
    std::initializer_list<std::string> keys;
    std::string want;
    std::vector<ToneEvent> tones;
  };
  // The choice comes back as stored, so NO carries its trailing blanks; Esc returns an empty
  // string. A tone sounds only when a move runs into either end.
  const Case cases[] = {
      {"enter takes YES", {kEnter}, "YES", {}},
      {"down to NO", {kDown, kEnter}, "NO  ", {}},
      {"up on YES", {kUp, kEnter}, "YES", {top}},
      {"down on NO", {kDown, kDown, kEnter}, "NO  ", {bottom}},
      {"pgup on the first row", {ExtendedKey(keys::kPgUp), kEnter}, "YES", {top}},
      {"pgdn moves to the last row, then hits the end",
       {ExtendedKey(keys::kPgDn), ExtendedKey(keys::kPgDn), kEnter},
       "NO  ",
       {bottom}},
      {"end then home", {ExtendedKey(keys::kEnd), ExtendedKey(keys::kHome), kEnter}, "YES", {}},
      {"other keys do nothing",
       {kDown, ExtendedKey(keys::kLeft), ExtendedKey(keys::kRight), ExtendedKey(keys::kIns), "Y", " ",
        ExtendedKey(keys::kCtrlHome), kEnter},
       "NO  ",
       {}},
      {"esc", {kDown, kEsc}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.tones.clear();
    Press(c.keys);
    EXPECT_EQ(ChoiceList(tk, kYesNoChoices, 0x70, 0x70, 0x1F), c.want);
    EXPECT_EQ(host.tones, c.tones);
    EXPECT_TRUE(host.ScriptDone());
    EXPECT_EQ(SaveScreen(tk), before);
  }
}

TEST_F(DialogTest, LongListScrollsInAWindowOfFourteenRows) {
  std::vector<std::string> choices;
  // to_string(100 + i).substr(1) gives two digits, e.g. i = 7 → "107" → "C07".
  for (int i = 1; i <= 20; ++i) choices.push_back("C" + std::to_string(100 + i).substr(1));
  // Three-character choices: box columns 37 to 44, items from column 38.
  auto item = [&](int row) { return Text(row, 38, 6); };
  auto selected = [&](int row) { return CellAttribute(pc, row, 38) == 0x1F; };

  // The window holds 14 items on rows 6-19 with its bottom edge on row 20, so C01-C14 show first.
  host.Then([&](Pc&) {
    EXPECT_EQ(CellChar(pc, 5, 37), 0xDA);
    EXPECT_EQ(CellChar(pc, 5, 44), 0xBF);
    EXPECT_EQ(CellChar(pc, 20, 37), 0xC0);
    EXPECT_EQ(item(6), " C01  ");
    EXPECT_EQ(item(19), " C14  ");
    EXPECT_TRUE(selected(6));
  });
  // End moves the selection to the window's bottom row without scrolling, and Down then scrolls by
  // one.
  Press(ExtendedKey(keys::kEnd));
  host.Then([&](Pc&) {
    EXPECT_EQ(item(6), " C01  ");
    EXPECT_TRUE(selected(19));
    EXPECT_FALSE(selected(6));
  });
  Press(kDown);
  host.Then([&](Pc&) {
    EXPECT_EQ(item(6), " C02  ");
    EXPECT_EQ(item(19), " C15  ");
    EXPECT_TRUE(selected(19));
  });
  Press(kEnter);
  EXPECT_EQ(ChoiceList(tk, choices, 0x70, 0x70, 0x1F), "C15");
  EXPECT_TRUE(host.tones.empty());
  EXPECT_EQ(SaveScreen(tk), before);

  // PgDn pages by one window less a row, and stops at the end of the list with a tone.
  Press({ExtendedKey(keys::kPgDn), ExtendedKey(keys::kPgDn), kEnter});
  EXPECT_EQ(ChoiceList(tk, choices, 0x70, 0x70, 0x1F), "C20");
  // Only the second PgDn runs into the end, so exactly one low tone sounds.
  EXPECT_EQ(host.tones, (std::vector<ToneEvent>{{500, 3.0 / 32}}));
  host.tones.clear();
  // Past the end, Down only sounds the tone; PgUp goes to the top row first, then pages back to
  // the start of the list, where it sounds the other tone.
  Press({ExtendedKey(keys::kPgDn), ExtendedKey(keys::kPgDn), kDown, ExtendedKey(keys::kPgUp),
         ExtendedKey(keys::kPgUp), kEnter});
  EXPECT_EQ(ChoiceList(tk, choices, 0x70, 0x70, 0x1F), "C01");
  EXPECT_EQ(host.tones, (std::vector<ToneEvent>{{500, 3.0 / 32}, {500, 3.0 / 32}, {1500, 3.0 / 32}}));
}

TEST_F(DialogTest, AnEmptyChoiceEndsTheList) {
  ScreenImage shown;
  Snapshot(shown);
  Press({kDown, kEnter});
  // The empty string cuts the list after ONE, so Down has nowhere to go and Enter returns ONE.
  EXPECT_EQ(ChoiceList(tk, {"ONE", "", "TWO"}, 0x70, 0x70, 0x1F), "ONE");
  RestoreScreen(tk, shown);
  EXPECT_EQ(CellChar(pc, 7, 37), 0xC0);  // one item row, bottom edge on row 7
}

TEST_F(DialogTest, ConfirmAbortAsksAndOnlyYesConfirms) {
  struct Case {
    std::initializer_list<std::string> keys;
    bool want;
  };
  const Case cases[] = {{{kEnter}, true}, {{kDown, kEnter}, false}, {{kEsc}, false}};
  for (const Case& c : cases) {
    ScreenImage shown;
    Snapshot(shown);
    Press(c.keys);
    // Only Enter on the preselected YES confirms; choosing NO or pressing Esc returns false, and
    // neither path sounds a tone.
    EXPECT_EQ(ConfirmAbort(tk), c.want);
    EXPECT_EQ(SaveScreen(tk), before);
    EXPECT_TRUE(host.tones.empty());

    RestoreScreen(tk, shown);
    ExpectMessageBox(pc, before, 25, 53);
    EXPECT_EQ(Text(11, 26, 27), "Abort ALL Changes and Exit?");
    // The YES/NO list sits over the question box with its first item at row 6, column 37.
    EXPECT_EQ(Text(6, 37, 7), " YES   ");
    RestoreScreen(tk, before);
  }
}

TEST_F(DialogTest, WaitAnyKeyTakesAnExtendedKey) {
  // An extended key queues two bytes, and WaitAnyKey must take both, leaving nothing waiting.
  host.Extended(keys::kF1);
  WaitAnyKey(tk);
  EXPECT_TRUE(host.ScriptDone());
  EXPECT_EQ(pc.KeysWaiting(), 0);
}

TEST_F(DialogTest, AlertTone) {
  AlertTone(tk);
  // A single 600 tone of duration 3, with nothing else queued.
  EXPECT_EQ(host.tones, (std::vector<ToneEvent>{{600, 3}}));
}

}  // namespace
}  // namespace tambrix

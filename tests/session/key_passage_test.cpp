#include "platform/session/key_passage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/session/key_forms.h"
#include "platform/terminal/key_decoder.h"

namespace tambrix {
namespace {

using namespace std::literals;

// What the shell receives for the terminal's bytes while Tambrix sleeps, every event given to it.
std::string ShellReceives(std::string_view from_terminal, const std::string& term, KeyboardChange change,
                          const ShellModes& modes = {}) {
  KeyDecoder decoder;
  const KeyForms forms = ReadKeyForms(term);
  std::string queue;
  ShellKeyEncoder encoder(modes, forms, queue);
  std::vector<KeyEvent> events = decoder.Feed(from_terminal, 0);
  for (KeyEvent& event : decoder.Expire(1000)) events.push_back(std::move(event));
  for (const KeyEvent& event : events) PassKeyToShell(encoder, event, change);
  return queue;
}

struct TerminalKeys {
  std::string_view terminal;
  std::string term;
  std::vector<std::string_view> keys;  // real bytes of Home, End, Insert, Delete, F1-F12, ...
};

// The same arrows with Shift, Alt, Shift+Alt, Ctrl, Ctrl+Shift, Ctrl+Alt and all three, as xterm
// and the terminals that follow it send them.
constexpr std::string_view kXtermArrows =
    "\x1b[1;2A\x1b[1;3B\x1b[1;4C\x1b[1;5D\x1b[1;6A\x1b[1;7B\x1b[1;8C\x1b[A\x1bOB";
constexpr std::string_view kXtermFunctionKeys =
    "\x1bOP\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~\x1b[1;2P\x1b["
    "15;5~";

// The keys the issue's users pressed, each terminal's own bytes for them (in both cursor-key
// modes where they differ): without a keyboard mode of Tambrix's, the shell gets exactly these.
TEST(KeyPassageTest, TheShellGetsTheBareTerminalsBytes) {
  const TerminalKeys terminals[] = {
      {"xterm",
       "xterm-256color",
       {"\x1b[H\x1b[F\x1bOH\x1bOF", "\x1b[2~\x1b[3~\x1b[5;2~\x1b[3;5~", kXtermFunctionKeys, kXtermArrows,
        "\033b\033B\033.\r\x08\x7f\x1b\x7f"}},
      {"xterm, modifyOtherKeys set by the user",
       "xterm-256color",
       {"\x1b[27;5;13~\x1b[27;5;9~\x1b[27;6;65~"}},
      {"xterm, eight-bit Alt", "xterm-256color", {"\xc3\xa2\xc3\xa6\xc3\xa1"}},  // Alt+b, Alt+f, Alt+a
      {"urxvt",
       "rxvt-unicode-256color",
       {"\x1b[7~\x1b[8~\x1b[2~\x1b[3~\x1b[7$\x1b[8^\x1b[3@",
        "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"
        "\x1b[25~\x1b[23$\x1b[24^",
        "\x1b[a\x1b[b\x1b[c\x1b[d\x1bOa\x1bOb\x1bOc\x1bOd\x1b\x1b[A\x1b\x1b[D\x1b\x1b[a", "\033b\r\x08"}},
      {"VTE",
       "xterm-256color",
       {"\x1b[H\x1b[F\x1b[2~\x1b[3~", kXtermFunctionKeys, kXtermArrows, "\033b\r\x08"}},
      {"st", "st-256color", {"\x1b[H\x1b[4~\x1b[4h\x1b[P", kXtermFunctionKeys, kXtermArrows, "\033b\r\x7f"}},
      {"Linux console",
       "linux",
       {"\x1b[1~\x1b[4~\x1b[2~\x1b[3~",
        "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~\x1b[25~",
        "\x1b[A\x1b[B\x1b[C\x1b[D", "\033b\r\x08"}},
  };
  for (const TerminalKeys& terminal : terminals) {
    std::string all;
    for (std::string_view keys : terminal.keys) {
      EXPECT_EQ(ShellReceives(keys, terminal.term, KeyboardChange::kNone), keys) << terminal.terminal;
      all += keys;
    }
    // In one read, and with the program in application cursor-key mode: nothing changes.
    const ShellModes application{.cursor_keys_application = true, .keypad_application = true};
    EXPECT_EQ(ShellReceives(all, terminal.term, KeyboardChange::kNone, application), all)
        << terminal.terminal;
  }
}

// Tambrix's modifyOtherKeys forms that come after a pop-up, before the terminal answered the
// question behind the switch, are what the bare terminal sends for those keys; other bytes pass.
TEST(KeyPassageTest, ModifyOtherKeysFormsOfOursAreTypedInTheLegacyForm) {
  EXPECT_EQ(ShellReceives("\x1b[27;5;13~\x1b[27;6;65~\x1b[27;5;127~a\x1b[1;5D", "xterm-256color",
                          KeyboardChange::kModifyOtherKeys),
            "\r\x01\x08"
            "a\x1b[1;5D");
}

struct KittyCase {
  std::string_view key;
  std::string_view sent;  // with the kitty protocol's flags 31
  std::string_view kitty;
  std::string_view foot;
  std::string_view other;  // WezTerm, Alacritty 0.13 and later
};

// Where the terminal speaks the kitty protocol every key is encoded again: into the legacy form
// that terminal sends, as its TERM describes (kitty's xterm-kitty, foot's foot, WezTerm's
// xterm-256color, Alacritty's alacritty).
TEST(KeyPassageTest, KittyProtocolKeysBecomeEachTerminalsLegacyForms) {
  const KittyCase cases[] = {
      {"a, pressed and released", "\x1b[97;;97u\x1b[97;1:3u", "a", "a", "a"},
      {"Shift+a", "\x1b[97:65;2;65u", "A", "A", "A"},
      {"Ctrl and Alt alone", "\x1b[57442;5u\x1b[57443;7u\x1b[57443;5:3u\x1b[57442;1:3u", "", "", ""},
      {"Home, End", "\x1b[H\x1b[F", "\x1b[H\x1b[F", "\x1b[H\x1b[F", "\x1b[H\x1b[F"},
      {"Insert, Delete", "\x1b[2~\x1b[3~", "\x1b[2~\x1b[3~", "\x1b[2~\x1b[3~", "\x1b[2~\x1b[3~"},
      {"F1-F4", "\x1b[P\x1b[Q\x1b[13~\x1b[S", "\x1bOP\x1bOQ\x1bOR\x1bOS", "\x1bOP\x1bOQ\x1bOR\x1bOS",
       "\x1bOP\x1bOQ\x1bOR\x1bOS"},
      {"F5, F12", "\x1b[15~\x1b[24~", "\x1b[15~\x1b[24~", "\x1b[15~\x1b[24~", "\x1b[15~\x1b[24~"},
      {"Ctrl+Left, Shift+Up, Alt+Down", "\x1b[1;5D\x1b[1;2A\x1b[1;3B", "\x1b[1;5D\x1b[1;2A\x1b[1;3B",
       "\x1b[1;5D\x1b[1;2A\x1b[1;3B", "\x1b[1;5D\x1b[1;2A\x1b[1;3B"},
      {"Up released", "\x1b[1;1:3A", "", "", ""},
      {"Alt+b", "\x1b[98;3u", "\033b", "\033b", "\033b"},
      {"Ctrl+c", "\x1b[99;5u", "\x03", "\x03", "\x03"},
      {"Enter, Ctrl+Enter", "\x1b[13u\x1b[13;5u", "\r\r", "\r\x1b[27;5;13~", "\r\r"},
      {"Ctrl+Backspace", "\x1b[127;5u", "\x08", "\x08", "\x08"},
      {"Alt+Enter", "\x1b[13;3u", "\x1b\r", "\x1b\r", "\x1b\r"},
  };
  for (const KittyCase& c : cases) {
    EXPECT_EQ(ShellReceives(c.sent, "xterm-kitty", KeyboardChange::kKittyProtocol), c.kitty) << c.key;
    EXPECT_EQ(ShellReceives(c.sent, "foot", KeyboardChange::kKittyProtocol), c.foot) << c.key;
    EXPECT_EQ(ShellReceives(c.sent, "xterm-256color", KeyboardChange::kKittyProtocol), c.other) << c.key;
    EXPECT_EQ(ShellReceives(c.sent, "alacritty", KeyboardChange::kKittyProtocol), c.other) << c.key;
  }
  // In application cursor-key mode the arrows, Home and End take SS3, in each of them.
  const ShellModes application{.cursor_keys_application = true};
  for (const std::string term : {"xterm-kitty", "foot", "xterm-256color", "alacritty"}) {
    EXPECT_EQ(ShellReceives("\x1b[A\x1b[H", term, KeyboardChange::kKittyProtocol, application),
              "\x1bOA\x1bOH")
        << term;
  }
}

// A paste reaches the shell bracketed only where its program asked; a mouse report passes as it
// came where the program asked for SGR reports, is translated where it asked for another
// encoding, and dropped where it asked for none.
TEST(KeyPassageTest, PastesAndMouseReportsFollowTheProgramsModes) {
  const std::string_view paste = "\x1b[200~ls\x1b\0x\x1b[201~"sv;
  EXPECT_EQ(ShellReceives(paste, "xterm-256color", KeyboardChange::kNone), "ls\x1b\0x"sv);
  EXPECT_EQ(ShellReceives(paste, "xterm-256color", KeyboardChange::kNone, {.bracketed_paste = true}), paste);

  const std::string_view click = "\x1b[<0;10;5M\x1b[<0;10;5m";
  EXPECT_EQ(ShellReceives(click, "xterm-256color", KeyboardChange::kNone), "");
  const ShellModes sgr{.mouse = MouseTracking::kClick, .mouse_encoding = MouseEncoding::kSgr};
  EXPECT_EQ(ShellReceives(click, "xterm-256color", KeyboardChange::kNone, sgr), click);
  const ShellModes older{.mouse = MouseTracking::kClick};
  EXPECT_EQ(ShellReceives(click, "xterm-256color", KeyboardChange::kNone, older), "\x1b[M *%\x1b[M#*%");
}

}  // namespace
}  // namespace tambrix

#include "listedit/failure_handler.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "toolkit/keys.h"
#include "toolkit/screen.h"

namespace tambrix {
namespace {

struct FailureHandlerTest : ::testing::Test {
  HeadlessHost host;
  Pc pc{host};
  Toolkit tk{pc};
  ScreenImage before;

  void SetUp() override {
    for (int r = 1; r <= Pc::kRows; ++r) FillCells(tk, r, 1, 1, Pc::kColumns, '!' + r, 0x1E);
    before = SaveScreen(tk);
  }
};

TEST_F(FailureHandlerTest, BeepsShowsTheMessageAndWaitsForAKey) {
  struct Case {
    int code;
    std::string message;
  };
  // The message table itself is the list file's; here each shape of message is boxed right.
  const Case cases[] = {
      {53, " File Not Found "},
      {61, " This Disk is Full! "},
      {71, " An Unknown Error# 71 Has Occured. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    host.tones.clear();
    ScreenImage shown;
    std::uint32_t ticks_at_box = 0;
    const std::uint32_t start = pc.Ticks();
    host.Then([&](Pc&) {
      shown = SaveScreen(tk);
      ticks_at_box = pc.Ticks();
    });
    host.Extended(keys::kF1);

    HandleFailure(tk, c.code);

    EXPECT_TRUE(host.ScriptDone());
    EXPECT_EQ(pc.KeysWaiting(), 0);
    EXPECT_EQ(SaveScreen(tk), before);
    // The standard beep: divisor 1492 of the timer clock for 4.5 ticks, in a pause of 8 ticks
    // before the box appears (the host's clock moves one more tick for the script step).
    EXPECT_EQ(host.tones, (std::vector<ToneEvent>{{800, 4.5}}));
    EXPECT_EQ(ticks_at_box - start, 8u + 1u);

    RestoreScreen(tk, shown);
    const int length = static_cast<int>(c.message.size());
    const int left = (80 - length) / 2;
    EXPECT_EQ(RowText(pc, 11).substr(static_cast<std::size_t>(left - 1), c.message.size()), c.message);
    EXPECT_EQ(CellChar(pc, 10, left - 1), 0xDA);
    EXPECT_EQ(RowText(pc, 10).substr(static_cast<std::size_t>(left - 1), c.message.size()),
              std::string(c.message.size(), '\xC4'));  // no title
    EXPECT_EQ(CellAttribute(pc, 11, left), 0x1F);
    RestoreScreen(tk, before);
  }
}

}  // namespace
}  // namespace tambrix

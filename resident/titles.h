#pragma once

#include <string_view>

namespace tambrix {

// The product's title lines: the banner's second line, the title at row 1 of the pop-up, and the
// 78-character title line of the bottom panel.
inline constexpr std::string_view kBannerTitle = "Pop-up Quick Reference List for Text-Mode Programs";
// The banner's second line on a terminal that cannot report Ctrl and Alt held alone, where the
// fixed line below it names a key that does nothing: it names the one that works.
inline constexpr std::string_view kBannerTitleWithChord =
    "Pop-up Quick Reference List - in this terminal press Ctrl+Alt+Space";
inline constexpr std::string_view kTitleRow = " Tambrix(tm) V1.5 - Quick Reference List ";
inline constexpr std::string_view kPanelTitle =
    "  Tambrix(tm) V1.5 Quick Reference List  -  CTRL+ENTER=Send Entry to Program  ";

// The same where the terminal cannot tell Ctrl+Enter from Enter: Ctrl+J, the same key to the
// editor, in its place.
inline constexpr std::string_view kPanelTitleWithCtrlJ =
    "  Tambrix(tm) V1.5 Quick Reference List  -  CTRL+J=Send Entry to Program      ";

static_assert(kPanelTitle.size() == 78 && kPanelTitleWithCtrlJ.size() == 78);
static_assert(kBannerTitleWithChord.size() < 80);

}  // namespace tambrix

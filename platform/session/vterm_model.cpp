/*
 * Connects libvterm's state layer to the screen's callbacks through the model. The constructor
 * creates the VTerm in UTF-8 mode, sends every byte libvterm writes back into output_, resets the
 * state and installs the forwarding table. Each forwarding callback receives the model as its user
 * pointer and calls the matching screen callback with the screen's own user pointer. TakeOutput
 * hands the queued answers over. DrawsPlainTextAsItself asks libvterm about its own modes and then
 * removes the answers from the queue, so the shell never sees them.
 */
#include "platform/session/vterm_model.h"

#include <cstdio>
#include <new>
#include <utility>

namespace tambrix {
namespace {

// Every callback registered by the constructor is given `this` as its user pointer, so this cast
// recovers the model.
VtermModel& Model(void* user) { return *static_cast<VtermModel*>(user); }

}  // namespace

// libvterm's state callbacks pass through to the screen's; the glyphs drawn tell the guard what
// REP would repeat.
const VTermStateCallbacks VtermModel::kForwarding = {
    .putglyph =
        [](VTermGlyphInfo* info, VTermPos pos, void* user) {
          VtermModel& model = Model(user);
          // The width is recorded before the screen draws the glyph, so the guard always knows the
          // width of the last glyph when a later REP arrives.
          model.guard_.GlyphDrawn(info->width);
          return model.callbacks_.putglyph(info, pos, model.user_);
        },
    .movecursor =
        [](VTermPos pos, VTermPos old, int visible, void* user) {
          return Model(user).callbacks_.movecursor(pos, old, visible, Model(user).user_);
        },
    .scrollrect =
        [](VTermRect rect, int downward, int rightward, void* user) {
          return Model(user).callbacks_.scrollrect(rect, downward, rightward, Model(user).user_);
        },
    .moverect = [](VTermRect dest, VTermRect src,
                   void* user) { return Model(user).callbacks_.moverect(dest, src, Model(user).user_); },
    .erase = [](VTermRect rect, int selective,
                void* user) { return Model(user).callbacks_.erase(rect, selective, Model(user).user_); },
    .initpen = [](void* user) { return Model(user).callbacks_.initpen(Model(user).user_); },
    .setpenattr =
        [](VTermAttr attr, VTermValue* value, void* user) {
          return Model(user).callbacks_.setpenattr(attr, value, Model(user).user_);
        },
    .settermprop =
        [](VTermProp prop, VTermValue* value, void* user) {
          return Model(user).callbacks_.settermprop(prop, value, Model(user).user_);
        },
    .bell = [](void* user) { return Model(user).callbacks_.bell(Model(user).user_); },
    .resize =
        [](int rows, int columns, VTermPos* delta, void* user) {
          return Model(user).callbacks_.resize(rows, columns, delta, Model(user).user_);
        },
    .setlineinfo =
        [](int row, const VTermLineInfo* now, const VTermLineInfo* before, void* user) {
          return Model(user).callbacks_.setlineinfo(row, now, before, Model(user).user_);
        },
};

VtermModel::VtermModel(int rows, int columns, const VTermStateCallbacks& callbacks, void* user)
    : vterm_(vterm_new(rows, columns)), callbacks_(callbacks), user_(user), guard_(*this) {
  // When vterm_new fails, nothing has been acquired yet, so throwing here leaves nothing to free.
  if (vterm_ == nullptr) throw std::bad_alloc();
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(
      vterm_,
      [](const char* bytes, std::size_t size, void* model) { Model(model).output_.append(bytes, size); },
      this);
  state_ = vterm_obtain_state(vterm_);
  vterm_state_reset(state_, 1);
  vterm_state_set_callbacks(state_, &kForwarding, this);
}

VtermModel::~VtermModel() { vterm_free(vterm_); }

void VtermModel::ToLibvterm(std::string_view write) { vterm_input_write(vterm_, write.data(), write.size()); }

// Shape 0, which libvterm never reports, is the terminal's own.
void VtermModel::TerminalsOwnCursorShape() {
  VTermValue shape{.number = 0};
  callbacks_.settermprop(VTERM_PROP_CURSORSHAPE, &shape, user_);
}

// Returns the queued bytes and leaves output_ empty for the next answers.
std::string VtermModel::TakeOutput() { return std::exchange(output_, {}); }

// libvterm reports its scroll region, margins and automatic wrap (DECRQSS, DECRQM; the answers
// are kept from the shell).
bool VtermModel::DrawsPlainTextAsItself(int cursor_row) {
  if (!guard_.AtGround() || !guard_.text().Plain()) return false;
  int rows = 0;
  int columns = 0;
  vterm_get_size(vterm_, &rows, &columns);
  static constexpr std::string_view kQuery = "\x1bP$qr\x1b\\\x1bP$qs\x1b\\\x1b[?7$p";
  char plain[64];
  const int size =
      std::snprintf(plain, sizeof plain, "\x1bP1$r1;%dr\x1b\\\x1bP1$r1;%ds\x1b\\\x1b[?7;1$y", rows, columns);
  // Marks where the queue ends, so that only this query's answers are compared and cut off, and
  // answers already queued for the shell stay.
  const std::size_t before = output_.size();
  vterm_input_write(vterm_, kQuery.data(), kQuery.size());
  // The expected answers are those of a scroll region and margins spanning the whole screen with
  // wrap on. For example, 24 rows and 80 columns give 1;24r and 1;80s.
  const bool whole = std::string_view(output_).substr(before) == std::string_view(plain, size);
  output_.resize(before);
  if (!whole) return false;
  // Only rows from the cursor down are checked, since plain text is drawn only from the cursor
  // onward.
  for (int row = cursor_row; row < rows; ++row) {
    const VTermLineInfo* line = vterm_state_get_lineinfo(state_, row);
    if (line->doublewidth || line->doubleheight) return false;
  }
  return true;
}

}  // namespace tambrix

#pragma once
// Where the trend panel goes on a terminal larger than the 80x25 screen: with 8 rows or more
// under the screen (33+ rows, 80+ columns) under it, as wide as the terminal; otherwise, with 40
// columns or more beside it (120+ columns, 25+ rows) right of it, after one blank column, as
// tall as the terminal; on a smaller terminal nowhere.
#include <optional>

#include "console/outer_area.h"

namespace km475 {

struct PanelRect {
  int top = 0;
  int left = 0;
  int rows = 0;
  int cols = 0;
  friend bool operator==(const PanelRect&, const PanelRect&) = default;
};

std::optional<PanelRect> panel_place(TerminalSize terminal);

}  // namespace km475

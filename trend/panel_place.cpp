#include "trend/panel_place.h"

namespace km475 {
namespace {

constexpr int kRowsUnder = 8;
constexpr int kColsBeside = 40;
constexpr int kGapBeside = 1;  // a blank column between the screen and a panel beside it

}  // namespace

std::optional<PanelRect> panel_place(TerminalSize terminal) {
  if (terminal.rows >= Screen::kRows + kRowsUnder && terminal.cols >= Screen::kCols) {
    return PanelRect{Screen::kRows, 0, terminal.rows - Screen::kRows, terminal.cols};
  }
  if (terminal.cols >= Screen::kCols + kColsBeside && terminal.rows >= Screen::kRows) {
    const int left = Screen::kCols + kGapBeside;
    return PanelRect{0, left, terminal.rows, terminal.cols - left};
  }
  return std::nullopt;
}

}  // namespace km475

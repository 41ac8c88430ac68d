// Where the trend panel goes for each terminal size.
#include "trend/panel_place.h"

#include <gtest/gtest.h>

#include <optional>

namespace km475 {
namespace {

struct PlaceCase {
  TerminalSize terminal;
  std::optional<PanelRect> place;
};

class PanelPlace : public ::testing::TestWithParam<PlaceCase> {};

// 8 rows under the screen win; else 40 columns beside it (after a blank column); else nothing.
TEST_P(PanelPlace, UnderBesideOrNowhere) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(panel_place(c.terminal), c.place) << c.terminal.rows << "x" << c.terminal.cols;
}

INSTANTIATE_TEST_SUITE_P(TrendPanel, PanelPlace,
                         ::testing::Values(PlaceCase{{25, 80}, std::nullopt},
                                           PlaceCase{{32, 119}, std::nullopt},
                                           PlaceCase{{33, 80}, PanelRect{25, 0, 8, 80}},
                                           PlaceCase{{40, 120}, PanelRect{25, 0, 15, 120}},
                                           PlaceCase{{33, 79}, std::nullopt},
                                           PlaceCase{{25, 120}, PanelRect{0, 81, 25, 39}},
                                           PlaceCase{{32, 200}, PanelRect{0, 81, 32, 119}},
                                           PlaceCase{{24, 200}, std::nullopt},
                                           PlaceCase{{0, 0}, std::nullopt}));

}  // namespace
}  // namespace km475

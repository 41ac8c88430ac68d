#pragma once
// The main screen, drawn from scratch on every pass of the main loop: the report frame for the
// current model (rows 2-6 and 14-21), the menu of settings (rows 7-12) with every value beside
// its prompt, and the date and time of the redraw on row 5.
#include "clock/clock.h"
#include "console/menu.h"
#include "console/screen.h"
#include "core/globals.h"

namespace km475 {

// Menu item numbers (their order of adding).
namespace item {
inline constexpr int kRun = 1;
inline constexpr int kExit = 2;
inline constexpr int kFileSave = 3;
inline constexpr int kFileName = 4;
inline constexpr int kInterval = 5;
inline constexpr int kRecordCount = 6;
inline constexpr int kModel = 7;
inline constexpr int kPort = 8;
inline constexpr int kBaudRate = 9;
inline constexpr int kVoltRange = 10;
inline constexpr int kCurrRange = 11;
inline constexpr int kFunction = 12;
inline constexpr int kFirstEditor = kFileSave;
}  // namespace item

// 11 menu items for model 1 (no FUNCTION), 12 for the others.
int menu_item_count(int model);

// Clears the screen, writes the frame for g.MODEL, adds the menu items to `menu` (which must
// hold none), then writes the values of g and the date and time read from clock now.
void draw_main_screen(Screen& screen, const Clock& clock, const Globals& g, Menu& menu);

}  // namespace km475

#pragma once
// Where the measurement run writes into the main screen's report frame: the date and clock, the
// run status, the reading texts, the watt-hours and the record count.
#include <string_view>

#include "clock/clock.h"
#include "console/screen.h"
#include "run/reply_parser.h"

namespace km475::run_screen {

// The date at row 5, column 7 and the time of day at row 5, column 40.
void show_clock(Screen& screen, const Clock& clock);
// "testing...      " while a reply is awaited, "          ok...." once one is accepted.
void show_testing(Screen& screen);
void show_ok(Screen& screen);
// Takes each text the reply set into readings and shows it at its place, in parsing order.
void take_readings(Screen& screen, const ParsedReply& reply, Readings& readings);
// The watt-hours, and "RECORD COUNT :" with the count right-aligned in five places, on the row
// of the model's WH label.
void show_watthours(Screen& screen, int model, std::string_view watthours);
void show_record_count(Screen& screen, int model, int count);

}  // namespace km475::run_screen

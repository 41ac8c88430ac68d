#pragma once
// What the measurement run writes into the main screen's report frame, at the places
// core/screen_layout.h gives: the run status, the reading texts, the watt-hours and the record
// count. The date and time go through layout::show_date_time.
#include <string_view>

#include "console/screen.h"
#include "run/reply_parser.h"

namespace km475::run_screen {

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

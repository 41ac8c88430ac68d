#include "run/run_screen.h"

#include <cstdio>
#include <optional>
#include <string>

#include "core/globals.h"

namespace km475::run_screen {
namespace {

constexpr int kClockRow = 5;
constexpr int kDateCol = 7;
constexpr int kTimeCol = 40;
constexpr int kStatusRow = 7;
constexpr int kStatusCol = 19;
constexpr std::string_view kTesting = "testing...      ";
constexpr std::string_view kOk = "          ok....";
constexpr int kModel1EnergyRow = 19;
constexpr int kModelEnergyRow = 21;
constexpr int kEnergyCol = 18;
constexpr int kCountLabelCol = 41;
constexpr int kCountCol = 56;
constexpr std::string_view kCountLabel = "RECORD COUNT :";

struct ReadingPlace {
  std::optional<std::string> ParsedReply::*parsed;
  std::string Readings::*stored;
  int row;
  int col;
};
// In the order the reply is parsed, so values are shown as they are cut.
constexpr ReadingPlace kReadingPlaces[] = {
    {&ParsedReply::VOLT, &Readings::VOLT, 17, 18},   {&ParsedReply::CURR, &Readings::CURR, 17, 55},
    {&ParsedReply::FUNC1, &Readings::FUNC1, 18, 18}, {&ParsedReply::PF, &Readings::PF, 18, 55},
    {&ParsedReply::VA, &Readings::VA, 19, 18},       {&ParsedReply::VAR, &Readings::VAR, 19, 55},
    {&ParsedReply::FREQ, &Readings::FREQ, 20, 18},
};

int energy_row(int model) { return is_km481(model) ? kModel1EnergyRow : kModelEnergyRow; }

}  // namespace

void show_clock(Screen& screen, const Clock& clock) {
  screen.write(kClockRow, kDateCol, format_date(clock.date()));
  screen.write(kClockRow, kTimeCol, format_time_of_day(clock.time_of_day()));
}

void show_testing(Screen& screen) { screen.write(kStatusRow, kStatusCol, kTesting); }
void show_ok(Screen& screen) { screen.write(kStatusRow, kStatusCol, kOk); }

void take_readings(Screen& screen, const ParsedReply& reply, Readings& readings) {
  for (const auto& place : kReadingPlaces) {
    const auto& text = reply.*place.parsed;
    if (!text) continue;
    readings.*place.stored = *text;
    screen.write(place.row, place.col, *text);
  }
}

void show_watthours(Screen& screen, int model, std::string_view watthours) {
  screen.write(energy_row(model), kEnergyCol, watthours);
}

void show_record_count(Screen& screen, int model, int count) {
  char number[16];
  std::snprintf(number, sizeof number, "%5d", count);
  screen.write(energy_row(model), kCountLabelCol, kCountLabel);
  screen.write(energy_row(model), kCountCol, number);
}

}  // namespace km475::run_screen

/*
 * Writes a run's status, readings, energy and record count to their places on the screen. Readings
 * go through one table that ties each parsed field to its stored copy and its place, while energy
 * and count share a row chosen by the model.
 */
#include "run/run_screen.h"

#include <optional>
#include <string>

#include "core/screen_layout.h"
#include "text/text_ops.h"

namespace km475::run_screen {
namespace {

// Both status texts are 16 characters long, so either one fully covers the other at the same
// place.
constexpr std::string_view kTesting = "testing...      ";
constexpr std::string_view kOk = "          ok....";
constexpr std::string_view kCountLabel = "RECORD COUNT :";

struct ReadingPlace {
  std::optional<std::string> ParsedReply::*parsed;
  std::string Readings::*stored;
  layout::Place place;
};
// In the order the reply is parsed, so values are shown as they are cut.
constexpr ReadingPlace kReadingPlaces[] = {
    {&ParsedReply::VOLT, &Readings::VOLT, layout::kVolt},
    {&ParsedReply::CURR, &Readings::CURR, layout::kCurr},
    {&ParsedReply::FUNC1, &Readings::FUNC1, layout::kWatt},
    {&ParsedReply::PF, &Readings::PF, layout::kPf},
    {&ParsedReply::VA, &Readings::VA, layout::kVa},
    {&ParsedReply::VAR, &Readings::VAR, layout::kVar},
    {&ParsedReply::FREQ, &Readings::FREQ, layout::kFrequency},
};

}  // namespace

void show_testing(Screen& screen) { layout::write_at(screen, layout::kRunStatus, kTesting); }
void show_ok(Screen& screen) { layout::write_at(screen, layout::kRunStatus, kOk); }

void take_readings(Screen& screen, const ParsedReply& reply, Readings& readings) {
  for (const auto& reading : kReadingPlaces) {
    const auto& text = reply.*reading.parsed;
    // A reading the reply did not set keeps its stored text and its place on the screen: after
    // "110.0V", a reply without a voltage leaves "110.0V" in both.
    if (!text) continue;
    readings.*reading.stored = *text;
    layout::write_at(screen, reading.place, *text);
  }
}

void show_watthours(Screen& screen, int model, std::string_view watthours) {
  screen.write(layout::energy_row(model), layout::kWatthoursCol, watthours);
}

void show_record_count(Screen& screen, int model, int count) {
  const int row = layout::energy_row(model);
  screen.write(row, layout::kRunRecordLabelCol, kCountLabel);
  // Right-aligned, so the last digit keeps its column when 9 becomes 10.
  screen.write(row, layout::kRunRecordCountCol,
               text::right_aligned(count, layout::kRecordCountWidth));
}

}  // namespace km475::run_screen

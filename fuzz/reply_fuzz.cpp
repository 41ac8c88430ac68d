// Fuzz target: arbitrary reply texts (any bytes, up to the receive buffer's 1024) through the
// run's acceptance test, its reply parser for every model, the watt reading and the watt-hour
// text. Besides the sanitizers' own findings it stops on any reading cut from outside the reply,
// a reading longer than its window, an unknown message, or a watt-hour text not 11 bytes wide.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/texts.h"
#include "run/energy.h"
#include "run/reply_parser.h"

namespace {

constexpr std::size_t kReceiveBufferSize = 1024;
constexpr int kModels[] = {1, 2, 3};
constexpr std::size_t kLetterReadingWidth = 6;  // model 1 voltage and current
constexpr std::size_t kLineReadingWidth = 6;    // other models' voltage and current
constexpr std::size_t kUnitReadingWidth = 8;    // readings in front of a two-letter unit
constexpr std::size_t kWatthoursWidth = 11;
// A watt window is five bytes, so at most 99999 (kilowatts: times 1000) in magnitude.
constexpr double kLargestWatt = 99999.0 * 1000.0;
// Spans between two accepted replies: a poll, a pass, an hour, a day.
constexpr double kSpans[] = {0.1, 4.5, 3600.0, 86400.0};

void require(bool holds) {
  if (!holds) std::abort();
}

// A reading set from the reply must be a piece of it no wider than its window.
void require_inside(std::string_view rec, const std::optional<std::string>& reading,
                    std::size_t width) {
  if (!reading) return;
  require(reading->size() <= width);
  require(rec.find(*reading) != std::string_view::npos);
}

void check_parser(std::string_view rec, int model) {
  const bool accepted = km475::reply_accepted(rec, model);
  const bool complete = model == 1 ? rec.find("PF\n") != std::string_view::npos
                                   : rec.find("Hz") != std::string_view::npos;
  require(accepted == complete);

  const km475::ParsedReply reply = km475::parse_reply(rec, model);
  require(reply.error.empty() || reply.error == km475::texts::kModelSettingError ||
          reply.error == km475::texts::kDataReadingError);
  const std::size_t voltage_width = model == 1 ? kLetterReadingWidth : kLineReadingWidth;
  require_inside(rec, reply.VOLT, voltage_width);
  require_inside(rec, reply.CURR, voltage_width);
  require_inside(rec, reply.FUNC1, kUnitReadingWidth);
  require_inside(rec, reply.PF, kUnitReadingWidth);
  require_inside(rec, reply.VA, kUnitReadingWidth);
  require_inside(rec, reply.VAR, kUnitReadingWidth);
  require_inside(rec, reply.FREQ, kUnitReadingWidth);
  if (model == 1) require(!reply.VA && !reply.VAR && !reply.FREQ);
  if (reply.ok()) require(reply.FUNC1 && reply.PF);
}

void check_energy(std::string_view rec) {
  const std::optional<double> watt = km475::watt_reading(rec);
  require(watt.has_value() == (rec.find("WT\n") != std::string_view::npos));
  if (!watt) return;
  require(std::isfinite(*watt) && std::fabs(*watt) <= kLargestWatt);
  double watthours = 0.0;
  for (const double span : kSpans) {
    watthours += *watt * span / 3600.0;
    require(km475::format_watthours(watthours).size() == kWatthoursWidth);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kReceiveBufferSize) return 0;
  const std::string rec(reinterpret_cast<const char*>(data), size);
  for (const int model : kModels) check_parser(rec, model);
  check_energy(rec);
  return 0;
}

#include "run/reply_parser.h"

#include "core/globals.h"
#include "core/texts.h"
#include "readings/report_layout.h"
#include "text/text_ops.h"

namespace km475 {
namespace {

constexpr std::string_view kModel1Complete = "PF\n";
constexpr std::string_view kFrequencyToken = "Hz";
constexpr std::string_view kVoltToken = "V";
constexpr std::string_view kCurrToken = "A";
// A model-1 reading is the five bytes before its unit letter and the letter.
constexpr int kLetterBack = 5;
constexpr int kLetterWidth = static_cast<int>(report_layout::kVoltCurrWidth);
// A two-letter unit reading is the six bytes before the token and the token.
constexpr int kTokenBack = 6;
constexpr int kTokenWidth = static_cast<int>(report_layout::kUnitReadingWidth);
// The reading line of models 2 and 3 holds voltage and current at fixed distances before "Hz".
constexpr int kLineVoltBack = 26;
constexpr int kLineCurrBack = 20;
constexpr int kLineWidth = static_cast<int>(report_layout::kVoltCurrWidth);

// The readings that stand directly in front of a two-letter unit token, in the order they are
// cut, with the message a reply without the token gets.
struct UnitReading {
  std::optional<std::string> ParsedReply::*text;
  std::string_view token;
  std::string_view missing;
  bool all_models;  // false: models 2 and 3 only
};
constexpr UnitReading kUnitReadings[] = {
    {&ParsedReply::FUNC1, "WT", texts::kModelSettingError, true},
    {&ParsedReply::PF, "PF", texts::kModelSettingError, true},
    {&ParsedReply::VA, "VA", texts::kDataReadingError, false},
    {&ParsedReply::VAR, "VR", texts::kDataReadingError, false},
};

// The trimmed window that starts `back` bytes before the token at p.
std::string cut(std::string_view rec, int p, int back, int width) {
  return text::trim(text::window(rec, p - back, width));
}

// The reading in front of token, or nullopt when the reply lacks the token.
std::optional<std::string> cut_before(std::string_view rec, std::string_view token, int back,
                                      int width) {
  const int p = text::position(rec, token);
  if (p == 0) return std::nullopt;
  return cut(rec, p, back, width);
}

}  // namespace

bool reply_accepted(std::string_view rec, int model) {
  return text::position(rec, is_km481(model) ? kModel1Complete : kFrequencyToken) != 0;
}

ParsedReply parse_reply(std::string_view rec, int model) {
  ParsedReply reply;
  const int hz = text::position(rec, kFrequencyToken);
  if (is_km481(model)) {
    reply.VOLT = cut_before(rec, kVoltToken, kLetterBack, kLetterWidth);
    reply.CURR = cut_before(rec, kCurrToken, kLetterBack, kLetterWidth);
  } else {
    if (hz == 0) {
      reply.error = texts::kModelSettingError;
      return reply;
    }
    reply.VOLT = cut(rec, hz, kLineVoltBack, kLineWidth);
    reply.CURR = cut(rec, hz, kLineCurrBack, kLineWidth);
  }
  for (const auto& reading : kUnitReadings) {
    if (!reading.all_models && is_km481(model)) continue;
    reply.*reading.text = cut_before(rec, reading.token, kTokenBack, kTokenWidth);
    if (!(reply.*reading.text)) {
      reply.error = reading.missing;
      return reply;
    }
  }
  if (is_km481(model)) return reply;
  reply.FREQ = cut(rec, hz, kTokenBack, kTokenWidth);
  return reply;
}

}  // namespace km475

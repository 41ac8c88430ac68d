#include "run/reply_parser.h"

#include "app/texts.h"
#include "text/text_ops.h"

namespace km475 {
namespace {

constexpr std::string_view kModel1Complete = "PF\n";
constexpr std::string_view kFrequencyToken = "Hz";
constexpr std::string_view kVoltToken = "V";
constexpr std::string_view kCurrToken = "A";
constexpr std::string_view kWattToken = "WT";
constexpr std::string_view kPowerFactorToken = "PF";
constexpr std::string_view kVoltAmpereToken = "VA";
constexpr std::string_view kVarToken = "VR";

// A model-1 reading is the five bytes before its unit letter and the letter.
constexpr int kLetterBack = 5;
constexpr int kLetterWidth = 6;
// A two-letter unit reading is the six bytes before the token and the token.
constexpr int kTokenBack = 6;
constexpr int kTokenWidth = 8;
// The reading line of models 2 and 3 holds voltage and current at fixed distances before "Hz".
constexpr int kLineVoltBack = 26;
constexpr int kLineCurrBack = 20;
constexpr int kLineWidth = 6;

bool is_model1(int model) { return model == 1; }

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
  return text::position(rec, is_model1(model) ? kModel1Complete : kFrequencyToken) != 0;
}

ParsedReply parse_reply(std::string_view rec, int model) {
  ParsedReply reply;
  const int hz = text::position(rec, kFrequencyToken);
  if (is_model1(model)) {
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
  reply.FUNC1 = cut_before(rec, kWattToken, kTokenBack, kTokenWidth);
  if (!reply.FUNC1) {
    reply.error = texts::kModelSettingError;
    return reply;
  }
  reply.PF = cut_before(rec, kPowerFactorToken, kTokenBack, kTokenWidth);
  if (!reply.PF) {
    reply.error = texts::kModelSettingError;
    return reply;
  }
  if (is_model1(model)) return reply;
  reply.VA = cut_before(rec, kVoltAmpereToken, kTokenBack, kTokenWidth);
  if (!reply.VA) {
    reply.error = texts::kDataReadingError;
    return reply;
  }
  reply.VAR = cut_before(rec, kVarToken, kTokenBack, kTokenWidth);
  if (!reply.VAR) {
    reply.error = texts::kDataReadingError;
    return reply;
  }
  reply.FREQ = cut(rec, hz, kTokenBack, kTokenWidth);
  return reply;
}

}  // namespace km475

#pragma once
// The meter's reply as the measurement run reads it: when a reply counts as complete, and how
// its reading texts are cut out of it.
//
// Acceptance: model 1 once the reply holds "PF" directly followed by a line feed; the other
// models once it holds "Hz" (even before its line feed).
//
// Parsing (positions 1-based, p the first occurrence of the token in the whole reply; every
// window is trimmed; window rules of text/text_ops.h, so a start of 0 or below still cuts):
//   model 1   VOLT  "V"  from p-5, 6 bytes   absent: not set (the run keeps the earlier text)
//             CURR  "A"  from p-5, 6 bytes   absent: not set
//   others    VOLT  "Hz" from p-26, 6 bytes
//             CURR  "Hz" from p-20, 6 bytes
//   all       FUNC1 "WT" from p-6, 8 bytes   absent: kModelSettingError
//             PF    "PF" from p-6, 8 bytes   absent: kModelSettingError
//   others    VA    "VA" from p-6, 8 bytes   absent: kDataReadingError
//             VAR   "VR" from p-6, 8 bytes   absent: kDataReadingError
//             FREQ  "Hz" from p-6, 8 bytes
// Parsing stops at the first missing token: the texts cut before it are set, the rest are not,
// and error names the message. A reply of another model without "Hz" (never accepted) answers
// kModelSettingError with nothing set.
#include <optional>
#include <string>
#include <string_view>

namespace km475 {

// The reading texts the run shows and writes into the record lines, with their unit letters.
struct Readings {
  std::string VOLT, CURR, FUNC1, PF, VA, VAR, FREQ;
};

struct ParsedReply {
  // Each text this reply sets; nullopt where the reply sets nothing (the text keeps its value).
  std::optional<std::string> VOLT, CURR, FUNC1, PF, VA, VAR, FREQ;
  // Empty when the whole reply was read; otherwise the message text (core/texts.h).
  std::string_view error;
  bool ok() const { return error.empty(); }
};

bool reply_accepted(std::string_view rec, int model);
ParsedReply parse_reply(std::string_view rec, int model);

}  // namespace km475

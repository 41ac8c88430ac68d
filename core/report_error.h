#pragma once
// How a part of the program reports a fault to the user: the text becomes ERRSTR and is shown on
// the message line with the bell for three seconds or until a key.
#include <string>
#include <string_view>

#include "console/message_lines.h"
#include "core/context.h"
#include "core/globals.h"

namespace km475 {

inline void report_error(MessageLines& messages, Globals& g, std::string_view text) {
  g.ERRSTR = std::string(text);
  messages.DPTIM(g.ERRSTR);
}

inline void report_error(Context& ctx, std::string_view text) {
  report_error(ctx.messages, ctx.g, text);
}

}  // namespace km475

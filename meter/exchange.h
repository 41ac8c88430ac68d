#pragma once
// One question-and-answer exchange with the meter: sends SEROUT (trimmed) with a line feed, up to
// two attempts of 15 polls of 0.1 s, Esc cancels. Leaves the text of the last poll in REC.
#include "core/context.h"

namespace km475 {

inline constexpr int kNoAnswer = 0;
inline constexpr int kAnswered = 1;
inline constexpr int kCancelled = 2;

int RSIO(Context& ctx);

}  // namespace km475

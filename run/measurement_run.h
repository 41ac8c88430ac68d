#pragma once
// The measurement run: builds the meter command, opens the report when saving, polls the meter,
// shows and logs the readings until Esc, an error or the record total ends it.
#include "core/context.h"

namespace km475 {

void KM475232(Context& ctx);

}  // namespace km475

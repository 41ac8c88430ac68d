#pragma once
// Pure edits of a termios value for a host serial device; nothing here touches a descriptor.
//
// A UART's line settings become a termios in one step: raw 8-bit transfer (no input or output
// processing, no echo, no signals, reads return as soon as one byte is there), the receiver on
// (CREAD), the modem status lines ignored (CLOCAL), no flow control of any kind (no CRTSCTS,
// IXON, IXOFF or IXANY), then the speed and the frame (parity, data bits, stop bits). Parity is
// generated on output but not checked on input: a byte received with a parity error is passed on
// like any other, as the UART hands it to its receive routine.
#include <termios.h>

#include <optional>

#include "pc/serial_line.h"

namespace km475::termios_edit {

// The termios speed constant for a rate in baud; nullopt for a rate termios cannot express.
std::optional<speed_t> speed_constant(int baud);

// The rate in baud of a termios speed constant; 0 for one this module does not know.
int baud_of(speed_t speed);

// base turned into raw 8-bit transfer with CLOCAL and CREAD and no flow control, with the speed,
// parity, data bits and stop bits of settings. nullopt when settings cannot be expressed (a rate
// without a speed constant, data bits outside 5..8, stop bits other than 1 and 2, an unknown
// parity letter); base is then left to the caller unchanged.
std::optional<termios> with_line_settings(termios base, const LineSettings& settings);

// The line settings a termios describes (its output speed, parity, data and stop bits); used to
// learn what a device driver really took.
LineSettings line_settings_of(const termios& value);

// True when value is raw 8-bit transfer as with_line_settings makes it: no input, output or
// local processing, CLOCAL and CREAD on, no flow control, reads of at least one byte.
bool is_raw_without_flow_control(const termios& value);

}  // namespace km475::termios_edit

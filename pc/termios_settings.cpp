/*
 * Converts between a UART's line settings and a termios value by editing bits in memory.
 * with_line_settings translates speed, size, parity and stop bits one by one and goes on only when
 * all four translate; line_settings_of decodes the same bits back. The edit and the check in
 * is_raw_without_flow_control share the input and local processing masks, so a change to either
 * mask moves both.
 */
#include "pc/termios_settings.h"

#include <array>
#include <utility>

namespace km475::termios_edit {
namespace {

// The rates a UART divisor gives that termios has a constant for.
constexpr std::array<std::pair<int, speed_t>, 17> kSpeeds{{
    {50, B50},
    {75, B75},
    {110, B110},
    {134, B134},
    {150, B150},
    {200, B200},
    {300, B300},
    {600, B600},
    {1200, B1200},
    {1800, B1800},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
}};

// Input processing that raw transfer switches off: break and parity marking, stripping, CR/NL
// translation, case folding, software flow control.
constexpr tcflag_t kInputProcessing = IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR |
                                      IGNCR | ICRNL | IUCLC | IXON | IXANY | IXOFF | IMAXBEL |
                                      IUTF8;
// Local processing that raw transfer switches off: echo, line editing, signal characters.
constexpr tcflag_t kLocalProcessing =
    ISIG | ICANON | XCASE | ECHO | ECHOE | ECHOK | ECHONL | ECHOCTL | ECHOPRT | ECHOKE | IEXTEN;
// Control bits the frame and flow control are made of.
constexpr tcflag_t kFrameBits = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;

std::optional<tcflag_t> size_bits(int data_bits) {
  switch (data_bits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    case 8:
      return CS8;
    default:
      return std::nullopt;
  }
}

std::optional<tcflag_t> parity_bits(char parity) {
  switch (parity) {
    case 'N':
      return tcflag_t{0};
    case 'O':
      return tcflag_t{PARENB | PARODD};
    case 'E':
      return tcflag_t{PARENB};
    case 'M':
      return tcflag_t{PARENB | PARODD | CMSPAR};  // parity bit always 1
    case 'S':
      return tcflag_t{PARENB | CMSPAR};  // parity bit always 0
    default:
      return std::nullopt;
  }
}

std::optional<tcflag_t> stop_bits(int stop_bits) {
  switch (stop_bits) {
    case 1:
      return tcflag_t{0};
    case 2:
      return tcflag_t{CSTOPB};
    default:
      return std::nullopt;
  }
}

char parity_of(tcflag_t cflag) {
  // PARENB decides first: PARODD or CMSPAR set without it generates no parity, so such a value
  // reads as 'N'.
  if ((cflag & PARENB) == 0) return 'N';
  const bool odd = (cflag & PARODD) != 0;
  if ((cflag & CMSPAR) != 0) return odd ? 'M' : 'S';
  return odd ? 'O' : 'E';
}

int data_bits_of(tcflag_t cflag) {
  switch (cflag & CSIZE) {
    case CS5:
      return 5;
    case CS6:
      return 6;
    case CS7:
      return 7;
    // CSIZE is a two-bit field whose fourth value is CS8, so default takes nothing else.
    default:
      return 8;
  }
}

}  // namespace

std::optional<speed_t> speed_constant(int baud) {
  for (const auto& [rate, constant] : kSpeeds) {
    if (rate == baud) return constant;
  }
  return std::nullopt;
}

int baud_of(speed_t speed) {
  for (const auto& [rate, constant] : kSpeeds) {
    if (constant == speed) return rate;
  }
  return 0;
}

std::optional<termios> with_line_settings(termios base, const LineSettings& settings) {
  const auto speed = speed_constant(settings.baud);
  const auto size = size_bits(settings.data_bits);
  const auto parity = parity_bits(settings.parity);
  const auto stop = stop_bits(settings.stop_bits);
  // These test whether a value is present, not whether it is nonzero: 8N1 gives parity and stop
  // values of 0 and passes.
  if (!speed || !size || !parity || !stop) return std::nullopt;

  termios t = base;
  t.c_iflag &= ~kInputProcessing;
  t.c_oflag &= ~tcflag_t{OPOST};
  t.c_lflag &= ~kLocalProcessing;
  // The old frame has to go before the new one is OR-ed in: CS6 added to a leftover CS7 would read
  // as CS8.
  t.c_cflag &= ~kFrameBits;
  t.c_cflag |= CLOCAL | CREAD | *size | *parity | *stop;
  // With ICANON cleared, VMIN and VTIME govern reads: wait for one byte, no timer. A leftover VMIN
  // of 0 would let a read return without data.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, *speed);
  cfsetospeed(&t, *speed);
  return t;
}

LineSettings line_settings_of(const termios& value) {
  LineSettings s;
  // A speed outside kSpeeds gives baud 0, which with_line_settings refuses if the result is fed
  // back.
  s.baud = baud_of(cfgetospeed(&value));
  s.parity = parity_of(value.c_cflag);
  s.data_bits = data_bits_of(value.c_cflag);
  s.stop_bits = (value.c_cflag & CSTOPB) != 0 ? 2 : 1;
  return s;
}

// Speed, parity, size and stop bits are not looked at, so 7E2 passes as well as 8N1; CRTSCTS is
// therefore tested alone and not through kFrameBits.
bool is_raw_without_flow_control(const termios& value) {
  return (value.c_iflag & kInputProcessing) == 0 && (value.c_oflag & OPOST) == 0 &&
         (value.c_lflag & kLocalProcessing) == 0 && (value.c_cflag & CRTSCTS) == 0 &&
         (value.c_cflag & CLOCAL) != 0 && (value.c_cflag & CREAD) != 0 && value.c_cc[VMIN] == 1 &&
         value.c_cc[VTIME] == 0;
}

}  // namespace km475::termios_edit

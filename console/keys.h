#pragma once
// Key codes the program compares. Printable keys give their character code.
namespace km475::key {

inline constexpr int kNone = -1;  // a read that timed out; no key has this code
inline constexpr int kNul = 0;    // Ctrl-Space, Ctrl-@
inline constexpr int kHome = 1;
inline constexpr int kPgDn = 3;
inline constexpr int kRight = 4;
inline constexpr int kUp = 5;
inline constexpr int kEnd = 6;
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kPgUp = 18;
inline constexpr int kLeft = 19;
inline constexpr int kIns = 22;
inline constexpr int kCtrlW = 23;  // Ctrl-End gives the same code
inline constexpr int kCtrlEnd = 23;
inline constexpr int kDown = 24;
inline constexpr int kCtrlY = 25;  // blanks the rest of an edit field
inline constexpr int kEsc = 27;
inline constexpr int kCtrlHome = 29;
inline constexpr int kDel = 7;
inline constexpr int kShiftTab = 271;
inline constexpr int kF1 = 28;

}  // namespace km475::key

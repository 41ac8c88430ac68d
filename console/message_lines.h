#pragma once
// The two message routines every error of the program goes through.
//   DPTIM     bell, the text on the message line (row 24, red on white) for three seconds or
//             until a key, which is swallowed; then the line is cleared.
//   STATUSDP  bell, the text on the status line (row 23, black on white), waits for one key;
//             answers the key's character (code 32..126) or the character with code 0.
// The shown line is 5 blanks, the text, 74 - length blanks: columns 0 to 78, never past 79.
#include <string>
#include <string_view>

#include "console/keyboard.h"
#include "console/screen.h"

namespace km475 {

class MessageLines {
 public:
  MessageLines(Screen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {}

  void DPTIM(std::string_view text);
  std::string STATUSDP(std::string_view text);

 private:
  Screen& screen_;
  Keyboard& keyboard_;
};

}  // namespace km475

/*
 * Runs a menu for a single choice: add_item draws and collects the prompts, then choose moves a
 * highlight over them until a key decides, and empties the list. Items therefore have to be added
 * again before the next choose, while the wrap setting stays. Item numbers count from 1, which
 * leaves 0 to mean Esc, an empty menu or no matching letter.
 */
#include "console/menu.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "console/form_layout.h"
#include "console/keys.h"

namespace km475 {
namespace {

constexpr int kFirstCharacterCode = 32;
constexpr int kLastCharacterCode = 255;

// std::toupper is undefined for negative values other than EOF, which a plain char above 127 can
// be, hence the cast.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

Menu::Menu(Screen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {}

void Menu::set_wrap(bool on) { wrap_ = on; }

void Menu::add_item(int row, int col, std::string prompt) {
  items_.push_back(Item{row, col, std::move(prompt)});
  draw(items_.back(), Colour::kNormal);
}

void Menu::draw(const Item& item, Colour colour) {
  screen_.write(item.row, item.col, item.prompt, colour);
}

int Menu::match_first_letter(int code) const {
  // Without this test the cast below would cut larger codes down to a byte: key::kShiftTab, 271,
  // would become 15.
  if (code < kFirstCharacterCode || code > kLastCharacterCode) return 0;
  const char wanted = upper(static_cast<char>(code));
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::string& prompt = items_[i].prompt;
    const auto first = prompt.find_first_not_of(' ');
    // An empty or all-blank prompt never matches, and of several prompts with the same letter the
    // first wins.
    if (first != std::string::npos && upper(prompt[first]) == wanted)
      return static_cast<int>(i) + 1;
  }
  return 0;
}

int Menu::choose(int start_item) {
  if (items_.empty()) return 0;
  const int count = static_cast<int>(items_.size());
  // Brings the start into range: with 3 items, 7 becomes 3, and 0 or less becomes 1.
  int current = start_item >= 1 ? std::min(start_item, count) : 1;
  auto item = [this](int number) -> const Item& {
    return items_[static_cast<std::size_t>(number - 1)];
  };

  const bool cursor_was_visible = screen_.cursor_visible();
  screen_.set_cursor_visible(false);
  draw(item(current), Colour::kHighlight);

  int chosen = -1;  // -1 while choosing; 0 after Esc
  while (chosen < 0) {
    const int code = keyboard_.wait_key();
    int next = current;
    switch (code) {
      case key::kUp:
      case key::kLeft:
        next = current > 1 ? current - 1 : (wrap_ ? count : 1);
        break;
      case key::kDown:
      case key::kRight:
        next = current < count ? current + 1 : (wrap_ ? 1 : count);
        break;
      case key::kHome:
        next = 1;
        break;
      case key::kEnd:
        next = count;
        break;
      case key::kEnter:
      case key::kPgUp:
      case key::kPgDn:
        chosen = current;
        break;
      case key::kEsc:
        // A stop request also ends the loop here, because key reads then answer Esc.
        chosen = 0;
        break;
      default:
        // A letter moves and chooses in one press; setting next as well lets the highlight reach
        // the item before the loop ends. Other keys give 0 and are ignored.
        if (const int match = match_first_letter(code); match > 0) {
          next = match;
          chosen = match;
        }
        break;
    }
    if (next != current) {
      draw(item(current), Colour::kNormal);
      draw(item(next), Colour::kHighlight);
      current = next;
    }
  }

  items_.clear();  // the next pass builds its own list
  // Restores the earlier state, so a cursor hidden before the menu stays hidden.
  screen_.set_cursor_visible(cursor_was_visible);
  screen_.move_cursor(form_layout::kRestRow, form_layout::kRestCol);
  return chosen;
}

}  // namespace km475

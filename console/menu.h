#pragma once
// A menu of prompts on the text screen.
//
// add_item() writes the prompt at once in the normal colours and appends it to the list; items
// are numbered from 1 in the order they were added. choose() highlights the start item, moves the
// highlight with the keys and answers the chosen item's number, or 0 after Esc. choose() takes the
// list over: the next pass of the caller starts with an empty list.
//
// Keys while choosing: Up and Left go to the previous item, Down and Right to the next (from the
// ends to the other end when wrap is on, otherwise they stop); Home and End go to the first and
// last item; Enter, PgUp and PgDn choose the current item; Esc chooses nothing; any other key is
// compared, upper-cased, with the first non-blank character of each prompt in item order and the
// first match is chosen at once. The cursor is hidden while choosing and put back as it was on
// leaving, at row 23, column 0; the chosen prompt stays highlighted.
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"

namespace km475 {

class Menu {
 public:
  Menu(Screen& screen, Keyboard& keyboard);

  // Moving past either end goes round to the other end when on (the default is off).
  void set_wrap(bool on);
  // Writes the prompt at (row, col) in the normal colours and appends the item.
  void add_item(int row, int col, std::string prompt);
  // Runs the menu from start_item (below 1: item 1; above the count: the last item). Answers the
  // chosen item's number, 0 after Esc or when the list is empty.
  int choose(int start_item);

 private:
  struct Item {
    int row;
    int col;
    std::string prompt;
  };

  void draw(const Item& item, Colour colour);
  // The first item (1-based) whose prompt starts with key's letter, 0 when none does.
  int match_first_letter(int code) const;

  Screen& screen_;
  Keyboard& keyboard_;
  bool wrap_ = false;
  std::vector<Item> items_;
};

}  // namespace km475

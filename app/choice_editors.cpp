/*
 * Lets the user change one setting of Globals by stepping through a table of labels. Each row of
 * kChoices holds what differs between the settings: the place, the number of labels and how to
 * read, store and name the setting. run_choice_editor is the one loop that serves every row. A
 * pass draws the label, stores its index, then waits in KSCROLL for the key that moves the index
 * or ends the loop with -1.
 */
#include "app/choice_editors.h"

#include <array>
#include <string>

#include "console/keys.h"
#include "core/screen_layout.h"
#include "text/text_ops.h"

namespace km475 {
namespace {

// The tables are read with 1-based indexes: index 1 is element 0. An index of 0 would wrap to a
// huge subscript, so callers have to pass 1 or more.
template <typename Table>
auto at(const Table& table, int index) {
  return table[static_cast<std::size_t>(index - 1)];
}

std::string baud_label(int index) {
  return text::right_aligned(at(BD, index), layout::kBaudRateWidth);
}

struct ChoiceTable {
  layout::Place place;
  int count;
  bool model_index;  // steps MODELP rather than MM
  int (*current)(const Globals&);
  void (*select)(Globals&, int index);
  std::string (*label)(const Globals&, int index);
};

// In the order of Choice.
const std::array<ChoiceTable, 6> kChoices = {{
    {layout::kFileSave, static_cast<int>(SAVES.size()), false,
     [](const Globals& g) { return g.SAVEF; }, [](Globals& g, int i) { g.SAVEF = i; },
     [](const Globals&, int i) { return std::string(at(SAVES, i)); }},
    {layout::kModel, kOfferedModels, true, [](const Globals& g) { return g.MODEL; },
     [](Globals& g, int i) { g.MODEL = i; },
     [](const Globals&, int i) { return std::string(at(KM, i)); }},
    {layout::kBaudRate, static_cast<int>(BD.size()), false, [](const Globals& g) { return g.MBD; },
     [](Globals& g, int i) {
       // MBD and BAUD have to change together: index 3 also puts 9600 into BAUD.
       g.MBD = i;
       g.BAUD = at(BD, i);
     },
     [](const Globals&, int i) { return baud_label(i); }},
    {layout::kVoltRange, static_cast<int>(VRSEL[0].size()), false,
     [](const Globals& g) { return g.VR; }, [](Globals& g, int i) { g.VR = i; },
     [](const Globals& g, int i) { return std::string(at(at(VRSEL, g.MODEL), i)); }},
    {layout::kCurrRange, static_cast<int>(ARSEL[0].size()), false,
     [](const Globals& g) { return g.AR; }, [](Globals& g, int i) { g.AR = i; },
     [](const Globals& g, int i) { return std::string(at(at(ARSEL, g.MODEL), i)); }},
    {layout::kFunction, static_cast<int>(FUNCSEL.size()), false,
     [](const Globals& g) { return g.SF; }, [](Globals& g, int i) { g.SF = i; },
     [](const Globals&, int i) { return std::string(at(FUNCSEL, i)); }},
}};

}  // namespace

void KSCROLL(Keyboard& keyboard, EditorState& state, int count, int& index) {
  state.LK = keyboard.wait_key();
  switch (state.LK) {
    case key::kEnter:
    case key::kEsc:
      index = -1;
      break;
    case key::kUp:
      index = index == 1 ? count : index - 1;
      break;
    case key::kDown:
      index = index == count ? 1 : index + 1;
      break;
    default:
      index = index == count ? count : index + 1;
      break;
  }
}

void run_choice_editor(Context& ctx, EditorState& state, Choice choice) {
  const ChoiceTable& table = kChoices[static_cast<std::size_t>(choice)];
  // A reference, so that the step made by KSCROLL lands in the state and the next pass draws it.
  int& index = table.model_index ? state.MODELP : state.MM;
  ctx.screen.set_cursor_visible(false);
  index = table.current(ctx.g);
  do {
    layout::write_at(ctx.screen, table.place, table.label(ctx.g, index), Colour::kHighlight);
    // Stored before the wait, so nothing is left to save when Enter or Esc arrives. The -1 they
    // give ends the loop before it could reach select or label.
    table.select(ctx.g, index);
    KSCROLL(ctx.keyboard, state, table.count, index);
  } while (index > 0);
  ctx.screen.set_cursor_visible(true);
}

}  // namespace km475

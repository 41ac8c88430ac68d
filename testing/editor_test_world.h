#pragma once
// Test support for the editors: a world without a meter, one edit field, keys pressed one second
// apart, and a watch on the message and status lines that records every text shown there; and
// a table check for the index steppers (KSCROLL, KCONTROL).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/editor_state.h"
#include "app/editors.h"
#include "console/edit_field.h"
#include "testing/virtual_world.h"

namespace km475::testing {

class EditorTestWorld {
 public:
  EditorTestWorld() { watch(kWatchStep); }

  // Presses the keys one second apart, from one second after the last scripted key.
  void press_each(const std::vector<int>& codes) {
    for (const int code : codes) world_.keys().press_after(kKeyGap, code);
  }
  void run(int item) { run_editor(world_.ctx(), field_, item); }

  VirtualWorld& world() { return world_; }
  Globals& g() { return world_.g(); }
  EditField& field() { return field_; }
  // The texts shown on the message line (row 24) and the status line (row 23), in order.
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  static constexpr double kKeyGap = 1.0;
  static constexpr double kWatchStep = 0.1;
  static constexpr double kWatchUntil = 200.0;
  static constexpr int kMessageRow = 24;
  static constexpr int kStatusRow = 23;
  static constexpr int kTextCol = 5;
  static constexpr int kTextWidth = 74;

  std::string line_text(int row) {
    const std::string text = world_.screen().text_at(row, kTextCol, kTextWidth);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  void look(int row, std::string& last) {
    const std::string now = line_text(row);
    if (!now.empty() && now != last) messages_.push_back(now);
    last = now;
  }
  void watch(double at) {
    world_.time().schedule(at, [this, at] {
      look(kMessageRow, last_message_);
      look(kStatusRow, last_status_);
      if (at < kWatchUntil) watch(at + kWatchStep);
    });
  }

  VirtualWorld world_{VirtualWorld::Options{.meter = std::nullopt}};
  EditField field_{world_.screen(), world_.keys()};
  std::vector<std::string> messages_;
  std::string last_message_;
  std::string last_status_;
};

// One key given to an index stepper: the item count, the index before and the index after.
struct IndexStep {
  int key_code;
  int count;
  int from;
  int to;
};

// Runs each step in a new world: the key is pressed, step_index(world, state, count, index)
// steps the index; then the index must be the one expected and state.LK the key.
template <typename StepIndex>
void expect_index_steps(std::initializer_list<IndexStep> steps, StepIndex step_index) {
  for (const IndexStep& step : steps) {
    EditorTestWorld t;
    EditorState state;
    t.press_each({step.key_code});
    int index = step.from;
    step_index(t, state, step.count, index);
    EXPECT_EQ(index, step.to) << "key " << step.key_code << " from " << step.from;
    EXPECT_EQ(state.LK, step.key_code) << "key " << step.key_code << " from " << step.from;
  }
}

}  // namespace km475::testing

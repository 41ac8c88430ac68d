#pragma once
// The choice editors: each steps a setting through its table of labels with the arrow keys,
// writing the label beside its prompt in the highlight colours and the setting at every step, so
// that Enter and Esc both keep what is shown.
#include "app/editor_state.h"
#include "console/keyboard.h"
#include "core/context.h"

namespace km475 {

enum class Choice { kFileSave, kModel, kBaudRate, kVoltRange, kCurrRange, kFunction };

// Waits for a key (into state.LK) and steps index through 1..count: Up and Down go round, any
// other key but Enter and Esc steps forward and stops at count; Enter and Esc set it to -1.
void KSCROLL(Keyboard& keyboard, EditorState& state, int count, int& index);

void run_choice_editor(Context& ctx, EditorState& state, Choice choice);

}  // namespace km475

#pragma once
// The field editors: each opens an edit field on its value and, when the field is left with
// Enter or Esc, checks the value; a rejected value is reported and the field opened again until
// a value passes. Other leave keys (PgUp, PgDn, Ctrl-W, a filled field) store the value and
// reopen the field without a check.
//
// A stop request ends an editor at once: a value that passes is kept as after Esc; one that does
// not leaves the setting as it was when the editor started.
#include "app/editor_state.h"
#include "console/edit_field.h"
#include "console/keyboard.h"
#include "core/context.h"

namespace km475 {

// Steps index by the key that ended the last edit field (into state.LK): Esc sets -1; Up steps
// back and stops at 1; Down steps forward and stops at count; Enter steps forward and gives 0
// from count; any other key steps forward and stops at count.
void KCONTROL(const Keyboard& keyboard, EditorState& state, int count, int& index);

void edit_file_name(Context& ctx, EditField& field, EditorState& state);     // item 4
void edit_interval(Context& ctx, EditField& field, EditorState& state);      // item 5
void edit_record_count(Context& ctx, EditField& field, EditorState& state);  // item 6
void edit_port(Context& ctx, EditField& field, EditorState& state);          // item 8

}  // namespace km475

/*
 * Sends a menu item number to the editor of that setting: items with a table of labels go to
 * run_choice_editor with their Choice, the others to an edit function that works in the EditField.
 * Each call starts with a fresh EditorState, so working values don't carry over from one run to
 * the next, while a changed setting lives on in ctx.g.
 */
#include "app/editors.h"

#include "app/choice_editors.h"
#include "app/editor_state.h"
#include "app/field_editors.h"
#include "app/main_screen.h"

namespace km475 {

void run_editor(Context& ctx, EditField& field, int menu_item) {
  EditorState state;
  switch (menu_item) {
    case item::kFileSave:
      run_choice_editor(ctx, state, Choice::kFileSave);
      break;
    case item::kFileName:
      edit_file_name(ctx, field, state);
      break;
    case item::kInterval:
      edit_interval(ctx, field, state);
      break;
    case item::kRecordCount:
      edit_record_count(ctx, field, state);
      break;
    case item::kModel:
      run_choice_editor(ctx, state, Choice::kModel);
      break;
    case item::kPort:
      edit_port(ctx, field, state);
      break;
    case item::kBaudRate:
      run_choice_editor(ctx, state, Choice::kBaudRate);
      break;
    case item::kVoltRange:
      run_choice_editor(ctx, state, Choice::kVoltRange);
      break;
    case item::kCurrRange:
      run_choice_editor(ctx, state, Choice::kCurrRange);
      break;
    case item::kFunction:
      run_choice_editor(ctx, state, Choice::kFunction);
      break;
    default:
      break;  // RUN and EXIT have no editor
  }
}

}  // namespace km475

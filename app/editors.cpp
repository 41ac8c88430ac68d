#include "app/editors.h"

#include "app/choice_editors.h"
#include "app/editor_state.h"
#include "app/field_editors.h"

namespace km475 {
namespace {

// The menu items that have an editor.
constexpr int kFileSaveItem = 3;
constexpr int kFileNameItem = 4;
constexpr int kIntervalItem = 5;
constexpr int kRecordCountItem = 6;
constexpr int kModelItem = 7;
constexpr int kPortItem = 8;
constexpr int kBaudRateItem = 9;
constexpr int kVoltRangeItem = 10;
constexpr int kCurrRangeItem = 11;
constexpr int kFunctionItem = 12;

}  // namespace

void run_editor(Context& ctx, EditField& field, int item) {
  EditorState state;
  switch (item) {
    case kFileSaveItem:
      run_choice_editor(ctx, state, Choice::kFileSave);
      break;
    case kFileNameItem:
      edit_file_name(ctx, field, state);
      break;
    case kIntervalItem:
      edit_interval(ctx, field, state);
      break;
    case kRecordCountItem:
      edit_record_count(ctx, field, state);
      break;
    case kModelItem:
      run_choice_editor(ctx, state, Choice::kModel);
      break;
    case kPortItem:
      edit_port(ctx, field, state);
      break;
    case kBaudRateItem:
      run_choice_editor(ctx, state, Choice::kBaudRate);
      break;
    case kVoltRangeItem:
      run_choice_editor(ctx, state, Choice::kVoltRange);
      break;
    case kCurrRangeItem:
      run_choice_editor(ctx, state, Choice::kCurrRange);
      break;
    case kFunctionItem:
      run_choice_editor(ctx, state, Choice::kFunction);
      break;
    default:
      break;  // RUN and EXIT have no editor
  }
}

}  // namespace km475

#pragma once
// Screen places shared by the menu and the edit field.
namespace km475::form_layout {

// Where the cursor rests after a menu choice or an edit field: the start of the status row.
inline constexpr int kRestRow = 23;
inline constexpr int kRestCol = 0;

// The insert-mode indicator: "Ins" in insert mode, three blanks in overwrite mode.
inline constexpr int kInsertIndicatorRow = 0;
inline constexpr int kInsertIndicatorCol = 60;

}  // namespace km475::form_layout

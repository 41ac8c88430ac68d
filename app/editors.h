#pragma once
// The setting editors behind menu items 3 to 12: choice editors step through label tables,
// field editors open an edit field and check the value until it passes.
#include "console/edit_field.h"
#include "core/context.h"

namespace km475 {

// Runs the editor of menu item `item` (3..12) on ctx.g.
void run_editor(Context& ctx, EditField& field, int item);

}  // namespace km475

#pragma once
// The quantities a plot can show, by the names of --what, and the reading column behind each.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "readings/reading_value.h"

namespace km475 {

struct Quantity {
  std::string_view name;        // as --what names it: W, WH, V, A, PF, VA, VAR, HZ
  Column column;                // the report's reading behind it
  std::string_view axis_title;  // the value axis' title, with the SI unit
};

// Every quantity, in the order the names are listed.
std::span<const Quantity> all_quantities();
// The quantity a name stands for, in any case; nothing for an unknown name.
const Quantity* find_quantity(std::string_view name);

// The quantities of a comma-separated list ("W,WH"), in its order; on an unknown, empty or
// repeated name the reason goes to `error` and nothing is returned.
std::optional<std::vector<Quantity>> parse_quantities(std::string_view list, std::string& error);

// "W, WH, V, A, PF, VA, VAR, HZ" for messages and help.
std::string quantity_names();

}  // namespace km475

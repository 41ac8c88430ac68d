/*
 * Turns the quantity names a user types into reading columns and axis titles through one constant
 * table. A list is cut at its commas, each piece is looked up without regard to case, and the
 * matching entries are copied out in the order given. The first piece that fails ends the parse
 * with a message instead of a partial result.
 */
#include "plot/quantities.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace km475 {
namespace {

// Names here must be upper case, since same_name folds only the text compared with them. The
// pointers and the span handed out refer to this table, which lives as long as the program.
constexpr std::array<Quantity, 8> kQuantities{{
    {"W", Column::kWatt, "Power (W)"},
    {"WH", Column::kEnergy, "Energy (Wh)"},
    {"V", Column::kVolt, "Voltage (V)"},
    {"A", Column::kCurr, "Current (A)"},
    {"PF", Column::kPf, "Power factor"},
    {"VA", Column::kVa, "Apparent power (VA)"},
    {"VAR", Column::kVar, "Reactive power (var)"},
    {"HZ", Column::kFreq, "Frequency (Hz)"},
}};

bool same_name(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of `b` as `a` has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == static_cast<unsigned char>(y);
         });
}

}  // namespace

std::span<const Quantity> all_quantities() { return kQuantities; }

const Quantity* find_quantity(std::string_view name) {
  for (const Quantity& q : kQuantities) {
    if (same_name(name, q.name)) return &q;
  }
  return nullptr;
}

std::optional<std::vector<Quantity>> parse_quantities(std::string_view list, std::string& error) {
  std::vector<Quantity> chosen;
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = list.find(',', from);
    // For the last name `comma` is npos, and substr cuts the oversized count at the end of the
    // list. After "W," `from` is 2, the list's size, which substr still accepts, giving an empty
    // name that is refused below.
    const std::string_view name = list.substr(from, comma - from);
    const Quantity* q = find_quantity(name);
    if (q == nullptr) {
      error = name.empty() ? "an empty name in \"" + std::string(list) + "\""
                           : "unknown quantity \"" + std::string(name) + "\"";
      error += " (known: " + quantity_names() + ")";
      return std::nullopt;
    }
    // Comparing columns rather than the typed text catches "W,w" as a repeat.
    if (std::any_of(chosen.begin(), chosen.end(),
                    [&](const Quantity& c) { return c.column == q->column; })) {
      error = std::string(q->name) + " is named twice";
      return std::nullopt;
    }
    chosen.push_back(*q);
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return chosen;
}

std::string quantity_names() {
  std::string names;
  for (const Quantity& q : kQuantities) {
    if (!names.empty()) names += ", ";
    names += q.name;
  }
  return names;
}

}  // namespace km475

/*
 * Maps meter models to their names and back by searching one small table, so both directions agree
 * on the spelling.
 */
#include "sim/meter_model.h"

#include <array>
#include <cctype>
#include <utility>

namespace km475::sim {

namespace {

// A new model needs an entry here and a larger array size; without an entry model_name() gives
// empty text for it.
constexpr std::array<std::pair<MeterModel, std::string_view>, 3> kNames = {{
    {MeterModel::kKM481, "KM481"},
    {MeterModel::kKM483, "KM483"},
    {MeterModel::kKM487, "KM487"},
}};

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::toupper is undefined for most negative values, which a plain char may hold, hence the
    // casts.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string_view model_name(MeterModel model) {
  for (const auto& [each, name] : kNames) {
    if (each == model) return name;
  }
  return {};
}

std::optional<MeterModel> parse_model(std::string_view name) {
  for (const auto& [each, known] : kNames) {
    if (same_ignoring_case(name, known)) return each;
  }
  return std::nullopt;
}

}  // namespace km475::sim

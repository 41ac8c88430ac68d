#pragma once
// The meter models the simulated meter can play, and their names as the program shows them.
#include <optional>
#include <string_view>

namespace km475::sim {

enum class MeterModel { kKM481, kKM483, kKM487 };

// "KM481", "KM483" or "KM487".
std::string_view model_name(MeterModel model);
// The model named by "KM481", "KM483" or "KM487" (case-insensitive); nothing for any other text.
std::optional<MeterModel> parse_model(std::string_view name);

}  // namespace km475::sim

/*
 * Joins the command texts from the settings, with the separator after each part. Ranging comes
 * first, then the function where the model has one, then the queries.
 */
#include "run/command_builder.h"

#include "text/text_ops.h"

namespace km475 {
namespace {

constexpr int kAutoRange = 4;
constexpr std::string_view kAutoRanging = "R0";
constexpr std::string_view kFixedRanging = "R1";
constexpr std::string_view kVoltRange = "V";
constexpr std::string_view kCurrRange = "A";
constexpr std::string_view kFunction = "F";
constexpr std::string_view kWattQuery = "?W";
// The extra queries of models 2 and 3; their inner separators are always ";".
constexpr std::string_view kModelQueries = "?W;?VA;?VR;?P";
constexpr std::string_view kStatusQuery = "?S";
constexpr std::string_view kClosing = "LOC";

}  // namespace

std::string build_command(const Globals& g) {
  const std::string s(separator(g));
  std::string command;
  // One automatic range is enough to make both automatic: with VR 4 and AR 2 the command starts
  // with R0 and the 2 is not sent.
  if (g.VR == kAutoRange || g.AR == kAutoRange) {
    command = std::string(kAutoRanging) + s;
  } else {
    command = std::string(kFixedRanging) + s + std::string(kVoltRange) + std::to_string(g.VR) + s +
              std::string(kCurrRange) + std::to_string(g.AR) + s;
  }
  if (is_km481(g.MODEL)) {
    command += std::string(kWattQuery) + s;
  } else {
    command += std::string(kFunction) + std::to_string(g.SF) + s + std::string(kModelQueries) + s;
  }
  command += std::string(kStatusQuery) + s;
  // A blank separator would otherwise leave a blank at the end; a ";" there is kept.
  return text::trim(command);
}

std::string closing_command(const Globals& g) {
  return std::string(kClosing) + std::string(separator(g));
}

}  // namespace km475

// Writes the seed corpus of the reply fuzz target: what the simulated meter really answers to
// the commands the program sends, for every model, function and range setting, at light and
// kilowatt loads, and with the line faults the meter can be told to make.
//
// Usage: make_corpus DIRECTORY   (one file per reply, named after what produced it)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "core/globals.h"
#include "run/command_builder.h"
#include "sim/simulated_meter.h"

namespace {

using km475::sim::MeterFaults;
using km475::sim::MeterModel;
using km475::sim::MeterOptions;
using km475::sim::SimulatedMeter;

constexpr double kAskedAt = 12.5;  // seconds into the meter's load pattern
// A heavy load: kilowatt readings on the KM487, overload texts on the smaller models.
constexpr double kHeavyVolts = 400.0;
constexpr double kHeavyAmps = 40.0;
constexpr double kLightVolts = 110.0;
constexpr double kLightAmps = 2.5;

struct Ranges {
  int volt;
  int curr;
};
constexpr Ranges kRanges[] = {{4, 4}, {1, 1}, {2, 2}, {3, 3}, {1, 3}, {3, 1}};

struct Variant {
  const char* name;
  MeterFaults faults;
  double volts;
  double amps;
};

std::vector<Variant> variants() {
  std::vector<Variant> list;
  list.push_back({"plain", {}, kLightVolts, kLightAmps});
  list.push_back({"heavy", {}, kHeavyVolts, kHeavyAmps});
  MeterFaults cr;
  cr.carriage_return = true;
  list.push_back({"cr", cr, kLightVolts, kLightAmps});
  MeterFaults cut;
  cut.cut_short = 4;
  list.push_back({"cut", cut, kLightVolts, kLightAmps});
  for (const char* token : {"WT", "PF", "VA", "VR"}) {
    MeterFaults missing;
    missing.missing_token = token;
    list.push_back({token, missing, kLightVolts, kLightAmps});
  }
  return list;
}

// The bytes one fresh meter answers to one command line.
std::string answer(MeterModel model, const Variant& variant, const std::string& command) {
  MeterOptions options;
  options.model = model;
  options.faults = variant.faults;
  options.load.volts = variant.volts;
  options.load.amps = variant.amps;
  SimulatedMeter meter(options);
  std::string reply;
  for (const char c : command + "\n") {
    for (const auto& timed :
         meter.hear(static_cast<std::uint8_t>(c), meter.line_settings(), kAskedAt)) {
      reply.push_back(static_cast<char>(timed.byte));
    }
  }
  return reply;
}

std::string file_name(const std::string& model, const std::string& command, const char* variant) {
  std::string name = model + "_";
  for (const char c : command) name += (c == '?' || c == ';') ? '-' : c;
  return name + "_" + variant;
}

bool write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_corpus DIRECTORY\n";
    return 2;
  }
  const std::string dir = argv[1];
  struct Model {
    MeterModel meter;
    int setting;  // MODEL
  };
  const Model models[] = {{MeterModel::kKM481, km475::kModelKm481},
                          {MeterModel::kKM483, km475::kModelKm483},
                          {MeterModel::kKM487, km475::kModelKm487}};
  std::set<std::string> seen;  // identical replies are written once
  for (const auto& [model, setting] : models) {
    const std::string model_name(km475::sim::model_name(model));
    std::vector<std::string> commands = {"?S", "R1;V1;?S"};
    for (const Ranges& ranges : kRanges) {
      for (int function = 1; function <= (km475::is_km481(setting) ? 1 : 4); ++function) {
        km475::Globals g;
        g.MODEL = setting;
        g.VR = ranges.volt;
        g.AR = ranges.curr;
        g.SF = function;
        commands.push_back(km475::build_command(g));
      }
    }
    for (const std::string& command : commands) {
      for (const Variant& variant : variants()) {
        const std::string reply = answer(model, variant, command);
        if (reply.empty() || !seen.insert(reply).second) continue;
        if (!write(dir + "/" + file_name(model_name, command, variant.name), reply)) {
          std::cerr << "make_corpus: cannot write in " << dir << "\n";
          return 1;
        }
      }
    }
  }
  std::cout << seen.size() << " replies written to " << dir << "\n";
  return 0;
}

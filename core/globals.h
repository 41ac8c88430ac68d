#pragma once
// The program's settings, shared texts and lookup tables: one record, created with the built-in
// defaults at every start and kept only in memory. Every part reads and writes the fields by
// name. Table indices are 1-based as the settings hold them; the *_label helpers do the lookup.
#include <array>
#include <string>
#include <string_view>

namespace km475 {

inline constexpr std::array<std::string_view, 4> KM = {"KM481", "KM483", "KM487", "KM489"};
inline constexpr std::array<int, 3> BD = {1200, 2400, 9600};
inline constexpr std::array<std::string_view, 2> SAVES = {"No ", "Yes"};
inline constexpr std::array<std::string_view, 4> FUNCSEL = {"WATT", "PF  ", "VA  ", "VAR "};
inline constexpr std::array<std::array<std::string_view, 4>, 4> VRSEL = {{
    {"150V", "300V", "500V", "AUTO"},
    {" 30V", "300V", "500V", "AUTO"},
    {"150V", "300V", "500V", "AUTO"},
    {"150V", "300V", "500V", "AUTO"},
}};
inline constexpr std::array<std::array<std::string_view, 4>, 4> ARSEL = {{
    {"0.2A", " 2A ", " 20A", "AUTO"},
    {"0.2A", " 2A ", " 20A", "AUTO"},
    {"0.5A", " 5A ", " 50A", "AUTO"},
    {"0.6A", " 6A ", " 60A", "AUTO"},
}};
// Command separators; the separator in use is TPP[TBE].
inline constexpr std::array<std::string_view, 3> TPP = {" ", ";", ""};

// Values of MODEL, indices into KM. The KM481 answers in letter units and measures neither VA,
// VAR nor frequency; it has no FUNCTION setting. KM489 is in the tables but never offered.
inline constexpr int kModelKm481 = 1;
inline constexpr int kModelKm483 = 2;
inline constexpr int kModelKm487 = 3;
inline constexpr int kOfferedModels = kModelKm487;
inline constexpr bool is_km481(int model) { return model == kModelKm481; }

// Values of SAVEF, indices into SAVES.
inline constexpr int kSavingOff = 1;
inline constexpr int kSavingOn = 2;

struct Globals {
  // Settings.
  int MODEL = kModelKm481;
  int SAVEF = kSavingOff;
  std::string FNAME = "NONAME      ";
  int TCNT_VAL = 1;  // records after which a saving run stops
  std::string ITVAL_STR = "00/00/01";
  int ITVAL_VAL = 1;  // seconds, matches ITVAL_STR
  int COM = 1;
  int BAUD = 2400;  // always BD[MBD]
  int MBD = 2;
  int SF = 1;   // function, index into FUNCSEL
  int VR = 4;   // voltage range, 4 = AUTO
  int AR = 4;   // current range, 4 = AUTO
  int TBE = 2;  // separator index; nothing changes it

  // Shared texts.
  std::string REC = std::string(50, ' ');     // reply text last copied from the driver
  std::string SEROUT = std::string(50, ' ');  // command to send, without its line feed
  std::string ERRSTR;                         // text last handed to the message line
};

// True when a run writes the report file.
inline bool saving_on(const Globals& g) { return g.SAVEF == kSavingOn; }

inline std::string_view model_label(const Globals& g) {
  return KM[static_cast<std::size_t>(g.MODEL - 1)];
}
inline std::string_view save_label(const Globals& g) {
  return SAVES[static_cast<std::size_t>(g.SAVEF - 1)];
}
inline std::string_view function_label(const Globals& g) {
  return FUNCSEL[static_cast<std::size_t>(g.SF - 1)];
}
inline std::string_view volt_range_label(const Globals& g) {
  return VRSEL[static_cast<std::size_t>(g.MODEL - 1)][static_cast<std::size_t>(g.VR - 1)];
}
inline std::string_view curr_range_label(const Globals& g) {
  return ARSEL[static_cast<std::size_t>(g.MODEL - 1)][static_cast<std::size_t>(g.AR - 1)];
}
inline std::string_view separator(const Globals& g) {
  return TPP[static_cast<std::size_t>(g.TBE - 1)];
}

}  // namespace km475

// The choice editors: stepping with Up, Down and other keys, the labels of each table (the
// current model's range labels), the settings following the shown label, Esc keeping it.
#include "app/choice_editors.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "testing/editor_test_world.h"

namespace km475 {
namespace {

using testing::EditorTestWorld;

// Menu item numbers, as run takes them, and not values of Choice: Choice::kFileSave is 0, this one
// is 3.
constexpr int kFileSave = 3;
constexpr int kModel = 7;
constexpr int kBaudRate = 9;
constexpr int kVoltRange = 10;
constexpr int kCurrRange = 11;
constexpr int kFunction = 12;

// Where a label is read back from the screen. The width takes in trailing blanks, so expecting "No
// " also proves that nothing of a longer label is left.
struct LabelPlace {
  int row;
  int col;
  int width;
};

LabelPlace label_place(int item) {
  switch (item) {
    case kFileSave:
      return {9, 19, 3};
    case kModel:
      return {7, 56, 5};
    case kBaudRate:
      return {9, 56, 4};
    case kVoltRange:
      return {10, 56, 4};
    case kCurrRange:
      return {11, 56, 4};
    // kFunction comes here, as would a number without a case, so another editor needs its own case
    // both here and in observed.
    default:
      return {12, 56, 4};
  }
}

// The edited setting and the label left on screen, as one text.
std::string observed(EditorTestWorld& t, int item) {
  const Globals& g = t.g();
  const LabelPlace at = label_place(item);
  const std::string label = "label=" + t.world().screen().text_at(at.row, at.col, at.width);
  switch (item) {
    case kFileSave:
      return "SAVEF=" + std::to_string(g.SAVEF) + " " + label;
    case kModel:
      return "MODEL=" + std::to_string(g.MODEL) + " " + label;
    case kBaudRate:
      return "MBD=" + std::to_string(g.MBD) + " BAUD=" + std::to_string(g.BAUD) + " " + label;
    case kVoltRange:
      return "VR=" + std::to_string(g.VR) + " " + label;
    case kCurrRange:
      return "AR=" + std::to_string(g.AR) + " " + label;
    default:
      return "SF=" + std::to_string(g.SF) + " " + label;
  }
}

// One run of an editor: setup changes the globals, the keys are pressed in order, and expected is
// compared with the text from observed. setup is a plain function pointer, so its lambdas can't
// capture. name becomes part of the test name and has to be unique within its suite.
struct ChoiceCase {
  const char* name;
  int item;
  void (*setup)(Globals&);
  std::vector<int> keys;
  std::string expected;
};

// Names the case in failure messages.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// Leaves the globals at their initial values. The cases below rely on SAVEF 1, MODEL 1, MBD 2, VR
// 4, AR 4 and SF 1.
void defaults(Globals&) {}

class ChoiceEditorTest : public ::testing::TestWithParam<ChoiceCase> {};

// The keys leave the setting and the label as expected; the label stays highlighted and the
// cursor is shown again.
TEST_P(ChoiceEditorTest, SettingFollowsTheShownLabel) {
  const ChoiceCase& c = GetParam();
  EditorTestWorld t;
  c.setup(t.g());
  t.world().screen().set_cursor_visible(true);
  t.press_each(c.keys);
  t.run(c.item);
  EXPECT_EQ(observed(t, c.item), c.expected);
  // An editor that ended too early would leave keys unread in the script.
  EXPECT_TRUE(t.world().keys().script_done());
  // Checked in every case, so an editor of another setting that upset the pair would fail too.
  EXPECT_EQ(t.g().BAUD, BD[static_cast<std::size_t>(t.g().MBD - 1)]) << "BAUD follows MBD";
  const LabelPlace at = label_place(c.item);
  EXPECT_EQ(t.world().screen().colour_at(at.row, at.col), Colour::kHighlight);
  EXPECT_TRUE(t.world().screen().cursor_visible());
}

using namespace key;

// With two labels Up and Down both toggle: from 1, Up goes round to 2 and a second Up comes back
// to 1. Space only moves forward and stays at 2. The cases that end back at "No " also show that
// it covers the last letter of "Yes".
INSTANTIATE_TEST_SUITE_P(
    FileSave, ChoiceEditorTest,
    ::testing::Values(
        ChoiceCase{"DownToggles", kFileSave, defaults, {kDown, kEnter}, "SAVEF=2 label=Yes"},
        ChoiceCase{
            "DownTogglesBack", kFileSave, defaults, {kDown, kDown, kEnter}, "SAVEF=1 label=No "},
        ChoiceCase{"UpToggles", kFileSave, defaults, {kUp, kEnter}, "SAVEF=2 label=Yes"},
        ChoiceCase{"UpTogglesBack", kFileSave, defaults, {kUp, kUp, kEnter}, "SAVEF=1 label=No "},
        ChoiceCase{"SpaceMovesNoToYes", kFileSave, defaults, {' ', kEnter}, "SAVEF=2 label=Yes"},
        ChoiceCase{"SpaceLeavesYes", kFileSave, defaults, {' ', ' ', kEnter}, "SAVEF=2 label=Yes"},
        ChoiceCase{"SpaceLeavesYesFromStart",
                   kFileSave,
                   [](Globals& g) { g.SAVEF = kSavingOn; },
                   {' ', kEsc},
                   "SAVEF=2 label=Yes"},
        ChoiceCase{"EscAtOnceKeepsSetting", kFileSave, defaults, {kEsc}, "SAVEF=1 label=No "},
        ChoiceCase{"EscKeepsShownLabel", kFileSave, defaults, {kDown, kEsc}, "SAVEF=2 label=Yes"}),
    [](const auto& test) { return std::string(test.param.name); });

// From 1, three Downs give 2, 3, 1, while three 'x' keys give 2, 3, 3.
INSTANTIATE_TEST_SUITE_P(
    Model, ChoiceEditorTest,
    ::testing::Values(
        ChoiceCase{"DownFromKM487IsKM481",
                   kModel,
                   [](Globals& g) { g.MODEL = kModelKm487; },
                   {kDown, kEnter},
                   "MODEL=1 label=KM481"},
        ChoiceCase{"UpFromKM481IsKM487", kModel, defaults, {kUp, kEnter}, "MODEL=3 label=KM487"},
        ChoiceCase{"DownStepsToKM483", kModel, defaults, {kDown, kEnter}, "MODEL=2 label=KM483"},
        ChoiceCase{"OtherKeyStopsAtKM487",
                   kModel,
                   defaults,
                   {'x', 'x', 'x', kEnter},
                   "MODEL=3 label=KM487"},
        ChoiceCase{"ThreeDownsGoRound",
                   kModel,
                   defaults,
                   {kDown, kDown, kDown, kEsc},
                   "MODEL=1 label=KM481"}),
    [](const auto& test) { return std::string(test.param.name); });

// The editor opens at index 2, 2400 baud, so one Down gives 3, the second goes round to 1 and the
// third is back at 2. BAUD holds the rate itself, not the index.
INSTANTIATE_TEST_SUITE_P(
    BaudRate, ChoiceEditorTest,
    ::testing::Values(
        ChoiceCase{
            "DownTo9600", kBaudRate, defaults, {kDown, kEnter}, "MBD=3 BAUD=9600 label=9600"},
        ChoiceCase{"DownFrom9600To1200",
                   kBaudRate,
                   defaults,
                   {kDown, kDown, kEnter},
                   "MBD=1 BAUD=1200 label=1200"},
        ChoiceCase{"DownRoundTo2400",
                   kBaudRate,
                   defaults,
                   {kDown, kDown, kDown, kEnter},
                   "MBD=2 BAUD=2400 label=2400"},
        ChoiceCase{"UpTo1200", kBaudRate, defaults, {kUp, kEnter}, "MBD=1 BAUD=1200 label=1200"},
        ChoiceCase{
            "EscKeepsShown", kBaudRate, defaults, {kDown, kEsc}, "MBD=3 BAUD=9600 label=9600"}),
    [](const auto& test) { return std::string(test.param.name); });

// Range labels depend on MODEL: index 1 reads " 30V" for model 2 but "150V" for models 1 and 3. VR
// and AR open at 4, the last label, so one Down lands on 1 and one Up on 3. SF opens at 1, where
// two Downs give 3 and Up goes round to 4.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ChoiceEditorTest,
    ::testing::Values(
        ChoiceCase{"VoltFirstLabelOfModel2Is30V",
                   kVoltRange,
                   [](Globals& g) { g.MODEL = kModelKm483; },
                   {kDown, kEnter},
                   "VR=1 label= 30V"},
        ChoiceCase{"VoltFirstLabelOfModel1Is150V",
                   kVoltRange,
                   defaults,
                   {kDown, kEnter},
                   "VR=1 label=150V"},
        ChoiceCase{"VoltFirstLabelOfModel3Is150V",
                   kVoltRange,
                   [](Globals& g) { g.MODEL = kModelKm487; },
                   {kDown, kEnter},
                   "VR=1 label=150V"},
        ChoiceCase{"VoltUpFromAuto", kVoltRange, defaults, {kUp, kEnter}, "VR=3 label=500V"},
        ChoiceCase{"CurrFirstLabelOfModel3",
                   kCurrRange,
                   [](Globals& g) { g.MODEL = kModelKm487; },
                   {kDown, kEnter},
                   "AR=1 label=0.5A"},
        ChoiceCase{
            "CurrFirstLabelOfModel1", kCurrRange, defaults, {kDown, kEnter}, "AR=1 label=0.2A"},
        ChoiceCase{"CurrOtherKeyStopsAtAuto",
                   kCurrRange,
                   [](Globals& g) { g.AR = 3; },
                   {' ', ' ', kEnter},
                   "AR=4 label=AUTO"},
        ChoiceCase{"FunctionDownTwice",
                   kFunction,
                   [](Globals& g) { g.MODEL = kModelKm483; },
                   {kDown, kDown, kEsc},
                   "SF=3 label=VA  "},
        ChoiceCase{"FunctionUpFromWatt",
                   kFunction,
                   [](Globals& g) { g.MODEL = kModelKm487; },
                   {kUp, kEnter},
                   "SF=4 label=VAR "}),
    [](const auto& test) { return std::string(test.param.name); });

// KSCROLL steps an index by one key, keeping the key in LK.
TEST(KscrollTest, StepsByTheKeyAndKeepsIt) {
  // Each row is the key, the count, the index before and the index expected after. With count 3,
  // Up at 1 gives 3 and Down at 3 gives 1, but 'a' at 3 stays. The kPgDn rows show that a special
  // key without a case of its own steps like a letter.
  testing::expect_index_steps(
      {
          {kEnter, 3, 2, -1},
          {kEsc, 3, 2, -1},
          {kUp, 3, 1, 3},
          {kUp, 3, 2, 1},
          {kDown, 3, 3, 1},
          {kDown, 3, 1, 2},
          {'a', 3, 3, 3},
          {'a', 3, 1, 2},
          {kPgDn, 2, 1, 2},
          {kPgDn, 2, 2, 2},
          {kNul, 3, 1, 2},
          {kNul, 3, 3, 3},  // NUL is "any other key"
      },
      [](EditorTestWorld& t, EditorState& state, int count, int& index) {
        KSCROLL(t.world().keys(), state, count, index);
      });
}

// The cursor is hidden while a choice editor waits.
TEST(ChoiceEditorCursorTest, HiddenWhileChoosing) {
  EditorTestWorld t;
  // Starts as true so that the test also fails if the scheduled callback does not run.
  bool visible = true;
  // The cursor has to be sampled during the run, as it is shown again by the time run returns. The
  // lambda refers to locals that outlive the run.
  t.world().time().schedule(0.5, [&] { visible = t.world().screen().cursor_visible(); });
  t.press_each({kEnter});
  t.run(kModel);
  EXPECT_FALSE(visible);
  EXPECT_TRUE(t.world().screen().cursor_visible());
}

// A stop request ends a choice editor, keeping the label shown.
TEST(ChoiceEditorStopTest, StopEndsTheEditor) {
  EditorTestWorld t;
  t.press_each({kDown});
  // No Enter or Esc is scripted. run_choice_editor does not test for a stop itself, and its loop
  // ends normally only when KSCROLL gives -1. Down has moved MBD from 2 to 3 by then, and that
  // stays.
  t.world().keys().stop_at(5.0, 15);
  t.run(kBaudRate);
  EXPECT_EQ(observed(t, kBaudRate), "MBD=3 BAUD=9600 label=9600");
}

}  // namespace
}  // namespace km475

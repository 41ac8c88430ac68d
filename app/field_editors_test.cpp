// The field editors: what each accepts and rejects, the message it shows, the keys that reopen
// the field without a check, Esc putting back the last opened value, COM's confirm mode and
// step index, and a stop request ending every editor.
#include "app/field_editors.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "core/texts.h"
#include "testing/editor_test_world.h"
#include "testing/typed_keys.h"

namespace km475 {
namespace {

using testing::EditorTestWorld;
using testing::typed;
using testing::operator+;

// These are the item numbers that t.run() takes to pick an editor, and observed() switches on the
// same numbers to pick the setting to report. They have to agree with the items noted beside the
// editors' declarations; 7 is absent because no editor declared there has it.
constexpr int kFileName = 4;
constexpr int kInterval = 5;
constexpr int kRecordCount = 6;
constexpr int kPort = 8;
constexpr int kDismiss = 'q';  // a key that ends a message
constexpr int kStopSignal = 15;

// The edited setting and what stands beside its prompt, as one text.
std::string observed(EditorTestWorld& t, int item) {
  const Globals& g = t.g();
  MemoryScreen& screen = t.world().screen();
  switch (item) {
    case kFileName:
      return "FNAME=[" + g.FNAME + "]";
    // Text and seconds are reported together, so a case fails if the editor updates one without
    // the other: 00/00/10 has to come with 10.
    case kInterval:
      return "ITVAL_STR=[" + g.ITVAL_STR + "] ITVAL_VAL=" + std::to_string(g.ITVAL_VAL);
    // The five cells are read from the screen, not formatted from TCNT_VAL, because the two may
    // differ: a stop with 0 in the field leaves TCNT_VAL=1 while the screen still shows "    0".
    case kRecordCount:
      return "TCNT_VAL=" + std::to_string(g.TCNT_VAL) + " shown=[" + screen.text_at(12, 19, 5) +
             "]";
    // Stands for kPort, but a new item without its own case would land here too and be reported as
    // COM.
    default:
      return "COM=" + std::to_string(g.COM);
  }
}

// One scripted session with an editor. The cases are filled by position, so the order of the
// fields matters, and a new one belongs at the end with a default, as stop_after_keys has.
struct FieldCase {
  const char* name;
  int item;
  std::vector<int> keys;
  std::string expected;
  // Compared as a whole list: an empty one asserts that no message appeared, and a message shown
  // twice has to be listed twice.
  std::vector<std::string> messages;  // shown on the message or status line, in order
  bool stop_after_keys = false;       // a stop request one second after the last key
};

// Names the case in failure messages and in the test's name.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }
// Google Test builds the test's name from this, so a case name may hold only letters, digits and
// underscores and must be unique within its suite. PgDnStoresWithoutCheck can recur because the
// FileName, Interval and RecordCount prefixes tell the tests apart.
std::string case_name(const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; }

const std::string kNameError(texts::kFileNameFormatError);
const std::string kRangeError(texts::kDataOutOfRange);
const std::string kPortError(texts::kPortOutOfRange);

class FieldEditorTest : public ::testing::TestWithParam<FieldCase> {};

// The keys leave the setting as expected, with exactly the messages listed.
TEST_P(FieldEditorTest, AcceptsOnlyValuesThatPass) {
  const FieldCase& c = GetParam();
  // A new world for each case, so that the settings start from the same values: NONAME, 00/00/01,
  // a count of 1 and port 1, which the cases that keep the old setting expect.
  EditorTestWorld t;
  // The whole script is laid down before run(), which comes back only once the editor has ended.
  t.press_each(c.keys);
  // The keys come one second apart, so with two keys the last falls at 2 s and the stop at 3 s. By
  // then the editor has taken the last key and is waiting in a reopened field.
  if (c.stop_after_keys)
    t.world().keys().stop_at(static_cast<double>(c.keys.size()) + 1.0, kStopSignal);
  t.run(c.item);
  EXPECT_EQ(observed(t, c.item), c.expected);
  EXPECT_EQ(t.messages(), c.messages);
  // The right value alone is not enough: an editor that wrongly ended at PgDn or at a full field
  // could already hold it, with the Enter that should end it still unread.
  EXPECT_TRUE(t.world().keys().script_done()) << "the editor returned before every key was read";
}

using namespace key;

// A value typed and ended with Enter.
std::vector<int> entered(std::string_view text) { return typed(text) + std::vector{kEnter}; }

// A value typed and rejected at Enter, the message dismissed, then good typed and the field
// ended with the keys given.
std::vector<int> rejected(std::string_view bad, std::string_view good, std::vector<int> ending) {
  // The ending is left to the caller because the editors differ after a rejection: the record
  // count needs one Enter, the port two. For "30001", "5" and one Enter the script is nine keys:
  // five digits, Enter, the dismissing key, 5, Enter.
  return typed(bad) + std::vector{kEnter, kDismiss} + typed(good) + ending;
}

// Typing overwrites and Ctrl-Y clears from the cursor on, so AB over NONAME gives ABNAME, and
// Ctrl-Y at the start leaves blanks. An accepted name is trimmed, even after Esc; a stop on a
// blank name puts the old one back untouched, which is why only that case expects NONAME with its
// padding.
INSTANTIATE_TEST_SUITE_P(
    FileName, FieldEditorTest,
    ::testing::Values(FieldCase{"TrimmedWithInnerBlanksKept",
                                kFileName,
                                typed("  AB CD") + std::vector{kCtrlY, kEnter},
                                "FNAME=[AB CD]",
                                {}},
                      FieldCase{"AllBlankRejected",
                                kFileName,
                                std::vector{kCtrlY, kEnter, kDismiss} + entered("X"),
                                "FNAME=[X]",
                                {kNameError}},
                      FieldCase{"EscAtOnceKeepsName", kFileName, {kEsc}, "FNAME=[NONAME]", {}},
                      FieldCase{"EscAfterTypingKeepsName",
                                kFileName,
                                typed("AB") + std::vector{kEsc},
                                "FNAME=[NONAME]",
                                {}},
                      FieldCase{"FullNameReopensThenEnterAccepts",
                                kFileName,
                                entered("ABCDEFGHIJKL"),
                                "FNAME=[ABCDEFGHIJKL]",
                                {}},
                      FieldCase{"PgDnStoresWithoutCheck",
                                kFileName,
                                std::vector{kCtrlY, kPgDn} + entered("Y"),
                                "FNAME=[Y]",
                                {}},
                      FieldCase{"EscPutsBackWhatPgDnStored",
                                kFileName,
                                typed("AB") + std::vector{kPgDn, kEsc},
                                "FNAME=[ABNAME]",
                                {}},
                      FieldCase{"StoredBlanksCannotBeEscaped",
                                kFileName,
                                std::vector{kCtrlY, kPgDn, kEsc, kDismiss} + entered("Z"),
                                "FNAME=[Z]",
                                {kNameError}},
                      FieldCase{"StopWithBlanksKeepsOldName",
                                kFileName,
                                {kCtrlY, kPgDn},
                                "FNAME=[NONAME      ]",
                                {},
                                true},
                      FieldCase{"StopWithGoodNameTakesIt",
                                kFileName,
                                typed("AB") + std::vector{kPgDn},
                                "FNAME=[ABNAME]",
                                {},
                                true}),
    case_name);

// The seconds are hours * 3600 + minutes * 60 + seconds with no limit on a pair: 99/99/99 gives
// 356400 + 5940 + 99 = 362439. Six digits fill the field, which stores them and reopens it; the
// Enter that follows brings the check. Esc therefore puts back the stored zeros, not the old
// interval, and they are rejected a second time.
INSTANTIATE_TEST_SUITE_P(
    Interval, FieldEditorTest,
    ::testing::Values(
        FieldCase{"SixDigitsFillReopenThenEnterAccepts",
                  kInterval,
                  entered("000010"),
                  "ITVAL_STR=[00/00/10] ITVAL_VAL=10",
                  {}},
        FieldCase{
            "AllZeroRejectedAndNotEscapable",
            kInterval,
            typed("000000") + std::vector{kEnter, kDismiss, kEsc, kDismiss} + entered("000005"),
            "ITVAL_STR=[00/00/05] ITVAL_VAL=5",
            {kRangeError, kRangeError}},
        FieldCase{"LargestInterval",
                  kInterval,
                  entered("999999"),
                  "ITVAL_STR=[99/99/99] ITVAL_VAL=362439",
                  {}},
        FieldCase{"PairsAreNotLimitedTo59",
                  kInterval,
                  entered("009999"),
                  "ITVAL_STR=[00/99/99] ITVAL_VAL=6039",
                  {}},
        FieldCase{
            "EscAtOnceKeepsInterval", kInterval, {kEsc}, "ITVAL_STR=[00/00/01] ITVAL_VAL=1", {}},
        FieldCase{"BlankPlaceEndsItsPairsNumber",
                  kInterval,
                  typed("1") + std::vector{kCtrlY, kEnter},
                  "ITVAL_STR=[1 /  /  ] ITVAL_VAL=3600",
                  {}},
        FieldCase{"PgDnStoresWithoutCheck",
                  kInterval,
                  std::vector{kCtrlY, kPgDn} + entered("000020"),
                  "ITVAL_STR=[00/00/20] ITVAL_VAL=20",
                  {}},
        FieldCase{"StopWithZeroKeepsOldInterval",
                  kInterval,
                  typed("000000") + std::vector{kEnter, kDismiss},
                  "ITVAL_STR=[00/00/01] ITVAL_VAL=1",
                  {kRangeError},
                  true}),
    case_name);

// The upper limit is tested on both sides, 30000 and 30001. Five digits fill the field, so there
// the closing Enter acts on the reopened field; a shorter number such as 5 is ended by its Enter
// directly.
INSTANTIATE_TEST_SUITE_P(
    RecordCount, FieldEditorTest,
    ::testing::Values(
        FieldCase{"ThirtyThousandAccepted",
                  kRecordCount,
                  entered("30000"),
                  "TCNT_VAL=30000 shown=[30000]",
                  {}},
        FieldCase{"ThirtyThousandOneRejected",
                  kRecordCount,
                  rejected("30001", "5", {kEnter}),
                  "TCNT_VAL=5 shown=[    5]",
                  {kRangeError}},
        FieldCase{"ZeroRejected",
                  kRecordCount,
                  rejected("0", "7", {kEnter}),
                  "TCNT_VAL=7 shown=[    7]",
                  {kRangeError}},
        FieldCase{"NegativeAccepted", kRecordCount, entered("-5"), "TCNT_VAL=-5 shown=[   -5]", {}},
        FieldCase{"EscAtOnceKeepsCount", kRecordCount, {kEsc}, "TCNT_VAL=1 shown=[    1]", {}},
        FieldCase{"PgDnStoresWithoutCheck",
                  kRecordCount,
                  typed("0") + std::vector{kPgDn} + entered("9"),
                  "TCNT_VAL=9 shown=[    9]",
                  {}},
        FieldCase{"StopWithZeroKeepsOldCount",
                  kRecordCount,
                  typed("0") + std::vector{kPgDn},
                  "TCNT_VAL=1 shown=[    0]",
                  {},
                  true}),
    case_name);

// The number of Enters follows the index steps of KCONTROL with a count of 1. A first Enter goes
// from 1 to 0 and ends the entry. After a rejection the index is still 0, so one Enter leads to 1
// and reopens the field, and a second leads back to 0. After a rejected Esc it is -1, and a single
// Enter reaches 0. Up and PgDn stay at 1 and so reopen the field.
INSTANTIATE_TEST_SUITE_P(
    Port, FieldEditorTest,
    ::testing::Values(
        FieldCase{"OneAccepted", kPort, entered("1"), "COM=1", {}},
        FieldCase{"TwoAccepted", kPort, entered("2"), "COM=2", {}},
        FieldCase{"ThreeAccepted", kPort, entered("3"), "COM=3", {}},
        FieldCase{"FourAccepted", kPort, entered("4"), "COM=4", {}},
        FieldCase{"ZeroRejectedThenTwoEnters",
                  kPort,
                  rejected("0", "3", {kEnter, kEnter}),
                  "COM=3",
                  {kPortError}},
        FieldCase{
            "FiveRejected", kPort, rejected("5", "2", {kEnter, kEnter}), "COM=2", {kPortError}},
        FieldCase{
            "NineRejected", kPort, rejected("9", "2", {kEnter, kEnter}), "COM=2", {kPortError}},
        FieldCase{
            "MinusRejected", kPort, rejected("-", "2", {kEnter, kEnter}), "COM=2", {kPortError}},
        FieldCase{"DigitDoesNotLeaveByItself", kPort, typed("2") + std::vector{kEsc}, "COM=1", {}},
        FieldCase{"EscAfterRejectionChecksAgainThenOneEnter",
                  kPort,
                  typed("0") + std::vector{kEnter, kDismiss, kEsc, kDismiss} + entered("2"),
                  "COM=2",
                  {kPortError, kPortError}},
        FieldCase{"PgDnReopens", kPort, typed("3") + std::vector{kPgDn, kEnter}, "COM=3", {}},
        FieldCase{"UpRestartsAndEscPutsBackStored",
                  kPort,
                  typed("3") + std::vector{kUp, kEsc},
                  "COM=3",
                  {}},
        FieldCase{"StopWithBadPortKeepsOldPort",
                  kPort,
                  typed("0") + std::vector{kEnter, kDismiss},
                  "COM=1",
                  {kPortError},
                  true}),
    case_name);

// KCONTROL steps the index by the key that ended the last field, keeping that key in LK.
TEST(KcontrolTest, StepsByTheLastKey) {
  // Each row holds the key, the count, the index before and the index expected after. The rows
  // starting from 0 and -1 cover an index left by an earlier Enter or Esc: with a count of 1,
  // Enter leads from 0 to 1 but from -1 to 0.
  testing::expect_index_steps(
      {
          {kEsc, 1, 1, -1},
          {kUp, 3, 1, 1},
          {kUp, 3, 2, 1},
          {kDown, 3, 3, 3},
          {kDown, 3, 1, 2},
          {kEnter, 1, 1, 0},
          {kEnter, 1, 0, 1},
          {kEnter, 1, -1, 0},
          {kPgDn, 1, 1, 1},
          {kPgDn, 1, -1, 0},
      },
      [](EditorTestWorld& t, EditorState& state, int count, int& index) {
        // KCONTROL gets the keyboard as const and judges by the last key read, so the scripted key
        // has to be consumed first.
        t.world().keys().wait_key();  // the key that ended the field
        KCONTROL(t.world().keys(), state, count, index);
      });
}

// The interval is written without trailing blanks; the " (HH/MM/SS)" after it stays.
TEST(IntervalEditorTest, UnitsAfterTheFieldStay) {
  EditorTestWorld t;
  // The field takes eight cells from column 19, so column 27 is the first one behind it. Blanks
  // written past the field's end would wipe the start of this text.
  t.world().screen().write(11, 27, " (HH/MM/SS)");
  t.press_each(typed("12") + std::vector{kCtrlY, kEnter});
  t.run(kInterval);
  // Nineteen cells cover both parts: eight of the field, "12/  /  ", and eleven of the units with
  // their leading blank.
  EXPECT_EQ(t.world().screen().text_at(11, 19, 19), "12/  /   (HH/MM/SS)");
  EXPECT_EQ(t.g().ITVAL_VAL, 12 * 3600);
}

// The COM editor turns confirm mode off again: a later full field leaves by itself.
TEST(PortEditorTest, ConfirmModeEndsWithTheEditor) {
  EditorTestWorld t;
  t.press_each(entered("2"));
  t.run(kPort);
  std::string two = "  ";
  t.press_each(typed("ab"));
  // This has to be the same field object the COM editor used, since confirm mode is kept in it.
  // Two letters fill the two blanks, and no ending key is scripted.
  t.field().edit_text(20, 0, two);
  EXPECT_EQ(two, "ab");
  // The last key read being 'b' shows that the full field ended the edit, not a further key such
  // as Enter.
  EXPECT_EQ(t.world().keys().last_key(), 'b');
}

}  // namespace
}  // namespace km475

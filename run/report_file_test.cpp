// The report's fixed pieces and record lines byte for byte, the header before the first record
// of a new date, and every failure of creating and writing with its message.
#include "run/report_file.h"

#include <gtest/gtest.h>

#include "console/memory_screen.h"
#include "core/texts.h"
#include "run/recording_storage.h"
#include "testing/scripted_keyboard.h"
#include "testing/virtual_time.h"

namespace km475 {
namespace {

using testing::ScriptedKeyboard;
using testing::VirtualTime;

const Readings kModel1Readings{"110.0V", "2.345A", "271.4 WT", "0.9500PF", "", "", ""};
const Readings kModel3Readings{"110.00",   "5.0000",   "550.0 WT", "0.9900PF",
                               "555.0 VA", "75.00 VR", "60.00 Hz"};

struct PieceCase {
  int model;
  std::size_t lengths[kHeaderPieces];
};

class HeaderBlock : public ::testing::TestWithParam<PieceCase> {};

// The eight pieces have their fixed lengths; only the first, the date and the rules end lines.
TEST_P(HeaderBlock, PiecesHaveTheirLengths) {
  const auto& c = GetParam();
  const auto block = header_block(c.model, {2001, 3, 7});
  for (std::size_t i = 0; i < kHeaderPieces; ++i) {
    EXPECT_EQ(block[i].size(), c.lengths[i]) << "piece " << i + 1;
    EXPECT_EQ(block[i].ends_with("\r\n"), i != 1) << "piece " << i + 1;
  }
  EXPECT_EQ(block[0], "\r\n");
  EXPECT_EQ(block[2], "03/07/01\r\n");
  EXPECT_EQ(block[3], std::string(80, '=') + "\r\n");
  EXPECT_EQ(block[4], " TIME         TEST VALUE\r\n");
  EXPECT_EQ(block[5], std::string(80, '-') + "\r\n");
  EXPECT_EQ(block[7], block[5]);
  // The title line: "DATE: " at columns 64 to 69, the date at 70 to 77.
  const std::string title = block[1] + block[2];
  EXPECT_EQ(title.substr(0, 17), std::string(17, ' '));
  EXPECT_EQ(title.substr(17, 39), "KM475 SERIAL POWER METER TESTING REPORT");
  EXPECT_EQ(title.substr(56, 8), std::string(8, ' '));
  EXPECT_EQ(title.substr(64, 6), "DATE: ");
  EXPECT_EQ(title.substr(70, 8), "03/07/01");
}

INSTANTIATE_TEST_SUITE_P(Models, HeaderBlock,
                         ::testing::Values(PieceCase{1, {2, 70, 10, 82, 26, 82, 69, 82}},
                                           PieceCase{2, {2, 70, 10, 82, 26, 82, 72, 82}},
                                           PieceCase{3, {2, 70, 10, 82, 26, 82, 72, 82}}));

struct ColumnCase {
  int model;
  std::vector<std::pair<std::size_t, std::string>> headings;  // column, word
  std::vector<std::size_t> record_columns;                    // where each record piece starts
  std::size_t record_length;                                  // before the line end
};

class ReportColumns : public ::testing::TestWithParam<ColumnCase> {};

// Headings and record pieces of nominal width start at the same columns.
TEST_P(ReportColumns, HeadingsAndRecordLineUp) {
  const auto& c = GetParam();
  const std::string headings = TITLE4(c.model);
  for (const auto& [column, word] : c.headings) {
    EXPECT_EQ(headings.substr(column, word.size()), word) << word;
    if (column > 0) {
      EXPECT_EQ(headings[column - 1], ' ') << word;
    }
  }
  const Readings& r = is_km481(c.model) ? kModel1Readings : kModel3Readings;
  const std::string record = record_line(c.model, "12:34:56", r, "   1234.567");
  ASSERT_EQ(record.size(), c.record_length + 2);
  EXPECT_TRUE(record.ends_with("\r\n"));
  std::vector<std::string> pieces = {"12:34:56", r.VOLT, r.CURR, r.FUNC1, r.PF};
  if (c.model != 1) pieces.insert(pieces.end(), {r.VA, r.VAR, r.FREQ});
  pieces.push_back("   1234.567");
  ASSERT_EQ(pieces.size(), c.record_columns.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(record.substr(c.record_columns[i], pieces[i].size()), pieces[i]) << pieces[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Models, ReportColumns,
                         ::testing::Values(ColumnCase{1,
                                                      {{0, "HH:MM:SS"},
                                                       {13, "VOLTAGE"},
                                                       {26, "CURRENT"},
                                                       {39, "WATT"},
                                                       {52, "PF"},
                                                       {65, "WH"}},
                                                      {0, 13, 26, 39, 52, 65},
                                                      76},
                                           ColumnCase{3,
                                                      {{0, "HH:MM:SS"},
                                                       {9, "VOLT"},
                                                       {16, "CURR"},
                                                       {23, "WATT"},
                                                       {32, "PF"},
                                                       {41, "VA"},
                                                       {50, "VAR"},
                                                       {59, "FREQ"},
                                                       {68, "WH"}},
                                                      {0, 9, 16, 23, 32, 41, 50, 59, 68},
                                                      79}));

// Texts shorter than nominal move the rest of the line left; nothing is padded.
TEST(RecordLine, ShortTextsAreWrittenAsStored) {
  const Readings model1{"", "1.5A", "7.0 WT", "1.00PF", "", "", ""};
  EXPECT_EQ(record_line(1, "00:00:05", model1, "      0.250"),
            "00:00:05     "
            "       1.5A       7.0 WT     1.00PF           0.250\r\n");
  const Readings model2{"1.0", "2.0", "3 WT", "4PF", "5VA", "6VR", "7Hz"};
  EXPECT_EQ(record_line(2, "23:59:59", model2, "***********"),
            "23:59:59 1.0 2.0 3 WT 4PF 5VA 6VR 7Hz ***********\r\n");
}

struct UnprintableCase {
  const char* name;
  int model;
  Readings received;
  Readings written;
};
void PrintTo(const UnprintableCase& c, std::ostream* os) { *os << c.name; }

class RecordLineUnprintable : public ::testing::TestWithParam<UnprintableCase> {};

// A reading text's bytes outside printable ASCII are each written as "?": the record keeps its
// length and its one line end, and the report holds no escape sequence, bell or NUL.
TEST_P(RecordLineUnprintable, BytesBecomeQuestionMarks) {
  const auto& c = GetParam();
  const std::string record = record_line(c.model, "12:00:00", c.received, "      0.250");
  EXPECT_EQ(record, record_line(c.model, "12:00:00", c.written, "      0.250"));
  EXPECT_EQ(record.find_first_of(std::string("\x1b\x07\r\n\0", 5)), record.size() - 2);
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(
    Rows, RecordLineUnprintable,
    ::testing::Values(
        UnprintableCase{"TitleSequenceInVolts",
                        1,
                        {"\x1b]0;x\x07", "2.345A", "360.0 WT", "0.950PF", "", "", ""},
                        {"?]0;x?", "2.345A", "360.0 WT", "0.950PF", "", "", ""}},
        UnprintableCase{"ClearScreenInPowerFactor",
                        1,
                        {"110.0V", "2.345A", "360.0 WT", "\x1b[2J\x1b[H", "", "", ""},
                        {"110.0V", "2.345A", "360.0 WT", "?[2J?[H", "", "", ""}},
        UnprintableCase{"CarriageReturnLineFeedInVolts",
                        3,
                        {"110\r\n0", "2.345", "360.0 WT", "0.950PF", "1.0VA", "2.0VR", "60.0Hz"},
                        {"110??0", "2.345", "360.0 WT", "0.950PF", "1.0VA", "2.0VR", "60.0Hz"}},
        UnprintableCase{"NulAndHighBytesInEveryModel3Field",
                        3,
                        {"1\0"s, "\x7f", "\xff WT", "\x80PF", "\tVA", "\x01VR", "\x9bHz"},
                        {"1?", "?", "? WT", "?PF", "?VA", "?VR", "?Hz"}}),
    [](const auto& test) { return std::string(test.param.name); });

// TSTRING drops the fraction of a second.
TEST(TimeText, DropsFractions) {
  EXPECT_EQ(TSTRING(86399.99), "23:59:59");
  EXPECT_EQ(TSTRING(5.80), "00:00:05");
}

class ReportFileTest : public ::testing::Test {
 protected:
  ReportFile make_report(int model) {
    g_.MODEL = model;
    return ReportFile(storage_, messages_, time_, g_);
  }
  // A reply read now, at the given time of day.
  DatedTime now_at(double time_of_day) const { return {time_.date(), time_of_day}; }
  std::string header(int model, const CalendarDate& date) const {
    std::string all;
    for (const auto& piece : header_block(model, date)) all += piece;
    return all;
  }

  VirtualTime time_{{2001, 3, 7}, 36000.0};
  MemoryScreen screen_;
  ScriptedKeyboard keys_{time_, screen_};
  MessageLines messages_{screen_, keys_};
  RecordingStorage storage_;
  Globals g_;
};

// The default name loses its trailing blanks; the file gets one header block dated today.
TEST_F(ReportFileTest, CreateWritesTheHeaderUnderTheTrimmedName) {
  ReportFile report = make_report(1);
  ASSERT_TRUE(report.create());
  EXPECT_EQ(storage_.created_name, "NONAME");
  EXPECT_EQ(storage_.pieces.size(), kHeaderPieces);
  EXPECT_EQ(storage_.contents(), header(1, {2001, 3, 7}));
  EXPECT_EQ(screen_.bells(), 0);
}

// A record of model 1 follows the header byte for byte.
TEST_F(ReportFileTest, Model1FileByteForByte) {
  ReportFile report = make_report(1);
  ASSERT_TRUE(report.create());
  report.watch_date(time_.date());
  ASSERT_TRUE(report.write_record(now_at(45296.5), kModel1Readings, "      0.250"));
  EXPECT_EQ(storage_.contents(),
            "\r\n"
            "                 KM475 SERIAL POWER METER TESTING REPORT        DATE: 03/07/01\r\n" +
                std::string(80, '=') + "\r\n" + " TIME         TEST VALUE\r\n" +
                std::string(80, '-') + "\r\n" +
                "HH:MM:SS     VOLTAGE      CURRENT      WATT         PF           WH\r\n" +
                std::string(80, '-') + "\r\n" +
                "12:34:56     110.0V       2.345A       271.4 WT     0.9500PF           0.250\r\n");
}

// A record of model 3 follows the header byte for byte.
TEST_F(ReportFileTest, Model3FileByteForByte) {
  ReportFile report = make_report(3);
  ASSERT_TRUE(report.create());
  ASSERT_TRUE(report.write_record(now_at(5.8), kModel3Readings, "   -123.457"));
  EXPECT_EQ(
      storage_.contents(),
      "\r\n"
      "                 KM475 SERIAL POWER METER TESTING REPORT        DATE: 03/07/01\r\n" +
          std::string(80, '=') + "\r\n" + " TIME         TEST VALUE\r\n" + std::string(80, '-') +
          "\r\n" + "HH:MM:SS VOLT   CURR   WATT     PF       VA       VAR      FREQ     WH\r\n" +
          std::string(80, '-') + "\r\n" +
          "00:00:05 110.00 5.0000 550.0 WT 0.9900PF 555.0 VA 75.00 VR 60.00 Hz    -123.457\r\n");
}

// A date seen by a reply gives a new block right before the next record, dated that day.
TEST_F(ReportFileTest, DateChangeGivesHeaderBeforeNextRecord) {
  ReportFile report = make_report(1);
  ASSERT_TRUE(report.create());
  ASSERT_TRUE(report.write_record(now_at(36000.0), kModel1Readings, "      0.000"));
  time_.set_wall_clock({2001, 3, 8}, 5.0);
  report.watch_date(time_.date());
  EXPECT_EQ(report.DATE_OUT(), 1);
  ASSERT_TRUE(report.write_record(now_at(5.0), kModel1Readings, "      0.001"));
  EXPECT_EQ(report.DATE_OUT(), 0);
  EXPECT_EQ(report.NDATE(), (CalendarDate{2001, 3, 8}));
  EXPECT_EQ(storage_.contents(), header(1, {2001, 3, 7}) +
                                     record_line(1, "10:00:00", kModel1Readings, "      0.000") +
                                     header(1, {2001, 3, 8}) +
                                     record_line(1, "00:00:05", kModel1Readings, "      0.001"));
}

// A date that went to another day and back before the record still gives a new block.
TEST_F(ReportFileTest, DateSeenAndRestoredStillGivesHeader) {
  ReportFile report = make_report(1);
  ASSERT_TRUE(report.create());
  time_.set_wall_clock({2000, 1, 1}, 100.0);
  report.watch_date(time_.date());
  time_.set_wall_clock({2001, 3, 7}, 36100.0);
  ASSERT_TRUE(report.write_record(now_at(36100.0), kModel1Readings, "      0.000"));
  EXPECT_EQ(storage_.pieces.size(), 2 * kHeaderPieces + 1);
}

// The dates are the reply's own, not the clock's by the time they are used: a reply read at
// 23:59:59.99 of the old date keeps its record under the old block although the clock has
// passed midnight since, and the reply after it, read on the new date, gets the new block.
TEST_F(ReportFileTest, RecordStandsUnderItsReplysDate) {
  ReportFile report = make_report(1);
  ASSERT_TRUE(report.create());
  const DatedTime before_midnight{{2001, 3, 7}, 86399.99};
  time_.set_wall_clock({2001, 3, 8}, 0.01);
  report.watch_date(before_midnight.date);
  EXPECT_EQ(report.DATE_OUT(), 0);
  ASSERT_TRUE(report.write_record(before_midnight, kModel1Readings, "      0.000"));
  EXPECT_EQ(report.NDATE(), (CalendarDate{2001, 3, 7}));
  const DatedTime after_midnight{{2001, 3, 8}, 1.5};
  report.watch_date(after_midnight.date);
  EXPECT_EQ(report.DATE_OUT(), 1);
  ASSERT_TRUE(report.write_record(after_midnight, kModel1Readings, "      0.001"));
  EXPECT_EQ(storage_.contents(), header(1, {2001, 3, 7}) +
                                     record_line(1, "23:59:59", kModel1Readings, "      0.000") +
                                     header(1, {2001, 3, 8}) +
                                     record_line(1, "00:00:01", kModel1Readings, "      0.001"));
}

// A file that cannot be created shows the open error and writes nothing.
TEST_F(ReportFileTest, RefusedCreateShowsFileOpenError) {
  storage_.refuse_create = true;
  ReportFile report = make_report(1);
  EXPECT_FALSE(report.create());
  EXPECT_EQ(g_.ERRSTR, texts::kFileOpenError);
  EXPECT_EQ(screen_.bells(), 1);
  EXPECT_EQ(storage_.writes, 0);
  EXPECT_DOUBLE_EQ(time_.monotonic(), 3.0);  // the message's wait
}

class HeaderFailure : public ReportFileTest, public ::testing::WithParamInterface<int> {};

// A header piece that cannot be written stops the block there, shows one disk write error and
// closes the file.
TEST_P(HeaderFailure, StopsClosesAndShowsDiskWriteError) {
  storage_.fail_write = GetParam();
  ReportFile report = make_report(3);
  EXPECT_FALSE(report.create());
  EXPECT_EQ(storage_.pieces.size(), static_cast<std::size_t>(GetParam() - 1));
  EXPECT_EQ(storage_.writes, GetParam());
  EXPECT_FALSE(storage_.is_open());
  EXPECT_EQ(storage_.closes, 1);
  EXPECT_EQ(g_.ERRSTR, texts::kDiskWriteError);
  EXPECT_EQ(screen_.bells(), 1);
}

INSTANTIATE_TEST_SUITE_P(EachPiece, HeaderFailure, ::testing::Range(1, 9));

// The header before a new date's record fails: the file is closed and the record not written.
TEST_F(ReportFileTest, NewDateHeaderFailureClosesWithoutRecord) {
  ReportFile report = make_report(1);
  ASSERT_TRUE(report.create());
  time_.set_wall_clock({2001, 3, 8}, 1.0);
  storage_.fail_write = static_cast<int>(kHeaderPieces) + 3;  // the new block's third piece
  EXPECT_FALSE(report.write_record(now_at(1.0), kModel1Readings, "      0.000"));
  EXPECT_EQ(storage_.pieces.size(), kHeaderPieces + 2);
  EXPECT_FALSE(storage_.is_open());
  EXPECT_EQ(g_.ERRSTR, texts::kDiskWriteError);
  EXPECT_EQ(screen_.bells(), 1);
}

// A record line that cannot be written shows the error and leaves the file open for the close.
TEST_F(ReportFileTest, RecordFailureLeavesFileOpen) {
  ReportFile report = make_report(1);
  ASSERT_TRUE(report.create());
  storage_.fail_write = static_cast<int>(kHeaderPieces) + 1;  // the record line
  EXPECT_FALSE(report.write_record(now_at(36000.0), kModel1Readings, "      0.000"));
  EXPECT_TRUE(storage_.is_open());
  EXPECT_EQ(g_.ERRSTR, texts::kDiskWriteError);
  EXPECT_EQ(screen_.bells(), 1);
  report.close();
  EXPECT_FALSE(storage_.is_open());
  EXPECT_EQ(storage_.closes, 1);
}

}  // namespace
}  // namespace km475

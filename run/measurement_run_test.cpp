// Whole measurement runs in virtual time against the in-process simulated meter: start-up,
// acceptance over sends and polls, every failure with the shutdown that follows it, the report
// file of models 1 and 3, date changes and midnight, and runs without saving (what the run tells
// its observer: run/run_observer_test.cpp).
#include "run/measurement_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <regex>
#include <vector>

#include "console/keys.h"
#include "core/texts.h"
#include "run/recording_storage.h"
#include "run/reply_parser.h"
#include "run/report_file.h"
#include "testing/scripted_reply_line.h"
#include "testing/virtual_world.h"

namespace km475 {
namespace {

using testing::VirtualWorld;

constexpr double kStart = 36000.0;  // 10:00:00 on the world's start date

// The moments the message line starts and stops showing text, sampled every 10 ms.
class MessageWatch {
 public:
  explicit MessageWatch(VirtualWorld& world) : world_(world) { sample(); }
  struct Shown {
    double from;
    double to;
    std::string text;
  };
  const std::vector<Shown>& shown() const { return shown_; }

 private:
  void sample() {
    const std::string row = world_.screen().row_text(24);
    const bool showing = row.find_first_not_of(' ') != std::string::npos;
    const double now = world_.time().monotonic();
    if (showing && !showing_) shown_.push_back({now, now, row});
    if (!showing && showing_) shown_.back().to = now;
    showing_ = showing;
    world_.time().schedule(now + 0.01, [this] { sample(); });
  }
  VirtualWorld& world_;
  bool showing_ = false;
  std::vector<Shown> shown_;
};

VirtualWorld::Options meter(sim::MeterModel model) {
  VirtualWorld::Options options;
  options.meter = model;
  return options;
}

void set_run(VirtualWorld& world, int model, bool saving, int total = 1, int interval = 1) {
  world.g().MODEL = model;
  world.g().SAVEF = saving ? kSavingOn : kSavingOff;
  world.g().TCNT_VAL = total;
  world.g().ITVAL_VAL = interval;
}

std::string header(int model, const CalendarDate& date) {
  std::string all;
  for (const auto& piece : header_block(model, date)) all += piece;
  return all;
}

// The record lines of a report: every line after the last "-" rule of each block.
std::vector<std::string> record_lines(const std::string& report) {
  std::vector<std::string> lines;
  const std::regex record("[0-9][0-9]:[0-9][0-9]:[0-9][0-9] [^\r\n]*\r\n");
  for (auto it = std::sregex_iterator(report.begin(), report.end(), record);
       it != std::sregex_iterator(); ++it) {
    lines.push_back(it->str());
  }
  return lines;
}

double seconds_of(const std::string& line) {
  return std::stoi(line.substr(0, 2)) * 3600.0 + std::stoi(line.substr(3, 2)) * 60.0 +
         std::stoi(line.substr(6, 2));
}

std::string command_heard(const VirtualWorld& world, std::size_t i) {
  const auto lines = world.lines_heard();
  return i < lines.size() ? lines[i] : "";
}

// A saving model-1 run writes a header and five records a second apart, shows the count, sends
// LOC, and leaves a blank screen with the cursor visible at the top left.
TEST(MeasurementRun, Model1SavingRunWritesFiveRecords) {
  VirtualWorld world;
  set_run(world, kModelKm481, true, 5, 1);
  std::string count_shown;
  world.time().schedule(4.5, [&] { count_shown = world.screen().text_at(19, 41, 20); });
  KM475232(world.ctx());
  const std::string report = world.report_text("NONAME");
  ASSERT_TRUE(report.starts_with(header(1, {2026, 12, 22})));
  const auto records = record_lines(report);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(report, header(1, {2026, 12, 22}) + records[0] + records[1] + records[2] + records[3] +
                        records[4]);
  // Fixed layout: time, 5 blanks, VOLT, 7, CURR, 7, FUNC1, 5, PF, 5, WATTHS (11 bytes); the
  // reading texts as the meter sent them, trimmed.
  const std::regex layout(
      "[0-9:]{8} {5}[0-9.]+V {7}[0-9.]+A {7}[0-9.]+ WT {5}[0-9.]+PF {5} *[0-9]+\\.[0-9]{3}\r\n");
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_TRUE(std::regex_match(records[i], layout)) << "[" << records[i] << "]";
    EXPECT_TRUE(std::regex_match(records[i].substr(records[i].size() - 18, 16),
                                 std::regex(" {5} *[0-9]+\\.[0-9]{3}")))
        << "[" << records[i] << "]";
    EXPECT_EQ(seconds_of(records[i]), kStart + static_cast<double>(i)) << records[i];
  }
  EXPECT_EQ(count_shown.substr(0, 14), "RECORD COUNT :");
  const auto lines = world.lines_heard();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "R0;?W;?S;");
  EXPECT_EQ(lines.back(), "LOC;");
  EXPECT_EQ(world.screen().dump(), MemoryScreen().dump());
  EXPECT_TRUE(world.screen().cursor_visible());
  EXPECT_EQ(world.screen().cursor_row(), 0);
  EXPECT_EQ(world.screen().cursor_col(), 0);
  EXPECT_FALSE(world.storage().is_open());
}

// A saving model-3 run writes the model's headings and its one-blank record layout.
TEST(MeasurementRun, Model3SavingRunWritesItsLayout) {
  VirtualWorld world(meter(sim::MeterModel::kKM487));
  set_run(world, kModelKm487, true, 2, 1);
  KM475232(world.ctx());
  const std::string report = world.report_text("NONAME");
  const auto records = record_lines(report);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(report, header(3, {2026, 12, 22}) + records[0] + records[1]);
  const std::regex layout(
      "[0-9:]{8} [0-9.]+ [0-9.]+ [0-9.]+ WT [0-9.]+PF [0-9.]+VA [0-9.]+VR [0-9.]+Hz "
      " *[0-9]+\\.[0-9]{3}\r\n");
  for (const auto& line : records)
    EXPECT_TRUE(std::regex_match(line, layout)) << "[" << line << "]";
  EXPECT_EQ(command_heard(world, 0), "R0;F1;?W;?VA;?VR;?P;?S;");
}

// With a record total of 1 the run ends after its first record, having shown a count of 1.
TEST(MeasurementRun, RecordTotalOfOneEndsAfterTheFirstRecord) {
  VirtualWorld world;
  set_run(world, kModelKm481, true, 1, 3600);
  std::string count;
  world.time().schedule(0.9, [&] { count = world.screen().text_at(19, 41, 20); });
  KM475232(world.ctx());
  EXPECT_EQ(record_lines(world.report_text("NONAME")).size(), 1u);
  EXPECT_EQ(count, "RECORD COUNT :     1");
  // One pass, then the shutdown's two seconds.
  EXPECT_LT(world.time().monotonic(), 3.0);
}

// Without saving the run goes on until Esc: energy shown, no count, no file.
TEST(MeasurementRun, SavingOffRunsUntilEsc) {
  VirtualWorld world;
  set_run(world, kModelKm481, false, 1, 1);
  world.keys().press_at(60.0, key::kEsc);
  std::string energy;
  std::string count;
  world.time().schedule(59.0, [&] {
    energy = world.screen().text_at(19, 18, 11);
    count = world.screen().text_at(19, 41, 14);
  });
  KM475232(world.ctx());
  EXPECT_NEAR(world.time().monotonic(), 62.0, 0.2);
  EXPECT_TRUE(std::regex_match(energy, std::regex(" *[0-9]+\\.[0-9]{3}"))) << energy;
  EXPECT_EQ(count, std::string(14, ' '));
  EXPECT_FALSE(std::filesystem::exists(world.report_directory() + "/NONAME"));
  EXPECT_EQ(world.lines_heard().back(), "LOC;");
}

// Two saving runs under one name: the file holds only the second run's report.
TEST(MeasurementRun, SecondRunReplacesTheReport) {
  VirtualWorld world;
  set_run(world, kModelKm481, true, 3, 1);
  KM475232(world.ctx());
  ASSERT_EQ(record_lines(world.report_text("NONAME")).size(), 3u);
  world.g().TCNT_VAL = 1;
  KM475232(world.ctx());
  const std::string report = world.report_text("NONAME");
  const auto records = record_lines(report);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(report, header(1, {2026, 12, 22}) + records[0]);
}

// A date that changes during the run gives a second block, dated the new day, right before the
// next record.
TEST(MeasurementRun, DateChangeGivesHeaderBeforeNextRecord) {
  VirtualWorld world;
  set_run(world, kModelKm481, true, 3, 1);
  world.time().schedule(1.5, [&] { world.time().set_wall_clock({2027, 1, 5}, kStart + 1.5); });
  KM475232(world.ctx());
  const std::string report = world.report_text("NONAME");
  const auto records = record_lines(report);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(report, header(1, {2026, 12, 22}) + records[0] + records[1] + header(1, {2027, 1, 5}) +
                        records[2]);
}

// A date change with no record after it before the run ends leaves no new block.
TEST(MeasurementRun, DateChangeWithoutRecordGivesNoHeader) {
  VirtualWorld world;
  set_run(world, kModelKm481, true, 5, 3600);
  world.time().schedule(2.0, [&] { world.time().set_wall_clock({2027, 1, 5}, kStart + 2.0); });
  world.keys().press_at(5.0, key::kEsc);
  KM475232(world.ctx());
  const std::string report = world.report_text("NONAME");
  const auto records = record_lines(report);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(report, header(1, {2026, 12, 22}) + records[0]);
}

// Across midnight with a 10 s interval: the grid of schedule points carries on into the new day,
// and the first record after midnight stands under a new block dated that day.
TEST(MeasurementRun, MidnightRunKeepsTheGridAndDatesTheNewBlock) {
  VirtualWorld::Options options;
  options.start_date = {2026, 12, 31};
  options.start_time_of_day = 86385.0;
  VirtualWorld world(options);
  set_run(world, kModelKm481, true, 4, 10);
  KM475232(world.ctx());
  const std::string report = world.report_text("NONAME");
  const auto records = record_lines(report);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(report, header(1, {2026, 12, 31}) + records[0] + records[1] + header(1, {2027, 1, 1}) +
                        records[2] + records[3]);
  const double first = seconds_of(records[0]);
  EXPECT_EQ(first, 86385.0);
  EXPECT_EQ(seconds_of(records[1]), 86395.0);
  EXPECT_EQ(seconds_of(records[2]), 5.0);
  EXPECT_EQ(seconds_of(records[3]), 15.0);
}

// The clock set forward across midnight (from 23:59:56.5 to 00:00:30, by hand, by NTP or on a
// resume) during a run logging every 10 s: the points the step skipped come at the next replies,
// under a block dated the new day, the grid goes on, and the run reaches its record total.
TEST(MeasurementRun, ClockSetForwardAcrossMidnightKeepsRecording) {
  VirtualWorld::Options options;
  options.start_date = {2026, 12, 31};
  options.start_time_of_day = 86372.0;  // 23:59:32
  VirtualWorld world(options);
  set_run(world, 1, true, 12, 10);
  world.time().schedule(24.5, [&] { world.time().set_wall_clock({2027, 1, 1}, 30.0); });
  world.keys().press_at(600.0, key::kEsc);  // only if the run never reaches its total
  KM475232(world.ctx());
  EXPECT_LT(world.time().monotonic(), 120.0);
  const std::string report = world.report_text("NONAME");
  const auto records = record_lines(report);
  ASSERT_EQ(records.size(), 12u);
  EXPECT_EQ(report, header(1, {2026, 12, 31}) + records[0] + records[1] + records[2] +
                        header(1, {2027, 1, 1}) + records[3] + records[4] + records[5] +
                        records[6] + records[7] + records[8] + records[9] + records[10] +
                        records[11]);
  // 23:59:32, :42 and :52; the points 00:00:02 to 00:00:32 at the replies after the step; then
  // every 10 s on the grid.
  const std::vector<double> points = {86372, 86382, 86392, 2, 12, 22, 32, 42, 52, 62, 72, 82};
  for (std::size_t i = 0; i < records.size(); ++i) {
    const double at = seconds_of(records[i]);
    EXPECT_GE(at, std::max(points[i], i < 3 ? 0.0 : 30.0)) << records[i];
    EXPECT_LE(at, std::max(points[i], i < 3 ? 0.0 : 31.0) + 1.0) << records[i];
  }
}

// A reply complete only at the 15th poll after the third send is accepted.
TEST(MeasurementRun, ReplyAtTheLastPollOfTheThirdSendIsAccepted) {
  VirtualWorld::Options options;
  // Sends at 0, 1.5 and 3.0 s; the answer to the first is complete between 4.4 and 4.5 s.
  options.processing_delay = 4.3;
  VirtualWorld world(options);
  set_run(world, kModelKm481, true, 1, 1);
  MessageWatch watch(world);
  KM475232(world.ctx());
  EXPECT_TRUE(watch.shown().empty());
  const auto lines = world.lines_heard();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "R0;?W;?S;");
  EXPECT_EQ(lines[2], "R0;?W;?S;");
  EXPECT_EQ(lines[3], "LOC;");
  ASSERT_EQ(world.meter()->lines_heard().size(), 4u);
  EXPECT_NEAR(world.meter()->lines_heard()[3].at, 4.5 + 1.0, 1e-6);
  EXPECT_EQ(record_lines(world.report_text("NONAME")).size(), 1u);
}

// Esc is read before the buffer: a complete reply in the same poll is not taken.
TEST(MeasurementRun, EscWinsOverACompleteReply) {
  VirtualWorld world;
  set_run(world, kModelKm481, true, 1, 1);
  // The reply is complete after about 0.18 s, in the second poll, which Esc ends at 0.19 s.
  world.keys().press_at(0.19, key::kEsc);
  bool complete_before_esc = false;
  world.time().schedule(
      0.189, [&] { complete_before_esc = reply_accepted(world.serial().COMRECSTR(false), 1); });
  KM475232(world.ctx());
  EXPECT_TRUE(complete_before_esc);
  EXPECT_FALSE(world.screen().contains("ok...."));
  EXPECT_EQ(record_lines(world.report_text("NONAME")).size(), 0u);
  EXPECT_EQ(world.lines_heard(), (std::vector<std::string>{"R0;?W;?S;", "LOC;"}));
}

struct FailureCase {
  const char* name;
  sim::MeterModel meter;
  int model;
  std::string missing_token;
  bool carriage_return;
  std::string_view message;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class RunFailure : public ::testing::TestWithParam<FailureCase> {};

// Each reply fault ends the run with its message, then the shutdown: one second, LOC, one
// second, a blank screen.
TEST_P(RunFailure, ShowsMessageThenShutsDown) {
  const auto& c = GetParam();
  VirtualWorld::Options options = meter(c.meter);
  options.faults.missing_token = c.missing_token;
  options.faults.carriage_return = c.carriage_return;
  VirtualWorld world(options);
  set_run(world, c.model, true, 5, 1);
  MessageWatch watch(world);
  KM475232(world.ctx());
  ASSERT_EQ(watch.shown().size(), 1u);
  const auto& shown = watch.shown()[0];
  EXPECT_EQ(shown.text.substr(5, c.message.size()), c.message);
  EXPECT_EQ(world.g().ERRSTR, c.message);
  EXPECT_NEAR(shown.to - shown.from, 3.0, 0.011);
  const auto& heard = world.meter()->lines_heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().text, "LOC;");
  EXPECT_NEAR(heard.back().at, shown.to + 1.0, 0.011);
  EXPECT_NEAR(world.time().monotonic(), shown.to + 2.0, 0.011);
  EXPECT_EQ(world.screen().dump(), MemoryScreen().dump());
  EXPECT_TRUE(world.screen().cursor_visible());
  EXPECT_EQ(record_lines(world.report_text("NONAME")).size(), 0u);
  if (c.carriage_return) {
    // Three sends, 15 polls of 0.1 s each, then the message.
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_NEAR(shown.from, 4.5, 0.011);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RunFailure,
    ::testing::Values(FailureCase{"Model1CarriageReturn", sim::MeterModel::kKM481, 1, "", true,
                                  texts::kCommunicationError},
                      FailureCase{"Model1NoWatt", sim::MeterModel::kKM481, 1, "WT", false,
                                  texts::kModelSettingError},
                      FailureCase{"Model3NoWatt", sim::MeterModel::kKM487, 3, "WT", false,
                                  texts::kModelSettingError},
                      FailureCase{"Model3NoPowerFactor", sim::MeterModel::kKM487, 3, "PF", false,
                                  texts::kModelSettingError},
                      FailureCase{"Model2NoVoltAmperes", sim::MeterModel::kKM483, 2, "VA", false,
                                  texts::kDataReadingError},
                      FailureCase{"Model3NoVar", sim::MeterModel::kKM487, 3, "VR", false,
                                  texts::kDataReadingError}),
    [](const auto& test) { return std::string(test.param.name); });

// Without a meter the pass ends after 4.5 s with the communication error and the shutdown.
TEST(MeasurementRun, SilentLineGivesCommunicationError) {
  VirtualWorld::Options options;
  options.meter = std::nullopt;
  VirtualWorld world(options);
  set_run(world, kModelKm481, false);
  MessageWatch watch(world);
  KM475232(world.ctx());
  ASSERT_EQ(watch.shown().size(), 1u);
  EXPECT_NEAR(watch.shown()[0].from, 4.5, 0.011);
  EXPECT_EQ(world.g().ERRSTR, texts::kCommunicationError);
  EXPECT_NEAR(world.time().monotonic(), 4.5 + 3.0 + 2.0, 0.011);
}

// A file that cannot be created: the message, nothing sent, the port not set up, the cursor
// and the screen as they were.
TEST(MeasurementRun, FileOpenErrorReturnsAtOnce) {
  VirtualWorld world;
  set_run(world, kModelKm481, true);
  world.g().FNAME = "NO/SUCH/DIR";
  world.screen().write(3, 3, "MENU");
  const LineSettings before = world.pc().line_settings(0);
  MessageWatch watch(world);
  KM475232(world.ctx());
  ASSERT_EQ(watch.shown().size(), 1u);
  EXPECT_EQ(world.g().ERRSTR, texts::kFileOpenError);
  EXPECT_TRUE(world.lines_heard().empty());
  EXPECT_FALSE(world.pc().receive_enabled(0));
  EXPECT_EQ(world.pc().line_settings(0), before);
  EXPECT_TRUE(world.screen().cursor_visible());
  EXPECT_EQ(world.screen().text_at(3, 3, 4), "MENU");
  EXPECT_NEAR(world.time().monotonic(), 3.0, 0.011);
}

// A report name that is a link to a full device: the header fails at once, nothing is sent.
TEST(MeasurementRun, HeaderOnFullDeviceGivesDiskWriteError) {
  VirtualWorld world;
  set_run(world, kModelKm481, true);
  world.g().FNAME = "FULL";
  std::filesystem::create_symlink("/dev/full", world.report_directory() + "/FULL");
  MessageWatch watch(world);
  KM475232(world.ctx());
  ASSERT_EQ(watch.shown().size(), 1u);
  EXPECT_EQ(world.g().ERRSTR, texts::kDiskWriteError);
  EXPECT_TRUE(world.lines_heard().empty());
  EXPECT_FALSE(world.pc().receive_enabled(0));
  EXPECT_FALSE(world.storage().is_open());
}

struct StorageFailureCase {
  const char* name;
  int fail_write;    // counted over the file's life: 1 to 8 the first header
  bool change_date;  // a new date before the second record
};
void PrintTo(const StorageFailureCase& c, std::ostream* os) { *os << c.name; }

class StorageFailure : public ::testing::TestWithParam<StorageFailureCase> {};

// A write that fails through the storage seam: the disk write error once; at the start the run
// returns at once, later the shutdown follows with LOC.
TEST_P(StorageFailure, ShowsDiskWriteErrorAndEnds) {
  const auto& c = GetParam();
  RecordingStorage storage;
  storage.fail_write = c.fail_write;
  VirtualWorld::Options options;
  options.storage = &storage;
  VirtualWorld world(options);
  set_run(world, kModelKm481, true, 5, 1);
  if (c.change_date) {
    world.time().schedule(0.5, [&] { world.time().set_wall_clock({2026, 12, 23}, 10.0); });
  }
  MessageWatch watch(world);
  KM475232(world.ctx());
  ASSERT_EQ(watch.shown().size(), 1u);
  EXPECT_EQ(world.g().ERRSTR, texts::kDiskWriteError);
  EXPECT_FALSE(storage.is_open());
  EXPECT_EQ(storage.closes, 1);
  if (c.fail_write <= static_cast<int>(kHeaderPieces)) {
    EXPECT_TRUE(world.lines_heard().empty());
    return;
  }
  const auto& heard = world.meter()->lines_heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().text, "LOC;");
  EXPECT_NEAR(heard.back().at, watch.shown()[0].to + 1.0, 0.011);
  EXPECT_EQ(storage.pieces.size(), static_cast<std::size_t>(c.fail_write - 1));
}

INSTANTIATE_TEST_SUITE_P(Rows, StorageFailure,
                         ::testing::Values(StorageFailureCase{"FirstHeaderPiece", 1, false},
                                           StorageFailureCase{"HeaderDate", 3, false},
                                           StorageFailureCase{"LastHeaderPiece", 8, false},
                                           StorageFailureCase{"FirstRecord", 9, false},
                                           StorageFailureCase{"ThirdRecord", 11, false},
                                           StorageFailureCase{"NewDateHeader", 10 + 2, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// A record whose sync fails (an I/O error): the disk write error, the shutdown with LOC, and a
// report holding exactly the records the screen counted.
TEST(MeasurementRun, RecordThatCannotBeSyncedIsNotInTheReport) {
  int syncs = 0;
  VirtualWorld::Options options;
  options.report_sync = [&](int fd) {
    if (++syncs < static_cast<int>(kHeaderPieces) + 3) return ::fdatasync(fd);
    errno = EIO;
    return -1;
  };
  VirtualWorld world(options);
  set_run(world, 1, true, 5, 1);
  std::string count_shown;
  std::function<void()> sample = [&] {
    const std::string count = world.screen().text_at(19, 41, 20);
    if (count.starts_with("RECORD COUNT")) count_shown = count;
    world.time().schedule(world.time().monotonic() + 0.01, sample);
  };
  sample();
  MessageWatch watch(world);
  KM475232(world.ctx());
  ASSERT_EQ(watch.shown().size(), 1u);
  EXPECT_EQ(world.g().ERRSTR, texts::kDiskWriteError);
  EXPECT_EQ(world.lines_heard().back(), "LOC;");
  EXPECT_EQ(count_shown, "RECORD COUNT :     2");
  const std::string report = world.report_text("NONAME");
  const auto records = record_lines(report);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(report, header(1, {2026, 12, 22}) + records[0] + records[1]);
}

// The report's directory removed during the run: the record after it is a disk write error, and
// the shutdown follows with LOC, instead of records going on into the deleted file unseen.
TEST(MeasurementRun, ReportDirectoryRemovedGivesDiskWriteError) {
  VirtualWorld world;
  set_run(world, 1, true, 10, 1);
  world.time().schedule(2.5, [&] { std::filesystem::remove_all(world.report_directory()); });
  MessageWatch watch(world);
  KM475232(world.ctx());
  ASSERT_EQ(watch.shown().size(), 1u);
  EXPECT_EQ(world.g().ERRSTR, texts::kDiskWriteError);
  // Records come a second apart: the message is the first record's after the removal.
  EXPECT_GT(watch.shown()[0].from, 2.5);
  EXPECT_LT(watch.shown()[0].from, 3.5);
  const auto& heard = world.meter()->lines_heard();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().text, "LOC;");
  EXPECT_NEAR(heard.back().at, watch.shown()[0].to + 1.0, 0.011);
  EXPECT_FALSE(world.storage().is_open());
}

// A meter (or line noise) that puts control bytes into its reading windows: an escape sequence
// that would clear the terminal of whoever shows the report, a bell, and a CR LF that would
// split the record in two. Each such byte is a "?" in the report, which stays one record a line.
TEST(MeasurementRun, ControlBytesOfTheMeterAreQuestionMarksInTheReport) {
  VirtualWorld::Options options;
  options.meter = std::nullopt;
  VirtualWorld world(options);
  testing::ScriptedReplyLine line(world.time(), world.pc(), 0);
  line.then_answer({{0.1, "360.0 WT\n\x1b[2J\x07V 2.345A 0.950PF\n"}})
      .then_answer({{1.2, "360.0 WT\n1\r\n.0V 2.345A 0.950PF\n"}});
  set_run(world, 1, true, 2, 1);
  KM475232(world.ctx());
  const std::string report = world.report_text("NONAME");
  const auto records = record_lines(report);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(report, header(1, {2026, 12, 22}) + records[0] + records[1]);
  // Between the time and the watt-hours (11 bytes and the line end), which follow the clock.
  const auto readings_of = [](const std::string& record) {
    return record.substr(8, record.size() - 8 - 13);
  };
  EXPECT_EQ(readings_of(records[0]), "     ?[2J?V       2.345A       360.0 WT     0.950PF     ");
  EXPECT_EQ(readings_of(records[1]), "     1??.0V       2.345A       360.0 WT     0.950PF     ");
  EXPECT_EQ(report.find('\x1b'), std::string::npos);
  EXPECT_EQ(report.find('\x07'), std::string::npos);
}

}  // namespace
}  // namespace km475

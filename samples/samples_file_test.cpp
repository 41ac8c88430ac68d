// The samples file on real files, pipes and devices: the header when the file is new or empty
// (once per start for a pipe), runs appended and numbered, an existing file never cut, a write
// that fails in the middle of a run (the disk fills up, the device is full, the reader of a pipe
// is gone or falls behind) ending that run's samples only, and the files that cannot be opened.
#include "samples/samples_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "samples/sample_row.h"
#include "testing/file_contents.h"
#include "testing/km483_sample.h"
#include "testing/temporary_directory.h"

namespace km475 {
namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::system_clock;
using testing::file_contents;
using testing::km483_sample;
using testing::write_file;

// 2026-12-24 20:10:05 UTC, the wall clock of every row, in a zone of UTC.
const system_clock::time_point kWallTime{seconds(1798143005)};
constexpr std::string_view kStamp = "2026-12-24T20:10:05.000+00:00";

SamplesFile::WallClock fixed_clock() {
  return [] { return kWallTime; };
}

std::string row(int run, double elapsed) { return sample_row(kStamp, run, km483_sample(elapsed)); }

class SamplesFileTest : public ::testing::Test {
 protected:
  SamplesFileTest() {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }

  std::unique_ptr<SamplesFile> open(const fs::path& path) {
    std::string problem;
    auto file = SamplesFile::open(path.string(), fixed_clock(), &problem);
    EXPECT_NE(file, nullptr) << problem;
    return file;
  }

  // One run of samples at the given elapsed times; answers run_ended().
  static bool run(SamplesFile& file, const std::vector<double>& elapsed) {
    file.run_began();
    for (const double e : elapsed) file.reply_accounted(km483_sample(e));
    return file.run_ended();
  }

  testing::TemporaryDirectory temporary_{"km475_samples_"};
  const fs::path dir_ = temporary_.path();
};

// A new file: the header, then one row per sample, each ended by CR LF.
TEST_F(SamplesFileTest, NewFileGetsHeaderThenRows) {
  const fs::path path = dir_ / "new.csv";
  auto file = open(path);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(run(*file, {0.4, 0.8, 1.2}));
  EXPECT_EQ(file_contents(path), samples_header() + row(1, 0.4) + row(1, 0.8) + row(1, 1.2));
}

// Two runs of one start: the header once, the rows of run 1 and then of run 2.
TEST_F(SamplesFileTest, TwoRunsAreAppendedAndNumbered) {
  const fs::path path = dir_ / "runs.csv";
  auto file = open(path);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(run(*file, {0.4, 0.8}));
  EXPECT_TRUE(run(*file, {0.3}));
  EXPECT_EQ(file_contents(path), samples_header() + row(1, 0.4) + row(1, 0.8) + row(2, 0.3));
}

// A run without accepted replies still counts: the next run is number 2.
TEST_F(SamplesFileTest, RunWithoutRowsIsCounted) {
  const fs::path path = dir_ / "empty_run.csv";
  auto file = open(path);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(run(*file, {}));
  EXPECT_TRUE(run(*file, {0.5}));
  EXPECT_EQ(file_contents(path), samples_header() + row(2, 0.5));
}

// A file that already holds rows (an earlier start of km475) is kept as it is and appended to,
// without a second header; the numbering starts again at 1.
TEST_F(SamplesFileTest, ExistingFileIsKeptAndAppendedTo) {
  const fs::path path = dir_ / "kept.csv";
  const std::string earlier = samples_header() + row(1, 0.4) + row(2, 0.6);
  write_file(path, earlier);
  auto file = open(path);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(run(*file, {0.7}));
  EXPECT_EQ(file_contents(path), earlier + row(1, 0.7));
}

// An empty file gets the header; so does one emptied between two runs.
TEST_F(SamplesFileTest, EmptyFileGetsTheHeader) {
  const fs::path path = dir_ / "empty.csv";
  write_file(path, "");
  auto file = open(path);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(run(*file, {0.4}));
  EXPECT_EQ(file_contents(path), samples_header() + row(1, 0.4));
  fs::resize_file(path, 0);
  EXPECT_TRUE(run(*file, {0.5}));
  EXPECT_EQ(file_contents(path), samples_header() + row(2, 0.5));
}

// Holds the file size limit at `bytes` (SIGXFSZ ignored, so a write past it fails with EFBIG,
// as on a full disk) for its lifetime.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_limit_);
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_limit_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
    std::signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_limit_{};
  void (*saved_handler_)(int) = SIG_DFL;
};

// The disk fills up in the middle of the third row: that row is taken out again, the rows after
// it in the same run are not written even once there is room, and the run answers false. The
// next run writes again, right after the last whole row.
TEST_F(SamplesFileTest, WriteFailureEndsOnlyThatRunsSamples) {
  const fs::path path = dir_ / "fills.csv";
  auto file = open(path);
  ASSERT_NE(file, nullptr);
  const std::string before = samples_header() + row(1, 0.4) + row(1, 0.8);
  file->run_began();
  {
    const FileSizeLimit limit(before.size() + 10);
    file->reply_accounted(km483_sample(0.4));
    file->reply_accounted(km483_sample(0.8));
    file->reply_accounted(km483_sample(1.2));  // 10 bytes go in, then the disk is full
    EXPECT_EQ(file_contents(path), before);
  }
  file->reply_accounted(km483_sample(1.6));
  file->polled(3.0);
  EXPECT_FALSE(file->run_ended());
  EXPECT_EQ(file_contents(path), before);

  EXPECT_TRUE(run(*file, {0.5}));
  EXPECT_EQ(file_contents(path), before + row(2, 0.5));
}

// Rows every 0.2 s for three seconds, with polls between them: a sync once a second while rows
// wait, none while nothing waits, and one at the end for the row still waiting.
TEST_F(SamplesFileTest, SyncsOnceASecondAndAtTheEnd) {
  double now = 0.0;
  std::vector<double> syncs;
  std::string problem;
  const fs::path path = dir_ / "synced.csv";
  auto file = SamplesFile::open(path.string(), fixed_clock(), &problem, [&](int) {
    syncs.push_back(now);
    return 0;
  });
  ASSERT_NE(file, nullptr) << problem;
  file->run_began();
  for (int tenth = 1; tenth <= 30; ++tenth) {
    now = tenth / 10.0;
    if (tenth % 2 == 0) {
      file->reply_accounted(km483_sample(now));
    } else {
      file->polled(now);
    }
  }
  for (int tenth = 31; tenth <= 35; ++tenth) {  // polls with nothing waiting
    now = tenth / 10.0;
    file->polled(now);
  }
  now = 3.6;
  file->reply_accounted(km483_sample(now));  // not due: 0.6 s after the last sync
  now = 3.7;
  EXPECT_TRUE(file->run_ended());
  EXPECT_EQ(syncs, (std::vector<double>{1.0, 2.0, 3.0, 3.7}));
}

struct SyncAnswer {
  const char* name;
  int error;       // errno of the failing sync
  bool kept;       // run_ended()
  bool next_rows;  // rows after the failing sync are written
};

// Failure messages name the case.
void PrintTo(const SyncAnswer& c, std::ostream* os) { *os << c.name; }

class SyncFailureTest : public SamplesFileTest, public ::testing::WithParamInterface<SyncAnswer> {};

// A sync that fails ends the run's samples like a failed write; EINVAL (a special file with
// nothing to put on disk) counts as synced.
TEST_P(SyncFailureTest, EndsTheRunsSamplesUnlessNothingToSync) {
  const SyncAnswer& c = GetParam();
  std::string problem;
  const fs::path path = dir_ / "sync.csv";
  auto file = SamplesFile::open(path.string(), fixed_clock(), &problem, [&](int) {
    errno = c.error;
    return -1;
  });
  ASSERT_NE(file, nullptr) << problem;
  file->run_began();
  file->reply_accounted(km483_sample(1.0));  // due at once: the sync fails
  file->reply_accounted(km483_sample(1.4));
  EXPECT_EQ(file->run_ended(), c.kept);
  const std::string first = samples_header() + row(1, 1.0);
  EXPECT_EQ(file_contents(path), c.next_rows ? first + row(1, 1.4) : first);
}

INSTANTIATE_TEST_SUITE_P(Answers, SyncFailureTest,
                         ::testing::Values(SyncAnswer{"InputOutputError", EIO, false, false},
                                           SyncAnswer{"NoSpace", ENOSPC, false, false},
                                           SyncAnswer{"NothingToSync", EINVAL, true, true}),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A name that leads to a full device opens, but every run fails from its header on.
TEST_F(SamplesFileTest, FullDeviceFailsEveryRun) {
  const fs::path link = dir_ / "full";
  fs::create_symlink("/dev/full", link);
  auto file = open(link);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(run(*file, {0.4}));
  EXPECT_FALSE(run(*file, {0.4}));
}

// A FIFO with its reader: the header once per start of km475, not once per run.
class FifoTest : public SamplesFileTest {
 protected:
  FifoTest() : fifo_(dir_ / "fifo") {
    if (::mkfifo(fifo_.c_str(), 0600) != 0) throw std::runtime_error("no FIFO");
    reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ~FifoTest() override { close_reader(); }

  void close_reader() {
    if (reader_ >= 0) ::close(reader_);
    reader_ = -1;
  }
  std::string drain() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(reader_, buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  fs::path fifo_;
  int reader_ = -1;
};

TEST_F(FifoTest, PipeGetsTheHeaderOncePerStart) {
  ASSERT_GE(reader_, 0);
  auto file = open(fifo_);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(run(*file, {0.4}));
  EXPECT_TRUE(run(*file, {0.6}));
  EXPECT_EQ(drain(), samples_header() + row(1, 0.4) + row(2, 0.6));
}

// Ignores SIGPIPE for its lifetime, as km475 does.
class NoSigpipe {
 public:
  NoSigpipe() : saved_(std::signal(SIGPIPE, SIG_IGN)) {}
  ~NoSigpipe() { std::signal(SIGPIPE, saved_); }
  NoSigpipe(const NoSigpipe&) = delete;
  NoSigpipe& operator=(const NoSigpipe&) = delete;

 private:
  void (*saved_)(int);
};

// The reader goes away in the middle of a run: the run's samples end there; a later run that
// finds a reader again writes again.
TEST_F(FifoTest, ReaderGoneFailsTheRun) {
  const NoSigpipe no_sigpipe;
  ASSERT_GE(reader_, 0);
  auto file = open(fifo_);
  ASSERT_NE(file, nullptr);
  file->run_began();
  file->reply_accounted(km483_sample(0.4));
  EXPECT_EQ(drain(), samples_header() + row(1, 0.4));
  close_reader();
  file->reply_accounted(km483_sample(0.8));
  EXPECT_FALSE(file->run_ended());

  reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader_, 0);
  EXPECT_TRUE(run(*file, {0.5}));
  EXPECT_EQ(drain(), row(2, 0.5));
}

// A reader that reads nothing: once the pipe is full the row fails at once instead of waiting,
// and what the pipe holds is whole rows.
TEST_F(FifoTest, ReaderBehindFailsInsteadOfWaiting) {
  ASSERT_GE(reader_, 0);
  auto file = open(fifo_);
  ASSERT_NE(file, nullptr);
  file->run_began();
  const std::size_t rows_in_a_full_pipe = 1 << 20;  // far more than a pipe holds
  for (std::size_t i = 0; i < rows_in_a_full_pipe; ++i) file->reply_accounted(km483_sample(0.4));
  EXPECT_FALSE(file->run_ended());
  const std::string held = drain();
  const std::string one = row(1, 0.4);
  ASSERT_TRUE(held.starts_with(samples_header()));
  const std::size_t rows = held.size() - samples_header().size();
  EXPECT_GT(rows, 0u);
  EXPECT_EQ(rows % one.size(), 0u);
}

// Drops the capabilities that let root pass over permission bits, in the process that calls it
// (a death-test child), so a read-only file is read-only for root too.
void drop_permission_override() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  ::syscall(SYS_capget, &header, data);
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    data[capability / 32].effective &= ~(1u << (capability % 32));
  }
  ::syscall(SYS_capset, &header, data);
}

// Opens path in a child without the permission override and reports what open() said.
void open_and_report(const std::string& path) {
  drop_permission_override();
  std::string problem;
  const bool opened = SamplesFile::open(path, fixed_clock(), &problem) != nullptr;
  std::fprintf(stderr, "%s\n", opened ? "opened" : problem.c_str());
  std::exit(opened ? 0 : 1);
}

struct OpenFailure {
  const char* name;
  const char* file;    // in the test's directory
  const char* reason;  // the system's reason, after the file's name
};

// Failure messages name the case.
void PrintTo(const OpenFailure& c, std::ostream* os) { *os << c.name; }

class OpenFailureTest : public SamplesFileTest,
                        public ::testing::WithParamInterface<OpenFailure> {};

// Each file that cannot be opened gives nullptr and a message naming it and the reason.
TEST_P(OpenFailureTest, NamesTheFileAndTheReason) {
  const OpenFailure& c = GetParam();
  fs::create_directory(dir_ / "adir");
  fs::create_directory(dir_ / "rodir");
  write_file(dir_ / "ro.csv", "kept\r\n");
  fs::permissions(dir_ / "ro.csv", fs::perms::owner_read | fs::perms::group_read);
  fs::permissions(dir_ / "rodir", fs::perms::owner_read | fs::perms::owner_exec);
  ::mkfifo((dir_ / "unread").c_str(), 0600);
  const std::string path = (dir_ / c.file).string();
  EXPECT_EXIT(open_and_report(path), ::testing::ExitedWithCode(1),
              path + ": cannot open the samples file: " + c.reason);
  EXPECT_EQ(file_contents(dir_ / "ro.csv"), "kept\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenFailureTest,
    ::testing::Values(OpenFailure{"MissingDirectory", "nodir/s.csv", "No such file or directory"},
                      OpenFailure{"Directory", "adir", "Is a directory"},
                      OpenFailure{"ReadOnlyFile", "ro.csv", "Permission denied"},
                      OpenFailure{"ReadOnlyDirectory", "rodir/s.csv", "Permission denied"},
                      OpenFailure{"FifoWithoutReader", "unread", "No such device or address"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace km475

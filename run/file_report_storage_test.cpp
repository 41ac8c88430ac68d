// The report storage on real files: creation cuts an existing file, writes append whole texts,
// a file that cannot be created, written or synced answers false and keeps only whole texts.
#include "run/file_report_storage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "testing/file_contents.h"
#include "testing/temporary_directory.h"

namespace km475 {
namespace {

namespace fs = std::filesystem;

class FileReportStorageTest : public ::testing::Test {
 protected:
  testing::TemporaryDirectory temporary_{"km475-storage-"};
  const fs::path dir_ = temporary_.path();
  bool disk_fails_ = false;  // every sync fails with EIO, as on a failing disk
  int syncs_ = 0;
  FileReportStorage storage_{[this](int fd) {
    ++syncs_;
    if (!disk_fails_) return ::fdatasync(fd);
    errno = EIO;
    return -1;
  }};
};

// Writes append in order, each whole, and the bytes are in the file at once.
TEST_F(FileReportStorageTest, WritesAppendWholeTexts) {
  const fs::path path = dir_ / "REPORT";
  ASSERT_TRUE(storage_.create(path.string()));
  EXPECT_TRUE(storage_.is_open());
  EXPECT_TRUE(storage_.write("\r\n"));
  EXPECT_TRUE(storage_.write(std::string(5000, 'x')));
  EXPECT_EQ(testing::file_contents(path), "\r\n" + std::string(5000, 'x'));
  storage_.close();
  EXPECT_FALSE(storage_.is_open());
  EXPECT_FALSE(storage_.write("late"));
}

// Creating a file that exists cuts it to nothing: a second report replaces the first.
TEST_F(FileReportStorageTest, CreateCutsAnExistingFile) {
  const fs::path path = dir_ / "NONAME";
  ASSERT_TRUE(storage_.create(path.string()));
  ASSERT_TRUE(storage_.write("first run, a longer report\r\n"));
  ASSERT_TRUE(storage_.create(path.string()));  // closes the first
  ASSERT_TRUE(storage_.write("second\r\n"));
  storage_.close();
  EXPECT_EQ(testing::file_contents(path), "second\r\n");
}

// A name the file system refuses answers false and leaves nothing open.
TEST_F(FileReportStorageTest, RefusedNamesFail) {
  for (const std::string& name :
       {std::string(), (dir_ / "missing" / "R").string(), dir_.string()}) {
    EXPECT_FALSE(storage_.create(name)) << name;
    EXPECT_FALSE(storage_.is_open()) << name;
  }
}

// A name of a FIFO nobody reads is refused at once instead of hanging the run.
TEST_F(FileReportStorageTest, FifoWithoutReaderIsRefusedAtOnce) {
  const fs::path path = dir_ / "PIPE";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_FALSE(storage_.create(path.string()));
  EXPECT_FALSE(storage_.is_open());
}

// A report name that leads to a full device opens, but its writes fail.
TEST_F(FileReportStorageTest, FullDeviceWriteFails) {
  const fs::path link = dir_ / "FULL";
  fs::create_symlink("/dev/full", link);
  ASSERT_TRUE(storage_.create(link.string()));
  EXPECT_FALSE(storage_.write("\r\n"));
}

// Holds the file size limit at `bytes` (SIGXFSZ ignored, so a write past it fails with EFBIG,
// as on a full disk) for its lifetime.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_limit_);
    saved_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_limit_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
    ::signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_limit_{};
  sighandler_t saved_handler_ = SIG_DFL;
};

// A text that fills the disk part way fails and is taken out again: the file keeps every whole
// text before it, and the next write that fits goes right after them.
TEST_F(FileReportStorageTest, TextCutShortByAFullDiskIsTakenBack) {
  const fs::path path = dir_ / "REPORT";
  const std::string header(30, 'h');
  const std::string record = "12:00:00 record\r\n";
  ASSERT_TRUE(storage_.create(path.string()));
  {
    const FileSizeLimit limit(header.size() + record.size() + 5);
    ASSERT_TRUE(storage_.write(header));
    ASSERT_TRUE(storage_.write(record));
    EXPECT_FALSE(storage_.write(record));  // 5 bytes go in, then the disk is full
    EXPECT_EQ(testing::file_contents(path), header + record);
  }
  EXPECT_TRUE(storage_.write(record));
  storage_.close();
  EXPECT_EQ(testing::file_contents(path), header + record + record);
}

// A text whose sync fails (an I/O error from the disk) is taken out again although all of it was
// written: the file keeps only what the run counted, and the next text goes right after that.
TEST_F(FileReportStorageTest, TextThatCannotBeSyncedIsTakenBack) {
  const fs::path path = dir_ / "REPORT";
  const std::string header(30, 'h');
  const std::string record = "12:00:00 record\r\n";
  ASSERT_TRUE(storage_.create(path.string()));
  ASSERT_TRUE(storage_.write(header));
  disk_fails_ = true;
  EXPECT_FALSE(storage_.write(record));
  EXPECT_EQ(testing::file_contents(path), header);
  disk_fails_ = false;
  EXPECT_TRUE(storage_.write(record));
  storage_.close();
  EXPECT_EQ(syncs_, 3);
  EXPECT_EQ(testing::file_contents(path), header + record);
}

// A report whose directory is removed during the run has lost its last link: the next write
// fails, though the bytes would still go into the deleted file. A report moved elsewhere keeps
// its link and is written on.
TEST_F(FileReportStorageTest, ReportWithoutLinkFailsMovedReportGoesOn) {
  const fs::path run_dir = dir_ / "run";
  ASSERT_TRUE(fs::create_directory(run_dir));
  ASSERT_TRUE(storage_.create((run_dir / "REPORT").string()));
  ASSERT_TRUE(storage_.write("header\r\n"));
  fs::rename(run_dir / "REPORT", dir_ / "MOVED");
  EXPECT_TRUE(storage_.write("record\r\n"));
  EXPECT_EQ(testing::file_contents(dir_ / "MOVED"), "header\r\nrecord\r\n");
  fs::remove_all(run_dir);
  EXPECT_TRUE(storage_.write("record\r\n"));  // the moved report is still linked
  fs::remove(dir_ / "MOVED");
  EXPECT_FALSE(storage_.write("record\r\n"));
  EXPECT_FALSE(storage_.write("record\r\n"));
}

}  // namespace
}  // namespace km475

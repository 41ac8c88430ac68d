// Writing a text whole: a pipe gets every byte, also of a text larger than the pipe holds in one
// write; a full device and no descriptor fail with their errno and the bytes that went in.
// Putting it on disk: an interruption is retried, a special file counts as synced, an I/O error
// fails.
#include "text/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace km475::text {
namespace {

class WriteAllTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(ends_), 0); }
  void TearDown() override {
    for (const int fd : ends_) {
      if (fd >= 0) ::close(fd);
    }
  }
  // Everything the pipe delivers until its writing end is closed.
  std::string drain() {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends_[0], buffer, sizeof buffer)) > 0;) {
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  void close_writer() {
    ::close(ends_[1]);
    ends_[1] = -1;
  }

  int ends_[2] = {-1, -1};
};

TEST_F(WriteAllTest, EveryByteGoesIn) {
  const WriteOutcome outcome = write_all(ends_[1], "110.0V 2.345A\r\n");
  EXPECT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.error, 0);
  EXPECT_EQ(outcome.written, 15u);
  close_writer();
  EXPECT_EQ(drain(), "110.0V 2.345A\r\n");
}

// A text beyond the pipe's capacity goes in over several short writes while a reader empties it.
TEST_F(WriteAllTest, ShortWritesAreContinued) {
  const std::string text(1 << 20, 'x');
  std::string got;
  std::thread reader([&] { got = drain(); });
  const WriteOutcome outcome = write_all(ends_[1], text);
  close_writer();
  reader.join();
  EXPECT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.written, text.size());
  EXPECT_EQ(got, text);
}

TEST_F(WriteAllTest, AnEmptyTextWritesNothing) {
  const WriteOutcome outcome = write_all(ends_[1], "");
  EXPECT_TRUE(outcome.ok());
  EXPECT_EQ(outcome.written, 0u);
}

TEST(WriteAll, AFullDeviceFailsWithItsErrno) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const WriteOutcome outcome = write_all(fd, "record\r\n");
  ::close(fd);
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error, ENOSPC);
  EXPECT_EQ(outcome.written, 0u);
}

TEST(WriteAll, NoDescriptorFailsWithEbadf) {
  const WriteOutcome outcome = write_all(-1, "x");
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error, EBADF);
  EXPECT_EQ(outcome.written, 0u);
}

// The sync is retried after EINTR; EINVAL (nothing to put on disk) counts as synced; any other
// error fails.
TEST(SyncData, RetriesInterruptionsAndAcceptsSpecialFiles) {
  struct Case {
    int first_errno;  // of the first call; the calls after it succeed
    bool synced;
    int calls;
  };
  for (const Case c :
       {Case{0, true, 1}, Case{EINTR, true, 2}, Case{EINVAL, true, 1}, Case{EIO, false, 1}}) {
    int calls = 0;
    const bool synced = sync_data(7, [&](int fd) {
      EXPECT_EQ(fd, 7);
      if (calls++ > 0 || c.first_errno == 0) return 0;
      errno = c.first_errno;
      return -1;
    });
    EXPECT_EQ(synced, c.synced) << c.first_errno;
    EXPECT_EQ(calls, c.calls) << c.first_errno;
  }
}

// Without a sync function it is fdatasync: a pipe has nothing to put on disk, no descriptor fails.
TEST(SyncData, FdatasyncByDefault) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_TRUE(sync_data(ends[1]));
  ::close(ends[0]);
  ::close(ends[1]);
  EXPECT_FALSE(sync_data(-1));
}

}  // namespace
}  // namespace km475::text

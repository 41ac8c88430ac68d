// The device link: made fresh, replacing an old link, refusing a regular file, and removed at
// the end only while it still points to this meter's device.
#include "sim/device_link.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "testing/temporary_directory.h"

namespace km475::sim {
namespace {

class DeviceLink : public ::testing::Test {
 protected:
  std::string target_of(const std::string& path) {
    char buffer[256] = {};
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
  }
  bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
  }

  testing::TemporaryDirectory temporary_{"device_link_"};
  const std::string link_ = (temporary_.path() / "meter").string();
  std::string problem_;
};

// A new link points to the device.
TEST_F(DeviceLink, IsMadeToPointToTheDevice) {
  ASSERT_TRUE(make_device_link(link_, "/dev/pts/91", &problem_)) << problem_;
  EXPECT_EQ(target_of(link_), "/dev/pts/91");
}

// A link left by an earlier meter is replaced.
TEST_F(DeviceLink, ReplacesAnOldLink) {
  ASSERT_EQ(::symlink("/dev/pts/90", link_.c_str()), 0);
  ASSERT_TRUE(make_device_link(link_, "/dev/pts/91", &problem_)) << problem_;
  EXPECT_EQ(target_of(link_), "/dev/pts/91");
}

// A regular file at the name is never overwritten.
TEST_F(DeviceLink, RefusesToOverwriteARegularFile) {
  std::ofstream(link_) << "data";
  EXPECT_FALSE(make_device_link(link_, "/dev/pts/91", &problem_));
  EXPECT_EQ(problem_, "refusing to replace " + link_ + ": it is not a symbolic link");
  std::ifstream kept(link_);
  std::string content;
  kept >> content;
  EXPECT_EQ(content, "data");
}

// The link goes at the end, unless another meter has taken the name meanwhile.
TEST_F(DeviceLink, IsRemovedOnlyWhileItIsOurs) {
  ASSERT_TRUE(make_device_link(link_, "/dev/pts/91", &problem_));
  remove_device_link(link_, "/dev/pts/92");
  EXPECT_TRUE(exists(link_));
  remove_device_link(link_, "/dev/pts/91");
  EXPECT_FALSE(exists(link_));
}

}  // namespace
}  // namespace km475::sim

/*
 * Claims and releases a path as a symbolic link: making clears an old link before creating the new
 * one, and removing first compares the text the link holds with the caller's target.
 */
#include "sim/device_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace km475::sim {

namespace {

std::string link_target(const std::string& link) {
  std::vector<char> buffer(4096);
  // readlink writes no terminating zero, so the string below is built from the returned length.
  const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
  if (length < 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

bool make_device_link(const std::string& link, const std::string& target, std::string* problem) {
  // lstat examines the link itself, so one whose device is gone is still found and replaced.
  struct stat existing {};
  if (::lstat(link.c_str(), &existing) == 0) {
    if (!S_ISLNK(existing.st_mode)) {
      *problem = "refusing to replace " + link + ": it is not a symbolic link";
      return false;
    }
    // ENOENT means the link vanished after lstat, which leaves the name just as free.
    if (::unlink(link.c_str()) != 0 && errno != ENOENT) {
      *problem = "cannot replace " + link + ": " + std::strerror(errno);
      return false;
    }
  }
  if (::symlink(target.c_str(), link.c_str()) != 0) {
    *problem = "cannot make the link " + link + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void remove_device_link(const std::string& link, const std::string& target) {
  if (link_target(link) == target) ::unlink(link.c_str());
}

}  // namespace km475::sim

#pragma once
// A stable name for the meter's device: a symbolic link that km475-meter makes at start and
// removes at the end, so scripts need not learn the changing /dev/pts number.
#include <string>

namespace km475::sim {

// Makes link point to target. An existing symbolic link is replaced; anything else standing at
// link (a regular file, a directory) is left alone and refused. False with *problem set when
// the link cannot be made.
bool make_device_link(const std::string& link, const std::string& target, std::string* problem);

// Removes link if it still points to target (another meter may have taken the name since).
void remove_device_link(const std::string& link, const std::string& target);

}  // namespace km475::sim

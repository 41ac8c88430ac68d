#pragma once
// The texts the program shows on its message lines, each exactly as the user sees it.
#include <string_view>

namespace km475::texts {

inline constexpr std::string_view kCommunicationError =
    "  communication error,please check circurt ........";
inline constexpr std::string_view kModelSettingError = "  Model setting error ........";
inline constexpr std::string_view kDataReadingError = "  Data reading error ........";
inline constexpr std::string_view kFileOpenError = "  File open error ........";
inline constexpr std::string_view kDiskWriteError = "  Disk write error ........";
inline constexpr std::string_view kSamplesWriteError = "  Samples write error ........";
inline constexpr std::string_view kFileNameFormatError = "File name format error  .............";
inline constexpr std::string_view kDataOutOfRange = "Data  out of range ........";
// Big5: " << input out of range >>  press any key to return....", 43 bytes.
inline constexpr std::string_view kPortOutOfRange =
    "\x20\x3c\x3c\x20\xbf\xe9\xa4\x4a\xb8\xea\xae\xc6\xb6\x57\xa5\x58\xbd\x64\xb3\xf2\x20\x3e"
    "\x3e\x20\x20\xbd\xd0\xab\xf6\xa5\xf4\xa6\xf3\xc1\xe4\xaa\xf0\xa6\x5e\x2e\x2e\x2e\x2e";
static_assert(kPortOutOfRange.size() == 43);

}  // namespace km475::texts

#pragma once
// Draws a Picture with PLplot's cairo drivers (pngcairo, svgcairo, pdfcairo): the panels
// stacked on one shared time axis, the title above, the time labels under the lowest panel.
//
// PLplot ends the process on a fatal error and writes its messages to standard output and
// standard error, so the drawing runs in a child process with both sent to a pipe: a failure
// comes back as a message, never as an exit or stray text. The picture is written to a
// temporary file beside `path` and renamed onto it only when complete, so a failure leaves any
// earlier file of that name as it was and no partial picture behind.
#include <optional>
#include <string>

#include "plot/picture.h"

namespace km475 {

// Nothing when the picture was written to `path`; the reason otherwise (the system's reason
// for the file, or what PLplot said), without the file's name.
std::optional<std::string> render_picture(const Picture& picture, ImageFormat format,
                                          const PictureSize& size, const std::string& path);

}  // namespace km475

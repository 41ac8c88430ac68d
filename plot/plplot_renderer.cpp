#include "plot/plplot_renderer.h"

#include <fcntl.h>
#include <plplot.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "plot/envelope.h"
#include "plot/time_axis.h"

namespace km475 {
namespace {

// PLplot's colour map 0 entries this drawing sets.
enum Colour : PLINT { kBackground = 0, kInk = 1, kGrid = 2, kCurve = 3 };

// Margins and gaps in character heights.
constexpr double kLeftChars = 9.0;
constexpr double kRightChars = 2.5;
constexpr double kTopChars = 3.0;
constexpr double kBottomChars = 4.5;
constexpr double kGapChars = 2.4;
// A digit of the labels is about this part of the character height wide.
constexpr double kCharAspect = 0.75;
// Digits a value label may have before PLplot writes a common power of ten instead.
constexpr PLINT kValueDigits = 7;
// The value axis reaches this part of the range beyond the data.
constexpr double kValuePadding = 0.05;
// Most text a failed drawing hands back.
constexpr std::size_t kMaxMessage = 4096;

const char* device_of(ImageFormat format) {
  switch (format) {
    case ImageFormat::kPng:
      return "pngcairo";
    case ImageFormat::kSvg:
      return "svgcairo";
    case ImageFormat::kPdf:
      return "pdfcairo";
  }
  return "pngcairo";
}

// Set by the abort handler: PLplot refused a call, so the picture is not what was asked.
volatile bool plplot_aborted = false;

// Runs in the child: the message goes to the pipe and the child ends at once, before PLplot
// would run the exit handlers of the program it was forked from.
int on_plplot_exit(PLCHAR_VECTOR message) {
  std::fprintf(stderr, "%s\n", message);
  std::fflush(stderr);
  _exit(1);
}

void on_plplot_abort(PLCHAR_VECTOR message) {
  plplot_aborted = true;
  std::fprintf(stderr, "%s\n", message);
}

// The value window of a panel: the data's range with some room, or a unit around a constant.
ValueRange value_window(const ValueRange& data) {
  if (data.min > data.max) {
    return {0, 1};
  }
  const double span = data.max - data.min;
  if (span == 0) {
    const double room = std::max(1.0, std::abs(data.min) * kValuePadding);
    return {data.min - room, data.max + room};
  }
  return {data.min - span * kValuePadding, data.max + span * kValuePadding};
}

void draw_panel(const Picture& picture, const Panel& panel, const TimeAxis& axis, double axis_px,
                bool lowest) {
  const auto line =
      envelope(*picture.buckets, panel.channel, static_cast<std::size_t>(std::max(1.0, axis_px)));
  const ValueRange window = value_window(value_range(line));
  plwind(axis.from, axis.to, window.min, window.max);
  plcol0(kGrid);
  plbox("gd", axis.tick_s, axis.subticks, "g", 0, 0);
  plcol0(kInk);
  pltimefmt(axis.format.c_str());
  plbox(lowest ? "bcnstd" : "bcstd", axis.tick_s, axis.subticks, line.empty() ? "bcst" : "bcnstv",
        0, 0);
  plmtex("l", kLeftChars - 1.5, 0.5, 0.5, panel.axis_title.c_str());
  if (line.empty()) {
    plptex((axis.from + axis.to) / 2, 0.5, 1, 0, 0.5, "no readings");
    return;
  }
  std::vector<PLFLT> t;
  std::vector<PLFLT> v;
  for (const PlotPoint& p : line) {
    t.push_back(p.t);
    v.push_back(p.value);
  }
  plcol0(kCurve);
  if (line.size() == 1) {
    plpoin(1, t.data(), v.data(), 17);
  } else {
    plline(static_cast<PLINT>(line.size()), t.data(), v.data());
  }
}

// The whole drawing; runs in the child. 0 when the picture is complete.
int draw(const Picture& picture, ImageFormat format, const PictureSize& size,
         const std::string& file) {
  plsexit(on_plplot_exit);
  plsabort(on_plplot_abort);
  plsdev(device_of(format));
  plsfnam(file.c_str());
  plspage(0, 0, size.width, size.height, 0, 0);
  plscolbg(255, 255, 255);
  plinit();
  plscol0(kInk, 0, 0, 0);
  plscol0(kGrid, 225, 225, 225);
  plscol0(kCurve, 31, 119, 180);
  pladv(0);

  // Character height as parts of the page's width and height.
  PLFLT default_mm = 0;
  PLFLT char_mm = 0;
  plgchr(&default_mm, &char_mm);
  PLFLT page_x0 = 0, page_x1 = 0, page_y0 = 0, page_y1 = 0;
  plgspa(&page_x0, &page_x1, &page_y0, &page_y1);
  const double char_x = char_mm / (page_x1 - page_x0);
  const double char_y = char_mm / (page_y1 - page_y0);

  const double left = kLeftChars * char_x;
  const double top = 1 - kTopChars * char_y;
  const double bottom = kBottomChars * char_y;
  const double panels = static_cast<double>(picture.panels.size());
  const double height = (top - bottom - kGapChars * char_y * (panels - 1)) / panels;
  const double char_px = char_x * size.width * kCharAspect;
  // The last time label may stand out beyond the axis by half its width.
  const auto axis_for = [&](double right) {
    return choose_time_axis(picture.buckets->first_time(), picture.buckets->last_time(),
                            (right - left) * size.width, char_px);
  };
  double right = 1 - kRightChars * char_x;
  TimeAxis axis = axis_for(right);
  const double label_half = (axis.label_chars * kCharAspect / 2 + 0.5) * char_x;
  if (1 - right < label_half) {
    right = 1 - label_half;
    axis = axis_for(right);
  }
  const double axis_px = (right - left) * size.width;
  plsyax(kValueDigits, 0);

  for (std::size_t i = 0; i < picture.panels.size(); ++i) {
    const double panel_top = top - static_cast<double>(i) * (height + kGapChars * char_y);
    plvpor(left, right, panel_top - height, panel_top);
    const bool lowest = i + 1 == picture.panels.size();
    draw_panel(picture, picture.panels[i], axis, axis_px, lowest);
    plcol0(kInk);
    if (i == 0) {
      plmtex("t", 1.2, 0.5, 0.5, picture.title.c_str());
    }
    if (lowest) {
      plmtex("b", 3.2, 0.5, 0.5, "Local time");
    }
  }
  plend();
  return plplot_aborted ? 1 : 0;
}

// Everything a file descriptor delivers until its end, kept up to kMaxMessage bytes.
std::string read_all(int fd) {
  std::string text;
  char chunk[512];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, std::min(static_cast<std::size_t>(n), kMaxMessage - text.size()));
  }
  return text;
}

// The first line of PLplot's messages with text in it.
std::string first_line(const std::string& text) {
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t to = text.find('\n', from);
    if (to == std::string::npos) to = text.size();
    if (text.find_first_not_of(" \t*", from) < to) {
      return text.substr(from, to - from);
    }
    from = to + 1;
  }
  return "";
}

std::string system_reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// The child's outcome: nothing when it drew the picture, the reason otherwise.
std::optional<std::string> wait_for(pid_t child, const std::string& messages) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return system_reason("waitpid");
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    return std::nullopt;
  }
  const std::string said = first_line(messages);
  if (!said.empty()) {
    return "PLplot: " + said;
  }
  if (WIFSIGNALED(status)) {
    return std::string("PLplot ended on signal ") + strsignal(WTERMSIG(status));
  }
  return "PLplot failed with status " + std::to_string(WEXITSTATUS(status));
}

// A new file beside `path`, readable as the user's umask allows, like one made by open().
std::optional<std::string> make_temporary(const std::string& path, std::string& name) {
  const auto slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::vector<char> pattern(dir.begin(), dir.end());
  const std::string suffix = "." + base + ".XXXXXX";
  pattern.insert(pattern.end(), suffix.begin(), suffix.end());
  pattern.push_back('\0');
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    return std::string(std::strerror(errno));
  }
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  name = pattern.data();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> render_picture(const Picture& picture, ImageFormat format,
                                          const PictureSize& size, const std::string& path) {
  std::string temporary;
  if (auto failed = make_temporary(path, temporary)) {
    return failed;
  }
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    unlink(temporary.c_str());
    return system_reason("pipe");
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    unlink(temporary.c_str());
    return system_reason("fork");
  }
  if (child == 0) {
    dup2(pipe_fds[1], STDOUT_FILENO);
    dup2(pipe_fds[1], STDERR_FILENO);
    std::fflush(stderr);
    const int status = draw(picture, format, size, temporary);
    std::fflush(nullptr);
    _exit(status);
  }
  close(pipe_fds[1]);
  const std::string messages = read_all(pipe_fds[0]);
  close(pipe_fds[0]);
  auto failed = wait_for(child, messages);
  if (!failed && std::rename(temporary.c_str(), path.c_str()) != 0) {
    failed = std::string(std::strerror(errno));
  }
  if (failed) {
    unlink(temporary.c_str());
  }
  return failed;
}

}  // namespace km475

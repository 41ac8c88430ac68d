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
#include "plot/value_axis.h"

namespace km475 {
namespace {

// PLplot's colour map 0 entries this drawing sets.
enum Colour : PLINT { kBackground = 0, kInk = 1, kGrid = 2, kCurve = 3 };
// PLplot's symbol of a filled dot, for a curve of a single point.
constexpr PLINT kDotSymbol = 17;

// Margins and gaps in character heights: the value labels on the left, the last time label
// standing out on the right, the title on top, the time labels and their title below, and each
// panel's quantity above it.
constexpr double kLeftChars = 7.5;
constexpr double kRightChars = 2.5;
constexpr double kTopChars = 4.4;
constexpr double kBottomChars = 4.4;
constexpr double kGapChars = 2.8;
// The characters' height in pixels: a twelfth of a panel's height, within these bounds.
constexpr double kMinCharPx = 9;
constexpr double kMaxCharPx = 15;
// A digit of the labels is about this part of the character height wide.
constexpr double kCharAspect = 0.75;
// Value labels stand at least this many character heights apart.
constexpr double kValueLabelChars = 2.5;
// Digits a value label may have before PLplot writes a common power of ten instead.
constexpr PLINT kValueDigits = 7;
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

// Where the panels go on the page, in PLplot's normalised page coordinates (0 to 1).
struct Layout {
  double left, right, top, bottom;  // the panels' common frame
  double panel_height;
  double gap;          // between two panels
  double char_height;  // one character height, as part of the page's height
  double axis_px;      // the time axis' length in pixels
  TimeAxis time;
};

// Sets the character size for the page and lays the panels out around it.
Layout lay_out(const Picture& picture, const PictureSize& size) {
  PLFLT default_mm = 0, char_mm = 0;
  plgchr(&default_mm, &char_mm);
  PLFLT x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  plgspa(&x0, &x1, &y0, &y1);
  const double px_per_mm = size.height / (y1 - y0);
  const double panels = static_cast<double>(picture.panels.size());
  const double rough_panel_px = size.height / panels;
  const double char_px = std::clamp(rough_panel_px / 12, kMinCharPx, kMaxCharPx);
  plschr(0, char_px / (char_mm * px_per_mm));
  plgchr(&default_mm, &char_mm);

  Layout at{};
  const double char_x = char_mm / (x1 - x0);
  at.char_height = char_mm / (y1 - y0);
  at.left = kLeftChars * char_x;
  at.top = 1 - kTopChars * at.char_height;
  at.bottom = kBottomChars * at.char_height;
  at.gap = kGapChars * at.char_height;
  at.panel_height = (at.top - at.bottom - at.gap * (panels - 1)) / panels;
  const double digit_px = char_x * size.width * kCharAspect;
  const auto time_axis = [&](double right) {
    return choose_time_axis(picture.buckets->first_time(), picture.buckets->last_time(),
                            (right - at.left) * size.width, digit_px);
  };
  at.right = 1 - kRightChars * char_x;
  at.time = time_axis(at.right);
  // The last time label may stand out beyond the axis by half its width.
  const double label_half = (at.time.label_chars * kCharAspect / 2 + 1.0) * char_x;
  if (1 - at.right < label_half) {
    at.right = 1 - label_half;
    at.time = time_axis(at.right);
  }
  at.axis_px = (at.right - at.left) * size.width;
  return at;
}

void draw_panel(const Picture& picture, const Panel& panel, const Layout& at, bool lowest) {
  const auto line = envelope(*picture.buckets, panel.channel,
                             static_cast<std::size_t>(std::max(1.0, at.axis_px)));
  const ValueRange window = value_window(value_range(line));
  const int max_labels =
      static_cast<int>(at.panel_height / (kValueLabelChars * at.char_height)) + 1;
  const ValueTicks ticks = choose_value_ticks(window, max_labels);
  const TimeAxis& time = at.time;
  plwind(time.from, time.to, window.min, window.max);
  plcol0(kGrid);
  plbox("gd", time.tick_s, time.subticks, "g", ticks.step, ticks.subticks);
  plcol0(kInk);
  pltimefmt(time.format.c_str());
  plbox(lowest ? "bcnstd" : "bcstd", time.tick_s, time.subticks, line.empty() ? "bcst" : "bcnstv",
        ticks.step, ticks.subticks);
  plmtex("t", 0.8, 0, 0, panel.axis_title.c_str());
  if (line.empty()) {
    plptex((time.from + time.to) / 2, 0.5, 1, 0, 0.5, "no readings");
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
    plpoin(1, t.data(), v.data(), kDotSymbol);
  } else {
    plline(static_cast<PLINT>(line.size()), t.data(), v.data());
  }
  plcol0(kInk);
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
  plcol0(kInk);
  pladv(0);
  plsyax(kValueDigits, 0);

  const Layout at = lay_out(picture, size);
  for (std::size_t i = 0; i < picture.panels.size(); ++i) {
    const double panel_top = at.top - static_cast<double>(i) * (at.panel_height + at.gap);
    plvpor(at.left, at.right, panel_top - at.panel_height, panel_top);
    const bool lowest = i + 1 == picture.panels.size();
    if (i == 0) {
      plmtex("t", 2.4, 0.5, 0.5, picture.title.c_str());
    }
    draw_panel(picture, picture.panels[i], at, lowest);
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

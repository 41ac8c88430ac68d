/*
 * Each event of a run updates the stored stage, series or energy and then calls draw(), which
 * builds the whole content afresh and writes only the span of each row that differs from drawn_.
 * drawn_ must therefore mirror the terminal: it is reset with every new place and replaced after
 * each drawing. Without a place the events still update the data, so a later resize can show the
 * run.
 */
#include "trend/trend_panel.h"

#include <algorithm>
#include <string_view>

namespace km475 {
namespace {

constexpr std::string_view kHint = "RUN draws the watt trend here.";
constexpr std::string_view kRunningTitle = "WATT (W), this run";
constexpr std::string_view kRunOverTitle = "WATT (W), last run, ended ";

}  // namespace

TrendPanel::TrendPanel(OuterArea& area, const Clock& clock) : area_(area), clock_(clock) {
  area_.on_resize([this] { place_again(); });
  place_again();
}

// The callback holds this, so it must be gone before the panel is.
TrendPanel::~TrendPanel() { area_.on_resize(nullptr); }

void TrendPanel::run_began() {
  stage_ = Stage::kRunning;
  series_.clear();
  watthours_ = 0.0;
  draw();
}

void TrendPanel::reply_accounted(const AccountedReply& reply) {
  series_.add(reply.elapsed, reply.watt);
  watthours_ = reply.watthours;
  draw();
}

bool TrendPanel::run_ended() {
  stage_ = Stage::kRunOver;
  // Set before draw(), because the title is built from it.
  ended_at_ = format_time_of_day(clock_.time_of_day());
  draw();
  return true;
}

void TrendPanel::place_again() {
  place_ = panel_place(area_.size());
  // The area was blanked: that is what the new place shows now.
  drawn_ = place_ ? text_lines({}, place_->rows, place_->cols) : ChartLines{};
  draw();
}

ChartLines TrendPanel::content() const {
  if (stage_ == Stage::kNoRunYet) {
    return text_lines({std::string(kHint)}, place_->rows, place_->cols);
  }
  const std::string title = stage_ == Stage::kRunning ? std::string(kRunningTitle)
                                                      : std::string(kRunOverTitle) + ended_at_;
  return render_chart(series_, title, watthours_, place_->rows, place_->cols, area_.unicode());
}

void TrendPanel::draw() {
  // content() dereferences place_, so this check has to come first.
  if (!place_) return;
  ChartLines lines = content();
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const std::u32string& now = lines[row];
    const std::u32string& before = drawn_[row];
    const auto first = std::mismatch(now.begin(), now.end(), before.begin()).first;
    if (first == now.end()) continue;
    // A difference exists here, so the search from the end stops at or after first. For "0.005"
    // becoming "0.500" the span is "500", three characters.
    const auto last = std::mismatch(now.rbegin(), now.rend(), before.rbegin()).first.base();
    const auto from = static_cast<std::size_t>(first - now.begin());
    area_.put(place_->top + static_cast<int>(row), place_->left + static_cast<int>(from),
              std::u32string_view(now).substr(from, static_cast<std::size_t>(last - first)));
  }
  drawn_ = std::move(lines);
}

}  // namespace km475

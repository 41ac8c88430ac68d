#pragma once
// The trend panel: follows every run (as its RunObserver) and shows the watt chart of the run in
// the terminal's room beyond the 80x25 screen, where panel_place() puts it.
//
// Before the first run it shows a one-line hint; during a run the chart of that run; after it,
// until the next run begins, the same chart marked as the last run with the time it ended. A
// resize of the terminal places it again at once (the terminal calls it back). It draws only
// when its content changed, and only the characters that changed; the screen's cells are never
// touched. Nothing it does waits or reads a key, so a run paces exactly as without it.
#include <optional>
#include <string>

#include "clock/clock.h"
#include "console/outer_area.h"
#include "core/run_observer.h"
#include "trend/panel_place.h"
#include "trend/trend_chart.h"
#include "trend/trend_series.h"

namespace km475 {

class TrendPanel final : public RunObserver {
 public:
  // Draws the hint at once when there is room, and follows the area's resizes from now on.
  TrendPanel(OuterArea& area, const Clock& clock);
  ~TrendPanel() override;  // stops following the resizes
  TrendPanel(const TrendPanel&) = delete;
  TrendPanel& operator=(const TrendPanel&) = delete;

  void run_began() override;
  void reply_accounted(const AccountedReply& reply) override;
  void polled(double /*elapsed*/) override {}  // the chart moves with the replies only
  bool run_ended() override;                   // true: the panel keeps no samples

  // Where the panel stands now (nullopt: no room).
  const std::optional<PanelRect>& place() const { return place_; }

 private:
  enum class Stage { kNoRunYet, kRunning, kRunOver };

  void place_again();
  ChartLines content() const;
  // Writes the characters of the content that differ from what was drawn last.
  void draw();

  OuterArea& area_;
  const Clock& clock_;
  Stage stage_ = Stage::kNoRunYet;
  TrendSeries series_;
  double watthours_ = 0.0;
  std::string ended_at_;  // HH:MM:SS of the last run's end
  std::optional<PanelRect> place_;
  ChartLines drawn_;  // what the panel's rectangle shows now
};

}  // namespace km475

#pragma once
// When the samples file puts its rows on disk during a run: as soon as rows are waiting and a
// second has passed since the last sync (or since the run began), looked at on every row and
// every poll of the run. A row thus waits at most a second and one poll; a run of rows many
// times a second costs one sync a second. The end of the run syncs whatever waits.
namespace km475 {

class SyncSchedule {
 public:
  static constexpr double kSeconds = 1.0;

  // A run begins, nothing waiting; elapsed seconds count from here.
  void run_began() {
    waiting_ = false;
    synced_at_ = 0.0;
  }
  void written() { waiting_ = true; }
  bool waiting() const { return waiting_; }
  bool due(double elapsed) const { return waiting_ && elapsed - synced_at_ >= kSeconds; }
  void synced(double elapsed) {
    waiting_ = false;
    synced_at_ = elapsed;
  }

 private:
  bool waiting_ = false;
  double synced_at_ = 0.0;  // seconds since the run began
};

}  // namespace km475

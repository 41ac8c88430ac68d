#pragma once
// Several observers of the runs as one: each call goes to every observer, in the order they were
// added. Without any it is the observer of a start that follows nothing.
#include <vector>

#include "core/run_observer.h"

namespace km475 {

class RunObservers final : public RunObserver {
 public:
  // `observer` must outlive this.
  void add(RunObserver& observer) { observers_.push_back(&observer); }

  void run_began() override {
    for (RunObserver* observer : observers_) observer->run_began();
  }
  void reply_accounted(const AccountedReply& reply) override {
    for (RunObserver* observer : observers_) observer->reply_accounted(reply);
  }
  void polled(double elapsed) override {
    for (RunObserver* observer : observers_) observer->polled(elapsed);
  }
  // Every observer hears the end; false when any of them could not keep its samples.
  bool run_ended() override {
    bool kept = true;
    for (RunObserver* observer : observers_) kept = observer->run_ended() && kept;
    return kept;
  }

 private:
  std::vector<RunObserver*> observers_;
};

}  // namespace km475

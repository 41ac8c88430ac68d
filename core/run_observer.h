#pragma once
// What a measurement run tells whoever follows its course (the trend chart), without knowing who
// that is or what is done with it: the run began, each accepted reply once it is accounted, the
// run ended. Called on the run's own thread, in that order; a run whose report cannot be created
// never begins.
namespace km475 {

// One accepted reply after its accounting.
struct AccountedReply {
  double elapsed_seconds = 0.0;  // since the run began (its port set up), on the monotonic clock
  double watt = 0.0;             // the watt figure the energy is integrated from
  double watthours = 0.0;        // the run's energy after this reply
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The port is set up; the run's time and energy start from zero.
  virtual void run_began() = 0;
  virtual void reply_accounted(const AccountedReply& reply) = 0;
  // The run stopped polling (Esc, an error or the record total); its shutdown follows.
  virtual void run_ended() = 0;
};

}  // namespace km475

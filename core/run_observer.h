#pragma once
// What a measurement run tells whoever follows its course (the trend panel, the samples file of
// km475 --samples), without knowing who that is or what is done with it: the run began, each
// accepted reply once it is accounted, each poll (an observer's chance to do timed work, such as
// putting what it holds on disk, without a thread of its own) and the end of the run. Called on
// the run's own thread, in that order; a run whose report cannot be created never begins. An
// observer never stops or holds up the run: one that cannot keep its samples keeps that failure
// to itself until the end of the run.
#include <string_view>

namespace km475 {

// One reply's reading texts as the run cut them, each with its unit ("" for a reading this reply
// did not carry).
struct ReadingTexts {
  std::string_view volt{}, curr{}, watt{}, pf{}, va{}, var{}, freq{};
};

// One accepted reply after its accounting; it and its texts live until the call returns.
struct AccountedReply {
  // Seconds from the start of the run (its port set up) to this reply's accounting, on the
  // monotonic clock: the span the energy is integrated over.
  double elapsed = 0.0;
  int model = 1;  // MODEL of the run
  ReadingTexts texts{};
  double watt = 0.0;                  // the watt figure the energy is integrated from
  double watthours = 0.0;             // the run's energy after this reply
  std::string_view watthours_text{};  // the same, as the screen shows it (WATTHS)
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The port is set up; the run's time and energy start from zero.
  virtual void run_began() = 0;
  virtual void reply_accounted(const AccountedReply& reply) = 0;
  // Every poll of the run, `elapsed` seconds since it began.
  virtual void polled(double elapsed) = 0;
  // The run stopped polling (Esc, an error or the record total); its shutdown follows. False when
  // samples of this run could not be kept, which the run tells the user once.
  virtual bool run_ended() = 0;
};

}  // namespace km475

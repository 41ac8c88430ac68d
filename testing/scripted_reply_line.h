#pragma once
// A serial line for tests of the meter link that answers exactly as a test scripts it.
//
// Every command line it hears (the bytes up to a line feed) takes the next scripted reply, if
// any is left: chunks of bytes, each delivered to the software PC in one piece a set time after
// that line feed. With no reply left it stays silent. It keeps every byte it heard and the
// moment each command line ended, so a test can tell what was sent and when. It plugs itself
// into the port for its lifetime.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "pc/serial_line.h"
#include "pc/software_pc.h"
#include "testing/virtual_time.h"

namespace km475::testing {

struct ReplyChunk {
  double delay;       // seconds after the line feed that ended the command
  std::string bytes;  // delivered together at that moment
};
using ScriptedReply = std::vector<ReplyChunk>;

class ScriptedReplyLine final : public SerialLine {
 public:
  ScriptedReplyLine(VirtualTime& time, SoftwarePc& pc, int port_index);
  ~ScriptedReplyLine() override;
  ScriptedReplyLine(const ScriptedReplyLine&) = delete;
  ScriptedReplyLine& operator=(const ScriptedReplyLine&) = delete;

  // The reply to the next command line not yet given one.
  ScriptedReplyLine& then_answer(ScriptedReply reply);
  // The next command line gets no answer.
  ScriptedReplyLine& then_stay_silent();

  const std::string& bytes_heard() const { return heard_; }
  const std::vector<double>& line_ends() const { return line_ends_; }

  void configure(const LineSettings& settings) override;
  bool transmit(std::uint8_t byte) override;

 private:
  VirtualTime& time_;
  SoftwarePc& pc_;
  int port_index_;
  std::deque<ScriptedReply> replies_;
  std::string heard_;
  std::vector<double> line_ends_;
};

}  // namespace km475::testing

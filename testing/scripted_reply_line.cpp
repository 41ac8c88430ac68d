/*
 * Gathers the bytes sent by the PC and, at each line feed, takes the front scripted reply and
 * schedules its chunks. They reach the port only as virtual time is run.
 */
#include "testing/scripted_reply_line.h"

#include <utility>

namespace km475::testing {

ScriptedReplyLine::ScriptedReplyLine(VirtualTime& time, SoftwarePc& pc, int port_index)
    : time_(time), pc_(pc), port_index_(port_index) {
  pc_.attach_line(port_index_, this);
}

ScriptedReplyLine::~ScriptedReplyLine() { pc_.attach_line(port_index_, nullptr); }

ScriptedReplyLine& ScriptedReplyLine::then_answer(ScriptedReply reply) {
  replies_.push_back(std::move(reply));
  return *this;
}

// An empty reply still takes its place in the queue, so it uses up one command line.
ScriptedReplyLine& ScriptedReplyLine::then_stay_silent() { return then_answer({}); }

// The script does not depend on the line's speed or format.
void ScriptedReplyLine::configure(const LineSettings& /*settings*/) {}

bool ScriptedReplyLine::transmit(std::uint8_t byte) {
  heard_.push_back(static_cast<char>(byte));
  if (byte != '\n') return true;
  const double now = time_.monotonic();
  line_ends_.push_back(now);
  if (replies_.empty()) return true;
  const ScriptedReply reply = std::move(replies_.front());
  replies_.pop_front();
  for (const ReplyChunk& chunk : reply) {
    // The bytes are copied into the action because the reply is gone when it runs. Delays all
    // count from the line feed, not from the previous chunk.
    time_.schedule(now + chunk.delay, [this, bytes = chunk.bytes] {
      for (const char c : bytes) pc_.receive(port_index_, static_cast<std::uint8_t>(c));
    });
  }
  return true;
}

}  // namespace km475::testing

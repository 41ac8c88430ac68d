// The run command for each combination of model, ranges and function, and the closing command.
#include "run/command_builder.h"

#include <gtest/gtest.h>

namespace km475 {
namespace {

struct CommandCase {
  int model;
  int vr;
  int ar;
  int sf;
  int tbe;
  const char* command;
};

class RunCommand : public ::testing::TestWithParam<CommandCase> {};

// The command text follows the ranging, model and function settings and the separator.
TEST_P(RunCommand, IsBuiltFromTheSettings) {
  const auto& c = GetParam();
  Globals g;
  g.MODEL = c.model;
  g.VR = c.vr;
  g.AR = c.ar;
  g.SF = c.sf;
  g.TBE = c.tbe;
  EXPECT_EQ(build_command(g), c.command);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunCommand,
    ::testing::Values(CommandCase{1, 4, 4, 1, 2, "R0;?W;?S;"},
                      CommandCase{1, 4, 4, 3, 2, "R0;?W;?S;"},  // model 1 ignores SF
                      CommandCase{1, 4, 2, 1, 2, "R0;?W;?S;"},  // one AUTO range: no fixed one
                      CommandCase{1, 3, 4, 1, 2, "R0;?W;?S;"},
                      CommandCase{1, 2, 1, 1, 2, "R1;V2;A1;?W;?S;"},
                      CommandCase{2, 4, 4, 1, 2, "R0;F1;?W;?VA;?VR;?P;?S;"},
                      CommandCase{3, 1, 3, 4, 2, "R1;V1;A3;F4;?W;?VA;?VR;?P;?S;"},
                      // The blank separator leaves a trailing blank that the trim removes.
                      CommandCase{1, 2, 1, 1, 1, "R1 V2 A1 ?W ?S"},
                      CommandCase{3, 4, 4, 2, 1, "R0 F2 ?W;?VA;?VR;?P ?S"},
                      CommandCase{1, 4, 4, 1, 3, "R0?W?S"}));

// The closing command is LOC with the separator.
TEST(ClosingCommand, IsLocWithTheSeparator) {
  Globals g;
  EXPECT_EQ(closing_command(g), "LOC;");
  g.TBE = 3;
  EXPECT_EQ(closing_command(g), "LOC");
}

}  // namespace
}  // namespace km475

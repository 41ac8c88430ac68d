// Retrying an interrupted call: it is made again while it fails with EINTR, and its last result
// and errno come back as they were.
#include "text/retrying.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace km475::text {
namespace {

struct RetryCase {
  const char* name;
  std::vector<int> errors;  // the errno of each call, 0 for success
  int calls;                // how many calls are made
  int result;
  int error;  // errno afterwards, when the result is -1
};

class RetryingTest : public ::testing::TestWithParam<RetryCase> {};

TEST_P(RetryingTest, CallsAgainOnlyWhileInterrupted) {
  const RetryCase& c = GetParam();
  int calls = 0;
  const int result = retrying([&] {
    const int error = c.errors.at(static_cast<std::size_t>(calls++));
    if (error == 0) return 0;
    errno = error;
    return -1;
  });
  const int error = result != 0 ? errno : 0;
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RetryingTest,
    ::testing::Values(RetryCase{"SucceedsAtOnce", {0}, 1, 0, 0},
                      RetryCase{"SucceedsAfterInterruptions", {EINTR, EINTR, 0}, 3, 0, 0},
                      RetryCase{"OtherFailureEndsIt", {EINTR, EIO}, 2, -1, EIO},
                      RetryCase{"FailsAtOnce", {ENOTTY}, 1, -1, ENOTTY}),
    [](const ::testing::TestParamInfo<RetryCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace km475::text

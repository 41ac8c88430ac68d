// The virtual world: the meter's reply reaches the driver's buffer through the software PC in
// virtual time, on the chosen port only and at the meter's speed only, paced as the meter
// sends it; the clock, the faults and the report storage are the ones the options name.
#include "testing/virtual_world.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/keys.h"
#include "core/meter_line.h"
#include "text/text_ops.h"

namespace km475::testing {
namespace {

using text::position;

// Sets port `port` up at `baud` 8N1 with its receive interrupt and sends "?S".
void ask_status(VirtualWorld& world, int port, int baud) {
  ASSERT_TRUE(world.serial().SETUPCOM(port, baud, kMeterParity, kMeterDataBits, kMeterStopBits));
  world.serial().INSTALLBUF();
  world.serial().COMSENDSTR("?S\n");
}

// A "?S" sent through the driver is answered and the reply waits in the receive buffer.
TEST(VirtualWorld, DeliversTheMetersReplyToTheDriver) {
  VirtualWorld world({.meter = sim::MeterModel::kKM483});
  ask_status(world, 1, 2400);
  EXPECT_EQ(world.keys().poll_key(1.0), key::kNone);
  const std::string rec = world.serial().COMRECSTR(false);
  EXPECT_EQ(position(rec, "Hz"), 27) << rec;
  EXPECT_EQ(rec.back(), '\n');
  EXPECT_EQ(world.lines_heard(), std::vector<std::string>{"?S"});
  EXPECT_EQ(world.lines_understood(), std::vector<std::string>{"?S"});
}

// The reply arrives byte by byte at the line speed after the processing delay.
TEST(VirtualWorld, PacesTheReplyInVirtualTime) {
  VirtualWorld world({.meter = sim::MeterModel::kKM481, .processing_delay = 0.1});
  ask_status(world, 1, 2400);
  const double start = world.time().monotonic();
  world.time().run_until(start + 0.1);
  EXPECT_EQ(world.serial().COMRECSTR(false), "");
  world.time().run_until(start + 0.1 + 5 * 10.0 / 2400.0 + 1e-6);
  EXPECT_EQ(world.serial().COMRECSTR(false).size(), 5u);
}

// At a speed other than the meter's the line stays silent, though the meter heard the bytes.
TEST(VirtualWorld, MeterIsSilentAtAnotherSpeed) {
  VirtualWorld world({.meter = sim::MeterModel::kKM487, .meter_baud = 9600});
  ask_status(world, 1, 2400);
  world.keys().poll_key(1.5);
  EXPECT_EQ(world.serial().COMRECSTR(false), "");
  EXPECT_EQ(world.lines_heard(), std::vector<std::string>{"?S"});
  EXPECT_TRUE(world.lines_understood().empty());
}

// The meter sits on the port the options name; the other port is a silent line.
TEST(VirtualWorld, PutsTheMeterOnTheChosenPort) {
  VirtualWorld world({.meter = sim::MeterModel::kKM481, .meter_port = 2});
  ask_status(world, 1, 2400);
  world.keys().poll_key(1.0);
  EXPECT_EQ(world.serial().COMRECSTR(false), "");
  EXPECT_TRUE(world.lines_heard().empty());
  ask_status(world, 2, 2400);
  world.keys().poll_key(1.0);
  EXPECT_NE(position(world.serial().COMRECSTR(false), "PF\n"), 0);
}

// A world without a meter has two silent lines.
TEST(VirtualWorld, WithoutAMeterBothLinesAreSilent) {
  VirtualWorld world({.meter = std::nullopt});
  EXPECT_EQ(world.meter(), nullptr);
  for (const int port : {1, 2}) {
    ask_status(world, port, 2400);
    world.keys().poll_key(1.0);
    EXPECT_EQ(world.serial().COMRECSTR(false), "") << port;
  }
  EXPECT_TRUE(world.lines_heard().empty());
}

// The faults of the options reach the meter.
TEST(VirtualWorld, PassesTheFaultsToTheMeter) {
  VirtualWorld world({.meter = sim::MeterModel::kKM481, .faults = {.carriage_return = true}});
  ask_status(world, 1, 2400);
  world.keys().poll_key(1.0);
  EXPECT_NE(position(world.serial().COMRECSTR(false), "PF\r\n"), 0);
}

// The wall clock starts at the date and time of day the options give.
TEST(VirtualWorld, StartsTheClockWhereTheOptionsSay) {
  VirtualWorld world({.start_date = {2027, 1, 2}, .start_time_of_day = 86399.0});
  EXPECT_DOUBLE_EQ(world.time().time_of_day(), 86399.0);
  EXPECT_EQ(world.time().date().day, 2);
  EXPECT_DOUBLE_EQ(world.ctx().clock.time_of_day(), 86399.0);
}

// Reports go to real files in the world's own directory, which goes away with the world.
TEST(VirtualWorld, KeepsReportsInItsOwnDirectory) {
  std::string directory;
  {
    VirtualWorld world;
    directory = world.report_directory();
    ASSERT_FALSE(directory.empty());
    ASSERT_TRUE(world.ctx().storage.create("REPORT.TXT"));
    ASSERT_TRUE(world.ctx().storage.write("header\r\n"));
    world.ctx().storage.close();
    EXPECT_EQ(world.report_text("REPORT.TXT"), "header\r\n");
    EXPECT_TRUE(std::filesystem::exists(directory + "/REPORT.TXT"));
  }
  EXPECT_FALSE(std::filesystem::exists(directory));
}

// A storage handed in by the test is the one the context uses.
TEST(VirtualWorld, UsesAPluggedInStorage) {
  struct Refusing final : ReportStorage {
    bool create(const std::string&) override { return false; }
    bool write(std::string_view) override { return false; }
    void close() override {}
    bool is_open() const override { return false; }
  } refusing;
  VirtualWorld world({.storage = &refusing});
  EXPECT_EQ(&world.ctx().storage, &refusing);
  EXPECT_TRUE(world.report_directory().empty());
  EXPECT_FALSE(world.ctx().storage.create("X"));
}

}  // namespace
}  // namespace km475::testing

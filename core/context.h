#pragma once
// Everything a part of the program talks to, passed as one record: the console, the clock, the
// serial driver, the message lines, the report storage, the global state and whoever follows a
// run's course (the trend panel, the samples file).
#include "clock/clock.h"
#include "console/keyboard.h"
#include "console/screen.h"
#include "core/globals.h"

namespace km475 {

class SerialDriver;   // serial/serial_driver.h
class MessageLines;   // console/message_lines.h
class ReportStorage;  // core/report_storage.h
class RunObserver;    // core/run_observer.h

struct Context {
  Screen& screen;
  Keyboard& keyboard;
  Clock& clock;
  SerialDriver& serial;
  MessageLines& messages;
  ReportStorage& storage;
  Globals& g;
  RunObserver& run_observer;
};

}  // namespace km475

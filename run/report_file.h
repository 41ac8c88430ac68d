#pragma once
// The report file of a saving run: header blocks and fixed-layout record lines, every line
// ended by a carriage return and a line feed.
//
// A header block is eight pieces, each one write: an empty line; TITLE1 (the title, ending in
// "DATE: "); TITLE9 (the date MM/DD/YY of NDATE and the line end); TITLE2 (80 "="); TITLE3;
// TITLE5 (80 "-"); TITLE4 (the model's column headings); TITLE5 again.
// A record line is the time HH:MM:SS, the reading texts as stored and the 11-byte watt-hour
// text: model 1 joined by runs of 5, 7, 7, 5 and 5 blanks, models 2 and 3 each piece preceded by
// one blank. A byte of a reading text outside printable ASCII is written as "?", as the screen
// shows it, so what the meter (or line noise) sends can neither act on a terminal that shows the
// report nor split a record into two lines.
//
// A new header block comes right before the first record written on a new date (a date change
// seen by an accepted reply, or at the record itself). The dates are the replies' own, read with
// their times of day as of one moment, so a record never stands under a date that is not its
// own (a midnight between reading a reply's time and reading the date). Every failure is shown on
// the message line: a file that cannot be created, and a piece that cannot be written (the whole
// text, on disk). A failed header closes the file at once; a failed record leaves it for close().
#include <array>
#include <string>
#include <string_view>

#include "clock/clock.h"
#include "console/message_lines.h"
#include "core/globals.h"
#include "core/report_storage.h"
#include "run/reply_parser.h"

namespace km475 {

inline constexpr std::size_t kHeaderPieces = 8;

// TSTRING: HH:MM:SS of a time of day, fractions dropped.
std::string TSTRING(double seconds);
// The column headings of the model, with the line end.
std::string TITLE4(int model);
// The eight pieces of a header block dated `date`.
std::array<std::string, kHeaderPieces> header_block(int model, const CalendarDate& date);
// VDATA: one record line with its line end.
std::string record_line(int model, std::string_view time_text, const Readings& readings,
                        std::string_view watthours);

class ReportFile {
 public:
  // Takes the model for the whole run and sets NDATE to today.
  ReportFile(ReportStorage& storage, MessageLines& messages, const Clock& clock, Globals& g);

  // Creates the file named by FNAME without its trailing blanks and writes the first header
  // block; false after "File open error" or a failed header (file closed again).
  bool create();
  // Writes one header block dated NDATE; 0 when written, 1 after a failure (message shown,
  // file closed).
  int WRTITLE();
  // On every accepted reply, with the reply's date: marks a date different from NDATE.
  void watch_date(const CalendarDate& reply_date);
  // The record for the reply read at `reply` (its date and the time written), after a new
  // header block when the date changed; false after a failure (message shown).
  bool write_record(const DatedTime& reply, const Readings& readings, std::string_view watthours);
  // Closes the file if it is still open.
  void close();

  const CalendarDate& NDATE() const { return ndate_; }
  int DATE_OUT() const { return date_out_; }

 private:
  ReportStorage& storage_;
  MessageLines& messages_;
  const Clock& clock_;
  Globals& g_;
  int model_;
  CalendarDate ndate_;
  int date_out_ = 0;
};

}  // namespace km475

/*
 * Builds the report's text in free functions and writes it, piece by piece, to a storage that
 * ReportFile borrows by reference. create() must come first, since it opens the file and writes
 * the first header block. After that, watch_date() notes date changes between records, and
 * write_record() puts a new block ahead of its line when one is due. ndate_ and date_out_ carry
 * that state from call to call. Write failures go to report_error() and are returned to the
 * caller.
 */
#include "run/report_file.h"

#include "core/report_error.h"
#include "core/texts.h"
#include "readings/report_layout.h"
#include "text/text_ops.h"

namespace km475 {
namespace {

using report_layout::kLineEnd;
std::string line(std::string_view text) { return std::string(text) + std::string(kLineEnd); }
std::string rule(char c) { return line(std::string(report_layout::kRuleWidth, c)); }
std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Leading blanks stay: " AB  " has its last non-blank at 2, so 3 characters are kept. A name of
// blanks only gives an empty string.
std::string without_trailing_blanks(const std::string& name) {
  const auto last = name.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : name.substr(0, last + 1);
}

}  // namespace

std::string TSTRING(double seconds) { return format_time_of_day(seconds); }

std::string TITLE4(int model) {
  return line(is_km481(model) ? report_layout::kModel1Headings : report_layout::kModelHeadings);
}

std::array<std::string, kHeaderPieces> header_block(int model, const CalendarDate& date) {
  using namespace report_layout;
  // kTitle goes without a line end so that the date lands on the same line.
  return {std::string(kLineEnd), std::string(kTitle), line(format_date(date)), rule(kDoubleRule),
          line(kTestValueLine),  rule(kSingleRule),   TITLE4(model),           rule(kSingleRule)};
}

std::string record_line(int model, std::string_view time_text, const Readings& r,
                        std::string_view watthours) {
  using text::printable;
  const auto& gaps = report_layout::kModel1Gaps;
  std::string vdata(time_text);
  if (is_km481(model)) {
    vdata += blanks(gaps[0]) + printable(r.VOLT) + blanks(gaps[1]) + printable(r.CURR) +
             blanks(gaps[2]) + printable(r.FUNC1) + blanks(gaps[3]) + printable(r.PF) +
             blanks(gaps[4]) + std::string(watthours);
  } else {
    const std::string gap = blanks(report_layout::kModelGap);
    // This order fixes the columns and has to match kModelHeadings.
    for (const std::string* field : {&r.VOLT, &r.CURR, &r.FUNC1, &r.PF, &r.VA, &r.VAR, &r.FREQ}) {
      vdata += gap + printable(*field);
    }
    vdata += gap + std::string(watthours);
  }
  return line(vdata);
}

ReportFile::ReportFile(ReportStorage& storage, MessageLines& messages, const Clock& clock,
                       Globals& g)
    : storage_(storage),
      messages_(messages),
      clock_(clock),
      g_(g),
      model_(g.MODEL),
      ndate_(clock.date()) {}

bool ReportFile::create() {
  if (!storage_.create(without_trailing_blanks(g_.FNAME))) {
    report_error(messages_, g_, texts::kFileOpenError);
    return false;
  }
  // Read again, as midnight may have passed since the constructor ran.
  ndate_ = clock_.date();
  return WRTITLE() == 0;
}

int ReportFile::WRTITLE() {
  for (const std::string& piece : header_block(model_, ndate_)) {
    if (!storage_.write(piece)) {
      report_error(messages_, g_, texts::kDiskWriteError);
      storage_.close();
      return 1;
    }
  }
  return 0;
}

// Sets the mark but never clears it, so a date that changes and returns before the next record
// still brings a new block.
void ReportFile::watch_date(const CalendarDate& reply_date) {
  if (reply_date != ndate_) date_out_ = 1;
}

bool ReportFile::write_record(const DatedTime& reply, const Readings& readings,
                              std::string_view watthours) {
  const std::string vdata = record_line(model_, TSTRING(reply.time_of_day), readings, watthours);
  // The second test catches a new date that watch_date() was not given.
  if (date_out_ == 1 || reply.date != ndate_) {
    // Must precede WRTITLE(), which dates the block from ndate_.
    ndate_ = reply.date;
    date_out_ = 0;
    if (WRTITLE() == 1) return false;
  }
  if (!storage_.write(vdata)) {
    report_error(messages_, g_, texts::kDiskWriteError);
    return false;
  }
  return true;
}

void ReportFile::close() {
  if (storage_.is_open()) storage_.close();
}

}  // namespace km475

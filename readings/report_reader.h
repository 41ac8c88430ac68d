#pragma once
// The report file read back, one record at a time, with memory that does not grow with it.
//
// The reader takes the bytes in large blocks and splits them at line feeds (a CR before the LF
// goes). The report must open with its header block (the title with its date, the rules, the
// test value line and the column headings, which name the family: model 1, or models 2 and 3);
// anything else is "not a km475 report". After it, a header block may stand before any record
// (a new date), and every other line is a record of the family. A line that is neither (a
// damaged line, a record cut short at the end of the file, the other family's headings) is
// skipped and counted with its line number.
//
// A record's fields are found by the layout of the writer: the 8-byte time, the reading texts
// after their runs of blanks, each ending in its unit letters where the reading has any, and
// the 11-byte watt-hour text at the line's end. Years 00-79 of the header dates are 20YY,
// 80-99 19YY.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "clock/clock.h"
#include "readings/reading_value.h"

namespace km475 {

inline constexpr std::size_t kColumnCount = 8;
// YYYY-MM-DDTHH:MM:SS
inline constexpr std::size_t kIsoTimeSize = 19;

enum class ReportFamily { kModel1, kModels2And3 };

// "model 1" or "models 2 and 3".
std::string_view family_name(ReportFamily family);
std::span<const Column> columns_of_family(ReportFamily family);

// Days from 1970-01-01 to the date (proleptic Gregorian calendar).
std::int64_t days_since_epoch(const CalendarDate& date);

struct ReportRecord {
  std::uint64_t line = 0;  // 1-based line number in the file
  CalendarDate date;
  int seconds_of_day = 0;  // from HH:MM:SS
  // The reading texts as the report holds them, by column (Column's order); empty for the
  // columns the family does not have. They point into the reader's buffer and stay valid until
  // the next call of next().
  std::array<std::string_view, kColumnCount> texts{};

  std::string_view text(Column column) const { return texts[static_cast<std::size_t>(column)]; }
  ReadingValue value(Column column) const { return reading_value(text(column), column); }
  // The reading as a number; nothing when the text holds none (empty or an overload).
  std::optional<double> number(Column column) const;
  // Seconds since 1970-01-01 00:00:00 of the report's local clock (no time zone applied).
  std::int64_t local_seconds() const;
  // The ISO 8601 local date-time YYYY-MM-DDTHH:MM:SS; write_iso_time puts its kIsoTimeSize
  // bytes at out and returns their end.
  std::string iso_time() const;
  char* write_iso_time(char* out) const;
};

// Where the reader takes its bytes from: read() fills up to size bytes and returns how many (0
// at the end), or -1 with errno set.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual long read(char* buffer, std::size_t size) = 0;
};

// An open file descriptor (not closed by it).
class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  long read(char* buffer, std::size_t size) override;

 private:
  int fd_;
};

class ReportReader {
 public:
  enum class Status { kRecord, kEnd, kNotAReport, kReadError };

  // The first damaged line numbers kept for messages.
  static constexpr std::size_t kDamagedLinesKept = 10;

  // Reads blocks of block_size bytes (at least 4 KiB); the buffer never grows beyond one block.
  explicit ReportReader(ByteSource& source, std::size_t block_size = 1 << 20);

  // Reads the first header block. kRecord when it is there (family() known), otherwise
  // kNotAReport or kReadError with error() saying why.
  Status start();
  // The next record, or kEnd, or kReadError. Only after start() answered kRecord.
  Status next(ReportRecord& record);

  // next() in two steps, for a caller with a quicker way of its own with record lines (csv):
  // next_line() answers kRecord with the next line that may be a record (header and empty
  // lines are passed over, other lines counted damaged; no line end); the line, and
  // kLineReadAhead bytes from its start, stay readable until the next call. read_record() reads
  // such a line as next() would; false when it is no record (then counted damaged).
  static constexpr std::size_t kLineReadAhead = 128;
  Status next_line(std::string_view& line);
  bool read_record(std::string_view line, ReportRecord& record);
  // The date of the header block that the last line stands under.
  const CalendarDate& date() const { return date_; }

  ReportFamily family() const { return family_; }
  std::span<const Column> columns() const { return columns_of_family(family_); }
  // For kNotAReport: "line N: what was wrong"; for kReadError: the system's reason.
  const std::string& error() const { return error_; }
  std::uint64_t damaged_lines() const { return damaged_count_; }
  const std::vector<std::uint64_t>& first_damaged_lines() const { return first_damaged_; }
  std::uint64_t bytes_read() const { return bytes_read_; }

 private:
  enum class LineStatus { kLine, kEnd, kError };
  LineStatus read_line(std::string_view& line, bool& terminated);
  bool header_line(std::string_view line);
  void mark_damaged();

  ByteSource& source_;
  std::size_t block_;
  std::vector<char> buffer_;  // the block and a few bytes that are never filled
  std::size_t begin_ = 0;     // the unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
  bool source_done_ = false;
  bool skipping_ = false;  // inside a line longer than the buffer
  std::uint64_t line_number_ = 0;
  std::uint64_t bytes_read_ = 0;
  ReportFamily family_ = ReportFamily::kModel1;
  CalendarDate date_;
  std::uint64_t damaged_count_ = 0;
  std::vector<std::uint64_t> first_damaged_;
  std::string error_;
};

}  // namespace km475

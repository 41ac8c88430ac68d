#include "readings/report_reader.h"

#include <unistd.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "readings/report_layout.h"

namespace km475 {
namespace {

namespace layout = report_layout;

constexpr std::size_t kSecondsPerDay = 86400;
constexpr std::size_t kSmallestBlock = 4096;  // many times the longest line of a report
// Bytes past the block that a line's parser may look at (never filled: a record line is looked at
// 16 bytes at a time, up to kLineReadAhead bytes from its start).
constexpr std::size_t kReadAhead = ReportReader::kLineReadAhead;
constexpr int kCenturyPivot = 80;  // two-digit years below are 20YY, from here on 19YY

// A reading piece of a record line: the blanks before it, the longest text it may hold and
// the letters that text ends in.
struct Piece {
  Column column;
  std::size_t gap;
  std::size_t width;
  std::string_view unit;  // empty: the text ends at the first blank
};

constexpr std::size_t kNarrow = layout::kVoltCurrWidth;
constexpr std::size_t kWide = layout::kUnitReadingWidth;
constexpr std::array<Piece, 4> kModel1Pieces = {
    {{Column::kVolt, layout::kModel1Gaps[0], kNarrow, "V"},
     {Column::kCurr, layout::kModel1Gaps[1], kNarrow, "A"},
     {Column::kWatt, layout::kModel1Gaps[2], kWide, "WT"},
     {Column::kPf, layout::kModel1Gaps[3], kWide, "PF"}}};
constexpr std::array<Piece, 7> kModelPieces = {{{Column::kVolt, layout::kModelGap, kNarrow, ""},
                                                {Column::kCurr, layout::kModelGap, kNarrow, ""},
                                                {Column::kWatt, layout::kModelGap, kWide, "WT"},
                                                {Column::kPf, layout::kModelGap, kWide, "PF"},
                                                {Column::kVa, layout::kModelGap, kWide, "VA"},
                                                {Column::kVar, layout::kModelGap, kWide, "VR"},
                                                {Column::kFreq, layout::kModelGap, kWide, "Hz"}}};

template <std::size_t N>
constexpr std::size_t longest_record(const std::array<Piece, N>& pieces, std::size_t last_gap) {
  std::size_t size = layout::kTimeWidth + last_gap + layout::kWatthoursWidth;
  for (const Piece& piece : pieces) size += piece.gap + piece.width;
  return size;
}
constexpr std::size_t kLongestRecord = std::max(
    longest_record(kModel1Pieces, layout::kModel1Gaps[4]), longest_record(kModelPieces, 1));

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int two_digits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool two_digits_at(std::string_view text, std::size_t at) {
  return is_digit(text[at]) && is_digit(text[at + 1]);
}

bool is_rule(std::string_view line, char c) {
  return line.size() == layout::kRuleWidth && line.find_first_not_of(c) == std::string_view::npos;
}

bool valid_date(const CalendarDate& d) {
  static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.month < 1 || d.month > 12 || d.day < 1) return false;
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  if (d.month == 2 && !leap) return d.day <= 28;
  return d.day <= kDays[static_cast<std::size_t>(d.month - 1)];
}

// The title line with its date MM/DD/YY.
std::optional<CalendarDate> title_date(std::string_view line) {
  if (line.size() != layout::kTitle.size() + layout::kDateWidth) return std::nullopt;
  if (!line.starts_with(layout::kTitle)) return std::nullopt;
  const std::string_view date = line.substr(layout::kTitle.size());
  if (!two_digits_at(date, 0) || date[2] != '/' || !two_digits_at(date, 3) || date[5] != '/' ||
      !two_digits_at(date, 6)) {
    return std::nullopt;
  }
  const int yy = two_digits(date, 6);
  const CalendarDate d{yy < kCenturyPivot ? 2000 + yy : 1900 + yy, two_digits(date, 0),
                       two_digits(date, 3)};
  if (!valid_date(d)) return std::nullopt;
  return d;
}

std::optional<ReportFamily> headings_family(std::string_view line) {
  if (line == layout::kModel1Headings) return ReportFamily::kModel1;
  if (line == layout::kModelHeadings) return ReportFamily::kModels2And3;
  return std::nullopt;
}

// HH:MM:SS as seconds of the day.
std::optional<int> time_of_day(std::string_view text) {
  if (!two_digits_at(text, 0) || text[2] != ':' || !two_digits_at(text, 3) || text[5] != ':' ||
      !two_digits_at(text, 6)) {
    return std::nullopt;
  }
  const int h = two_digits(text, 0);
  const int m = two_digits(text, 3);
  const int s = two_digits(text, 6);
  if (h > 23 || m > 59 || s > 59) return std::nullopt;
  return (h * 60 + m) * 60 + s;
}

// The watt-hour text: blanks, then a number with three decimals or all asterisks.
bool valid_watthours(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  if (text.substr(i).find_first_not_of('*') == std::string_view::npos) return i == 0;
  if (text[i] == '-') ++i;
  const std::size_t whole = i;
  while (i < text.size() && is_digit(text[i])) ++i;
  if (i == whole || i + 4 != text.size() || text[i] != '.') return false;
  return is_digit(text[i + 1]) && is_digit(text[i + 2]) && is_digit(text[i + 3]);
}

// The bytes of a record line as bits: which are blanks, and whether any is outside printable
// ASCII (the writer makes every text printable). Found 16 bytes at a time with SSE2.
class LineMask {
 public:
  static constexpr std::size_t kBits = 128;
  static_assert(kLongestRecord <= kBits);

  // The line is at most kBits bytes, and the kBits bytes from its start are readable.
  explicit LineMask(std::string_view line) {
    std::array<std::uint64_t, 2> unprintable{};
#ifdef __SSE2__
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i del = _mm_set1_epi8(0x7f);
    for (std::size_t i = 0; i < line.size(); i += 16) {
      const __m128i bytes =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i));  // NOLINT
      // Signed: bytes from 0x80 on count as below the blank too.
      const __m128i bad = _mm_or_si128(_mm_cmpgt_epi8(blank, bytes), _mm_cmpeq_epi8(bytes, del));
      const auto shift = i % 64;
      blanks_[i / 64] |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                             _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blank))))
                         << shift;
      unprintable[i / 64] |=
          static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(bad))) << shift;
    }
#else
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      blanks_[i / 64] |= static_cast<std::uint64_t>(c == ' ') << (i % 64);
      unprintable[i / 64] |= static_cast<std::uint64_t>(c < 0x20 || c > 0x7e) << (i % 64);
    }
#endif
    for (std::size_t word = 0; word < 2; ++word) {
      const std::size_t from = word * 64;
      const std::uint64_t keep = line.size() >= from + 64 ? ~std::uint64_t{0}
                                 : line.size() <= from
                                     ? 0
                                     : (std::uint64_t{1} << (line.size() - from)) - 1;
      blanks_[word] &= keep;
      unprintable[word] &= keep;
    }
    printable_ = (unprintable[0] | unprintable[1]) == 0;
  }
  bool printable() const { return printable_; }
  bool is_blank(std::size_t i) const { return i < kBits && (blanks_[i / 64] >> (i % 64) & 1) != 0; }
  // The first blank at i or after it; kBits when there is none.
  std::size_t next(std::size_t i) const {
    if (i < 64) {
      const std::uint64_t low = blanks_[0] & (~std::uint64_t{0} << i);
      if (low != 0) return static_cast<std::size_t>(std::countr_zero(low));
      i = 64;
    }
    if (i >= kBits) return kBits;
    const std::uint64_t high = blanks_[1] & (~std::uint64_t{0} << (i - 64));
    return high != 0 ? 64 + static_cast<std::size_t>(std::countr_zero(high)) : kBits;
  }
  // Whether the n bytes from i are all blank.
  bool all_blank(std::size_t i, std::size_t n) const {
    for (std::size_t k = i; k < i + n; ++k) {
      if (!is_blank(k)) return false;
    }
    return true;
  }

 private:
  std::array<std::uint64_t, 2> blanks_{};
  bool printable_ = false;
};

// Whether the bytes before end are the unit letters (one or two).
bool ends_with_unit(const char* end, std::string_view unit) {
  return end[-1] == unit.back() && (unit.size() == 1 || end[-2] == unit[0]);
}

// The reading pieces between the time and the watt-hours, as the writer joined them. A trimmed
// text never starts with a blank, so a blank where a piece would start means an empty piece; a
// piece with a unit runs to the first blank after its unit letters (the watt text holds one
// itself: "271.4 WT"), one without to the first blank; a text longer than its reply window
// means the line is not one the writer made.
template <std::size_t N>
bool split_pieces(std::string_view line, const LineMask& mask, const std::array<Piece, N>& pieces,
                  std::size_t last_gap, ReportRecord& record) {
  const std::size_t end = line.size() - layout::kWatthoursWidth - last_gap;  // the last gap
  std::size_t p = layout::kTimeWidth;
  for (const Piece& piece : pieces) {
    if (!mask.all_blank(p, piece.gap)) return false;
    p += piece.gap;
    std::size_t q = p;
    if (!mask.is_blank(p)) {
      const std::size_t limit = std::min(p + piece.width, end);
      for (q = mask.next(p); q <= limit; q = mask.next(q + 1)) {
        if (piece.unit.empty() ||
            (q - p >= piece.unit.size() && ends_with_unit(line.data() + q, piece.unit))) {
          break;
        }
      }
      if (q > limit) return false;
    }
    record.texts[static_cast<std::size_t>(piece.column)] = line.substr(p, q - p);
    p = q;
  }
  return p == end && mask.all_blank(p, last_gap);
}

// At least LineMask::kBits bytes from the line's start must be readable.
bool parse_record(std::string_view line, ReportFamily family, ReportRecord& record) {
  if (line.size() < layout::kTimeWidth + layout::kWatthoursWidth || line.size() > kLongestRecord) {
    return false;
  }
  const auto seconds = time_of_day(line);
  if (!seconds) return false;
  const std::string_view watthours = line.substr(line.size() - layout::kWatthoursWidth);
  if (!valid_watthours(watthours)) return false;
  const LineMask mask(line);
  if (!mask.printable()) return false;
  record.texts = {};
  const bool split = family == ReportFamily::kModel1
                         ? split_pieces(line, mask, kModel1Pieces, layout::kModel1Gaps[4], record)
                         : split_pieces(line, mask, kModelPieces, layout::kModelGap, record);
  if (!split) return false;
  record.texts[static_cast<std::size_t>(Column::kEnergy)] =
      watthours.substr(watthours.find_first_not_of(' '));
  record.seconds_of_day = *seconds;
  return true;
}

// "00" to "99" for writing two digits at once.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

char* write_two_digits(char* out, int value) {
  const auto at = static_cast<std::size_t>(value) * 2;
  out[0] = kDigitPairs[at];
  out[1] = kDigitPairs[at + 1];
  return out + 2;
}

}  // namespace

std::string_view family_name(ReportFamily family) {
  return family == ReportFamily::kModel1 ? "model 1" : "models 2 and 3";
}

std::span<const Column> columns_of_family(ReportFamily family) {
  return columns_of_model(family == ReportFamily::kModel1 ? 1 : 3);
}

std::int64_t days_since_epoch(const CalendarDate& date) {
  // Days from civil: years counted from March so the leap day comes last.
  const int y = date.year - (date.month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int year_of_era = y - era * 400;
  const int month = date.month + (date.month > 2 ? -3 : 9);
  const int day_of_year = (153 * month + 2) / 5 + date.day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return static_cast<std::int64_t>(era) * 146097 + day_of_era - 719468;
}

std::optional<double> ReportRecord::number(Column column) const {
  return reading_number(text(column), column);
}

std::int64_t ReportRecord::local_seconds() const {
  return days_since_epoch(date) * static_cast<std::int64_t>(kSecondsPerDay) + seconds_of_day;
}

char* ReportRecord::write_iso_time(char* out) const {
  char* p = write_two_digits(out, date.year / 100 % 100);
  p = write_two_digits(p, date.year % 100);
  *p++ = '-';
  p = write_two_digits(p, date.month);
  *p++ = '-';
  p = write_two_digits(p, date.day);
  *p++ = 'T';
  p = write_two_digits(p, seconds_of_day / 3600);
  *p++ = ':';
  p = write_two_digits(p, seconds_of_day / 60 % 60);
  *p++ = ':';
  return write_two_digits(p, seconds_of_day % 60);
}

std::string ReportRecord::iso_time() const {
  std::string out(kIsoTimeSize, ' ');
  write_iso_time(out.data());
  return out;
}

long FdSource::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

ReportReader::ReportReader(ByteSource& source, std::size_t block_size)
    : source_(source), block_(std::max(block_size, kSmallestBlock)), buffer_(block_ + kReadAhead) {}

ReportReader::LineStatus ReportReader::read_line(std::string_view& line, bool& terminated) {
  for (;;) {
    const char* start = buffer_.data() + begin_;
    const auto* feed = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    if (skipping_) {
      // The rest of an over-long line goes, up to its line feed.
      if (feed != nullptr) {
        begin_ += static_cast<std::size_t>(feed - start) + 1;
        skipping_ = false;
        continue;
      }
      begin_ = end_;
    } else if (feed != nullptr) {
      const auto length = static_cast<std::size_t>(feed - start);
      line = std::string_view(start, length);
      begin_ += length + 1;
      terminated = true;
      break;
    } else if (source_done_ ? begin_ < end_ : begin_ == 0 && end_ == block_) {
      // A line cut short at the end, or one longer than a block: no line of a report.
      line = std::string_view(start, end_ - begin_);
      begin_ = end_;
      skipping_ = !source_done_;
      terminated = false;
      break;
    }
    if (source_done_) return LineStatus::kEnd;
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    const long n = source_.read(buffer_.data() + end_, block_ - end_);
    if (n < 0) {
      error_ = std::strerror(errno);
      return LineStatus::kError;
    }
    if (n == 0) source_done_ = true;
    end_ += static_cast<std::size_t>(n);
    bytes_read_ += static_cast<std::uint64_t>(n);
  }
  ++line_number_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return LineStatus::kLine;
}

void ReportReader::mark_damaged() {
  ++damaged_count_;
  if (first_damaged_.size() < kDamagedLinesKept) first_damaged_.push_back(line_number_);
}

bool ReportReader::header_line(std::string_view line) {
  if (const auto date = title_date(line)) {
    date_ = *date;
    return true;
  }
  return is_rule(line, layout::kDoubleRule) || is_rule(line, layout::kSingleRule) ||
         line == layout::kTestValueLine || headings_family(line) == family_;
}

ReportReader::Status ReportReader::start() {
  std::string_view line;
  bool terminated = false;
  const auto fail = [&](std::string_view expected) {
    error_ = "line " + std::to_string(line_number_) + ": " + std::string(expected);
    return Status::kNotAReport;
  };
  Status failure = Status::kReadError;
  const auto read = [&]() {
    const LineStatus status = read_line(line, terminated);
    if (status == LineStatus::kLine) return true;
    if (status == LineStatus::kEnd) {
      ++line_number_;
      failure =
          fail(line_number_ == 1 ? "the file is empty" : "the file ends inside the header block");
    }
    return false;
  };
  do {
    if (!read()) return failure;
  } while (line.empty());
  const auto date = title_date(line);
  if (!date) return fail("expected the report title with its date");
  date_ = *date;
  if (!read()) return failure;
  if (!is_rule(line, layout::kDoubleRule)) return fail("expected a rule of 80 \"=\"");
  if (!read()) return failure;
  if (line != layout::kTestValueLine) return fail("expected the TIME TEST VALUE line");
  if (!read()) return failure;
  if (!is_rule(line, layout::kSingleRule)) return fail("expected a rule of 80 \"-\"");
  if (!read()) return failure;
  const auto family = headings_family(line);
  if (!family) return fail("expected the column headings");
  family_ = *family;
  return Status::kRecord;
}

ReportReader::Status ReportReader::next_line(std::string_view& line) {
  bool terminated = false;
  for (;;) {
    const LineStatus status = read_line(line, terminated);
    if (status == LineStatus::kEnd) return Status::kEnd;
    if (status == LineStatus::kError) return Status::kReadError;
    if (terminated && !line.empty() && is_digit(line.front())) return Status::kRecord;
    if (terminated && (line.empty() || header_line(line))) continue;
    mark_damaged();
  }
}

bool ReportReader::read_record(std::string_view line, ReportRecord& record) {
  if (!parse_record(line, family_, record)) {
    mark_damaged();
    return false;
  }
  record.line = line_number_;
  record.date = date_;
  return true;
}

ReportReader::Status ReportReader::next(ReportRecord& record) {
  std::string_view line;
  for (;;) {
    const Status status = next_line(line);
    if (status != Status::kRecord || read_record(line, record)) return status;
  }
}

}  // namespace km475

/*
 * Edits the characters of a field through one cursor, slot_, which indexes typeable_ and not the
 * text itself. Moving the cursor changes only slot_, so fixed places are skipped without any test
 * for them. The value typeable_.size() means after the last place and has no column behind it, so
 * past_end() must be ruled out before place_of(slot_). Shifting works on columns of text_ instead,
 * bounded by run_end.
 */
#include "console/field_buffer.h"

#include <utility>

namespace km475 {
namespace {

constexpr char kBlank = ' ';
constexpr int kFirstCharacterCode = 32;
constexpr int kLastCharacterCode = 255;

bool is_digit(int code) { return code >= '0' && code <= '9'; }

}  // namespace

FieldBuffer::FieldBuffer(std::vector<PlaceKind> places, std::string text)
    : places_(std::move(places)), text_(std::move(text)) {
  // One character per place lets an index into places_ serve for text_ as well.
  text_.resize(places_.size(), kBlank);
  for (std::size_t place = 0; place < places_.size(); ++place) {
    if (places_[place] != PlaceKind::kFixed) typeable_.push_back(place);
  }
}

int FieldBuffer::cursor_place() const {
  // Must come first: with no slots, size() - 1 below would wrap round to a huge index.
  if (typeable_.empty()) return 0;
  if (past_end()) return static_cast<int>(place_of(typeable_.size() - 1)) + 1;
  return static_cast<int>(place_of(slot_));
}

bool FieldBuffer::accepts(PlaceKind kind, int code) const {
  switch (kind) {
    case PlaceKind::kFixed:
      return false;
    case PlaceKind::kDigit:
      return is_digit(code);
    case PlaceKind::kDigitOrSign:
      return is_digit(code) || code == '+' || code == '-';
    case PlaceKind::kAnyCharacter:
      return code >= kFirstCharacterCode && code <= kLastCharacterCode;
  }
  return false;
}

std::size_t FieldBuffer::run_end(std::size_t place) const {
  while (place + 1 < places_.size() && places_[place + 1] != PlaceKind::kFixed) ++place;
  return place;
}

FieldBuffer::Typed FieldBuffer::type(int code, bool insert) {
  if (past_end()) return Typed::kRefused;
  const std::size_t place = place_of(slot_);
  if (!accepts(places_[place], code)) return Typed::kRefused;
  if (insert) {
    // Copies from the right end so that no character is overwritten before it has moved; the last
    // one of the run drops out.
    for (std::size_t i = run_end(place); i > place; --i) text_[i] = text_[i - 1];
  }
  text_[place] = static_cast<char>(code);
  if (slot_ + 1 == typeable_.size()) return Typed::kFilledLast;
  ++slot_;
  return Typed::kMoved;
}

void FieldBuffer::left() {
  if (slot_ > 0) --slot_;
}

void FieldBuffer::right() {
  if (!past_end()) ++slot_;
}

void FieldBuffer::home() { slot_ = 0; }

void FieldBuffer::end() {
  std::size_t after_last_filled = 0;
  // Scans every slot, since blanks may stand between characters: "AB C  " gives 4.
  for (std::size_t slot = 0; slot < typeable_.size(); ++slot) {
    if (text_[place_of(slot)] != kBlank) after_last_filled = slot + 1;
  }
  slot_ = after_last_filled;
}

void FieldBuffer::delete_at(std::size_t place) {
  const std::size_t last = run_end(place);
  for (std::size_t i = place; i < last; ++i) text_[i] = text_[i + 1];
  text_[last] = kBlank;
}

void FieldBuffer::backspace() {
  if (slot_ == 0) return;
  // Steps by slot, so from the first place of a run this reaches the last place of the run before.
  --slot_;
  delete_at(place_of(slot_));
}

void FieldBuffer::del() {
  if (!past_end()) delete_at(place_of(slot_));
}

void FieldBuffer::clear_rest() {
  for (std::size_t slot = slot_; slot < typeable_.size(); ++slot) text_[place_of(slot)] = kBlank;
}

void FieldBuffer::clear_all() {
  // Has to precede clear_rest, which starts at slot_.
  slot_ = 0;
  clear_rest();
}

}  // namespace km475

// The key decoder: bytes from the terminal in, keys of the answer editor out.
//
// What terminals send (xterm's "PC-Style Function Keys" in ctlseqs, which
// tmux and most emulators follow; the Linux console's console_codes(4); rxvt's
// key codes):
//   ESC [ D  ESC [ C  ESC O D  ESC O C     Left, Right (CSI, or SS3 in application cursor mode)
//   ESC [ H  ESC O H  ESC [ 1 ~  ESC [ 7 ~  Home (xterm, Linux console, rxvt)
//   ESC [ F  ESC O F  ESC [ 4 ~  ESC [ 8 ~  End
//   ESC [ 2 ~  ESC [ 3 ~                    Ins, Del
//   ESC [ 1 ; m X  ESC [ n ; m ~            the same keys with modifiers: m - 1 is the sum
//                                           of Shift 1, Alt 2, Ctrl 4, Meta 8
//   ESC O m X  ESC O 1 ; m X                modifier forms of SS3 that older xterms send
//   ESC O d  ESC O c                        rxvt: Ctrl+Left, Ctrl+Right
//   ESC [ d  ESC [ c                        rxvt: Shift+Left, Shift+Right
//   ESC [ n ^  ESC [ n $  ESC [ n @         rxvt: Ctrl, Shift, Ctrl+Shift on the ~ keys
//   ESC ESC key                             rxvt: Alt on any of the above
//   ESC O M                                 Enter of the keypad in application mode
// Every other complete sequence (Up, Down, Page Up, Page Down, Ctrl+Home, the
// function keys ESC O P.., ESC [ 11 ~.., ESC [ [ A.. of the Linux console) is a
// key the editor refuses. Modifiers other than Ctrl give the plain key; Ctrl
// with any others counts as Ctrl.
#include "terminal/key_decoder.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/utf8.h"

namespace lbcv {

namespace {

constexpr unsigned char kEscape = 0x1B;
constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kLineFeed = 0x0A;
constexpr unsigned char kTab = 0x09;
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kDelete = 0x7F;

// No key sends more than this; a longer run of parameter bytes is cut off here
// so that garbage cannot grow the buffer without end.
constexpr std::size_t kMaxSequence = 32;

// A row of the sequence table, written without its leading ESC. '_' stands for
// the modifier parameter 1..16.
struct Template {
  std::string_view form;
  KeyCode key;
};

constexpr Template kTemplates[] = {
    // xterm and tmux, in normal and in application cursor mode, with the modifier
    // forms of xterm and of older xterms.
    {"[D", KeyCode::Left},
    {"[1;_D", KeyCode::Left},
    {"OD", KeyCode::Left},
    {"O_D", KeyCode::Left},
    {"O1;_D", KeyCode::Left},
    {"[C", KeyCode::Right},
    {"[1;_C", KeyCode::Right},
    {"OC", KeyCode::Right},
    {"O_C", KeyCode::Right},
    {"O1;_C", KeyCode::Right},
    {"[H", KeyCode::Home},
    {"[1;_H", KeyCode::Home},
    {"OH", KeyCode::Home},
    {"O_H", KeyCode::Home},
    {"O1;_H", KeyCode::Home},
    {"[F", KeyCode::End},
    {"[1;_F", KeyCode::End},
    {"OF", KeyCode::End},
    {"O_F", KeyCode::End},
    {"O1;_F", KeyCode::End},
    // The editing keypad: xterm, the Linux console (1 and 4) and rxvt (7 and 8).
    {"[1~", KeyCode::Home},
    {"[1;_~", KeyCode::Home},
    {"[7~", KeyCode::Home},
    {"[7;_~", KeyCode::Home},
    {"[4~", KeyCode::End},
    {"[4;_~", KeyCode::End},
    {"[8~", KeyCode::End},
    {"[8;_~", KeyCode::End},
    {"[2~", KeyCode::Insert},
    {"[2;_~", KeyCode::Insert},
    {"[3~", KeyCode::Delete},
    {"[3;_~", KeyCode::Delete},
    // rxvt: Ctrl+arrows, Shift+arrows, and Shift ($), Ctrl (^), Ctrl+Shift (@) on the keypad.
    {"Od", KeyCode::CtrlLeft},
    {"Oc", KeyCode::CtrlRight},
    {"[d", KeyCode::Left},
    {"[c", KeyCode::Right},
    {"[7$", KeyCode::Home},
    {"[8$", KeyCode::End},
    {"[2$", KeyCode::Insert},
    {"[3$", KeyCode::Delete},
    {"[4^", KeyCode::CtrlEnd},
    {"[8^", KeyCode::CtrlEnd},
    {"[8@", KeyCode::CtrlEnd},
    {"[2^", KeyCode::Insert},
    {"[2@", KeyCode::Insert},
    {"[3^", KeyCode::Delete},
    {"[3@", KeyCode::Delete},
    // The keypad's Enter in application keypad mode.
    {"OM", KeyCode::Enter},
};

// A named key pressed with Ctrl: its Ctrl form where the editor has one.
// Ctrl+Home has no use there; Ctrl+Ins and Ctrl+Del act as Ins and Del.
KeyCode WithCtrl(KeyCode plain) {
  switch (plain) {
    case KeyCode::Left:
      return KeyCode::CtrlLeft;
    case KeyCode::Right:
      return KeyCode::CtrlRight;
    case KeyCode::End:
      return KeyCode::CtrlEnd;
    case KeyCode::Home:
      return KeyCode::Refused;
    default:
      return plain;
  }
}

struct Entry {
  std::string sequence;  // without the leading ESC
  KeyCode key;
  bool operator<(const Entry& other) const { return sequence < other.sequence; }
};

// The templates with every modifier written out, sorted by sequence; refused
// keys are left out, since anything not found is refused.
std::vector<Entry> ExpandTemplates() {
  std::vector<Entry> table;
  for (const Template& row : kTemplates) {
    const std::size_t slot = row.form.find('_');
    if (slot == std::string_view::npos) {
      table.push_back({std::string(row.form), row.key});
      continue;
    }
    for (int modifier = 1; modifier <= 16; ++modifier) {
      const bool ctrl = ((modifier - 1) & 4) != 0;
      const KeyCode key = ctrl ? WithCtrl(row.key) : row.key;
      if (key == KeyCode::Refused) continue;
      std::string sequence(row.form.substr(0, slot));
      sequence += std::to_string(modifier);
      sequence += row.form.substr(slot + 1);
      table.push_back({std::move(sequence), key});
    }
  }
  std::sort(table.begin(), table.end());
  return table;
}

// The key of a complete sequence (given without its ESC); Refused when unknown.
KeyCode LookUp(std::string_view sequence) {
  static const std::vector<Entry> table = ExpandTemplates();
  auto found = std::lower_bound(table.begin(), table.end(), sequence,
                                [](const Entry& entry, std::string_view wanted) {
                                  return std::string_view(entry.sequence) < wanted;
                                });
  if (found == table.end() || found->sequence != sequence) return KeyCode::Refused;
  return found->key;
}

// The byte classes of ECMA-48 control sequences: parameters, intermediates, the final byte.
bool IsParameterByte(unsigned char byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool IsIntermediateByte(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool IsFinalByte(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
bool IsDigitsAndSemicolons(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

// The length of the CSI or SS3 sequence at the front of `bytes` (ESC [ or ESC O
// and at least one more byte), or nullopt while it is incomplete. A byte that
// belongs to no sequence ends it early: the sequence is what came before, and
// that byte is read afresh as the next key.
std::optional<std::size_t> SequenceLength(std::string_view bytes) {
  const std::size_t limit = std::min(bytes.size(), kMaxSequence);
  auto byteAt = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  auto runOut = [limit]() -> std::optional<std::size_t> {
    if (limit == kMaxSequence) return limit;
    return std::nullopt;
  };
  const bool csi = bytes[1] == '[';
  std::size_t i = 2;
  // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
  if (csi && i < limit && bytes[i] == '[') {
    ++i;
    if (i == limit) return runOut();
    return IsFinalByte(byteAt(i)) ? i + 1 : i;
  }
  while (i < limit && IsParameterByte(byteAt(i))) ++i;
  // rxvt ends its shifted ~ keys with '$', which is otherwise an intermediate byte.
  if (csi && i < limit && bytes[i] == '$' && IsDigitsAndSemicolons(bytes.substr(2, i - 2))) {
    return i + 1;
  }
  if (csi) {
    while (i < limit && IsIntermediateByte(byteAt(i))) ++i;
  }
  if (i == limit) return runOut();
  return IsFinalByte(byteAt(i)) ? i + 1 : i;
}

}  // namespace

KeyDecoder::KeyDecoder(unsigned char erase, bool utf8) : erase_(erase), utf8_(utf8) {}

void KeyDecoder::Feed(std::string_view bytes) {
  pending_.append(bytes);
  Decode();
}

std::optional<Key> KeyDecoder::Next() {
  if (ready_.empty()) return std::nullopt;
  Key key = std::move(ready_.front());
  ready_.pop_front();
  return key;
}

bool KeyDecoder::Partial() const {
  return !pending_.empty();
}

void KeyDecoder::EscapeTimeout(std::chrono::milliseconds elapsed) {
  if (elapsed < kEscapeWait || pending_.empty()) return;
  // Decode leaves at most one incomplete key, and it reaches the end of the bytes.
  const bool loneEscape =
      pending_.size() == 1 && static_cast<unsigned char>(pending_[0]) == kEscape;
  ready_.push_back(Key{loneEscape ? KeyCode::Escape : KeyCode::Refused, {}});
  pending_.clear();
  afterCarriageReturn_ = false;
}

void KeyDecoder::Decode() {
  std::size_t used = 0;
  while (used < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(used);
    const auto first = static_cast<unsigned char>(rest[0]);
    if (afterCarriageReturn_ && first == kLineFeed) {
      afterCarriageReturn_ = false;
      ++used;
      continue;
    }
    std::optional<Scanned> scanned = ScanKey(rest);
    if (!scanned) break;
    afterCarriageReturn_ = first == kCarriageReturn;
    ready_.push_back(std::move(scanned->key));
    used += scanned->length;
  }
  pending_.erase(0, used);
}

std::optional<KeyDecoder::Scanned> KeyDecoder::ScanKey(std::string_view bytes) const {
  const auto first = static_cast<unsigned char>(bytes[0]);
  auto plain = [](KeyCode code) { return Scanned{1, Key{code, {}}}; };
  auto character = [bytes](std::size_t length) {
    return Scanned{length, Key{KeyCode::Character, std::string(bytes.substr(0, length))}};
  };
  if (first == kEscape) return ScanEscape(bytes);
  if (first == kCarriageReturn || first == kLineFeed) return plain(KeyCode::Enter);
  if (first == kTab) return plain(KeyCode::Tab);
  // VERASE counts only when it is a control character that names no other
  // key: a printable erase byte (the old '#') would make a character untypable.
  const bool eraseByte = first == erase_ && erase_ != 0 && (erase_ < 0x20 || erase_ == kDelete);
  if (first == kDelete || first == kBackspace || eraseByte) return plain(KeyCode::Backspace);
  if (first < 0x20) return plain(KeyCode::Refused);
  if (first < 0x80 || !utf8_) return character(1);

  const Utf8Character decoded = DecodeCharacter(bytes);
  switch (decoded.status) {
    case Utf8Character::Status::Partial:
      return std::nullopt;
    case Utf8Character::Status::Invalid:
      return Scanned{decoded.length, Key{KeyCode::Refused, {}}};
    case Utf8Character::Status::Complete:
      break;
  }
  // C1 controls, and characters that take no cell or two cells, do not fit the
  // one-cell-per-character line.
  const char32_t codePoint = decoded.codePoint;
  if (codePoint < 0xA0 || IsWide(codePoint) || IsZeroWidth(codePoint)) {
    return Scanned{decoded.length, Key{KeyCode::Refused, {}}};
  }
  return character(decoded.length);
}

std::optional<KeyDecoder::Scanned> KeyDecoder::ScanEscape(std::string_view bytes) const {
  if (bytes.size() < 2) return std::nullopt;
  const auto second = static_cast<unsigned char>(bytes[1]);
  if (second == '[' || second == 'O') {
    const std::optional<std::size_t> length = SequenceLength(bytes);
    if (!length) return std::nullopt;
    return Scanned{*length, Key{LookUp(bytes.substr(1, *length - 1)), {}}};
  }
  if (second == kEscape) {
    // A third ESC ends the Alt prefix: the pair is refused, and it starts a key of its own.
    if (bytes.size() > 2 && static_cast<unsigned char>(bytes[2]) == kEscape) {
      return Scanned{2, Key{KeyCode::Refused, {}}};
    }
    // Alt is a modifier like Shift: ESC before a sequence gives the plain key.
    std::optional<Scanned> inner = ScanEscape(bytes.substr(1));
    if (!inner) return std::nullopt;
    return Scanned{1 + inner->length, Key{inner->key.code, {}}};
  }
  // ESC before a byte that starts no sequence (Alt+letter, or a fast typist):
  // the two, or ESC and the whole character that follows, are one refused key.
  std::optional<Scanned> inner = ScanKey(bytes.substr(1));
  if (!inner) return std::nullopt;
  return Scanned{1 + inner->length, Key{KeyCode::Refused, {}}};
}

}  // namespace lbcv

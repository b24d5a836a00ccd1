// The key decoder: terminal byte sequences in, keys out, fed whole, in pieces
// and byte by byte, with the Esc wait passed in as elapsed time.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace lbcv {

// Shows a key in failure messages (found by argument lookup, private to this file).
static void PrintTo(const Key& key, std::ostream* out) {
  *out << "Key{" << static_cast<int>(key.code) << ", " << testing::PrintToString(key.text) << "}";
}

namespace {

using std::chrono::milliseconds;

Key K(KeyCode code) {
  return Key{code, {}};
}
Key C(std::string_view text) {
  return Key{KeyCode::Character, std::string(text)};
}
const Key kRefused = K(KeyCode::Refused);

std::vector<Key> Drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (std::optional<Key> key = decoder.Next()) keys.push_back(*key);
  return keys;
}

// Everything the bytes give, the Esc wait included when something is left partial.
std::vector<Key> DecodeAll(std::string_view bytes, bool utf8 = true, unsigned char erase = 127) {
  KeyDecoder decoder(erase, utf8);
  decoder.Feed(bytes);
  std::vector<Key> keys = Drain(decoder);
  if (decoder.Partial()) {
    decoder.EscapeTimeout(KeyDecoder::kEscapeWait);
    for (Key& key : Drain(decoder)) keys.push_back(key);
  }
  EXPECT_FALSE(decoder.Partial());
  return keys;
}

struct SequenceCase {
  std::string_view bytes;
  Key key;
};

// One complete key each, whatever follows it.
const SequenceCase kSequences[] = {
    // Cursor keys, CSI and SS3 forms.
    {"\x1b[D", K(KeyCode::Left)},
    {"\x1b[C", K(KeyCode::Right)},
    {"\x1bOD", K(KeyCode::Left)},
    {"\x1bOC", K(KeyCode::Right)},
    {"\x1b[A", kRefused},
    {"\x1b[B", kRefused},
    {"\x1bOA", kRefused},
    {"\x1bOB", kRefused},
    // Home and End of xterm, the Linux console and rxvt.
    {"\x1b[H", K(KeyCode::Home)},
    {"\x1bOH", K(KeyCode::Home)},
    {"\x1b[1~", K(KeyCode::Home)},
    {"\x1b[7~", K(KeyCode::Home)},
    {"\x1b[F", K(KeyCode::End)},
    {"\x1bOF", K(KeyCode::End)},
    {"\x1b[4~", K(KeyCode::End)},
    {"\x1b[8~", K(KeyCode::End)},
    {"\x1b[2~", K(KeyCode::Insert)},
    {"\x1b[3~", K(KeyCode::Delete)},
    {"\x1b[5~", kRefused},  // Page Up
    {"\x1b[6~", kRefused},  // Page Down
    // Ctrl forms.
    {"\x1b[1;5D", K(KeyCode::CtrlLeft)},
    {"\x1b[1;5C", K(KeyCode::CtrlRight)},
    {"\x1bOd", K(KeyCode::CtrlLeft)},
    {"\x1bOc", K(KeyCode::CtrlRight)},
    {"\x1bO5D", K(KeyCode::CtrlLeft)},
    {"\x1bO1;5C", K(KeyCode::CtrlRight)},
    {"\x1b[1;5F", K(KeyCode::CtrlEnd)},
    {"\x1b[4;5~", K(KeyCode::CtrlEnd)},
    {"\x1b[8^", K(KeyCode::CtrlEnd)},
    {"\x1b[4^", K(KeyCode::CtrlEnd)},
    {"\x1b[1;5H", kRefused},  // Ctrl+Home
    {"\x1b[7^", kRefused},
    {"\x1b[3;5~", K(KeyCode::Delete)},
    {"\x1b[3^", K(KeyCode::Delete)},
    {"\x1b[2;5~", K(KeyCode::Insert)},
    // Other modifiers give the plain key; Ctrl with others counts as Ctrl.
    {"\x1b[1;2D", K(KeyCode::Left)},
    {"\x1b[1;3D", K(KeyCode::Left)},
    {"\x1b[1;6D", K(KeyCode::CtrlLeft)},
    {"\x1b[1;8C", K(KeyCode::CtrlRight)},
    {"\x1b[1;2F", K(KeyCode::End)},
    {"\x1b[d", K(KeyCode::Left)},
    {"\x1b[c", K(KeyCode::Right)},
    {"\x1b[3$", K(KeyCode::Delete)},
    {"\x1b[8$", K(KeyCode::End)},
    {"\x1b[8@", K(KeyCode::CtrlEnd)},
    {"\x1b\x1b[D", K(KeyCode::Left)},  // rxvt's Alt prefix
    {"\x1b\x1bOd", K(KeyCode::CtrlLeft)},
    {"\x1b\x1b[A", kRefused},
    {"\x1bOM", K(KeyCode::Enter)},
    // Function keys.
    {"\x1bOP", kRefused},
    {"\x1bOS", kRefused},
    {"\x1b[11~", kRefused},
    {"\x1b[15~", kRefused},
    {"\x1b[24~", kRefused},
    {"\x1b[15;2~", kRefused},
    {"\x1b[1;5P", kRefused},
    {"\x1b[[A", kRefused},  // the Linux console's F1
    {"\x1b[[E", kRefused},
    // Unknown sequences and parameters out of range.
    {"\x1b[Z", kRefused},
    {"\x1b[200~", kRefused},
    {"\x1b[?1;2c", kRefused},
    {"\x1b[1;17D", kRefused},
    {"\x1b[1;5:3D", kRefused},
    {"\x1b[2 q", kRefused},
    {"\x1b[99X", kRefused},
    {"\x1bOz", kRefused},
    // ESC before a byte that starts no sequence: one key for both.
    {"\x1b"
     "a",
     kRefused},
    {"\x1b"
     "1",
     kRefused},
    {"\x1b\r", kRefused},
    {"\x1b\x7f", kRefused},
    {"\x1b\xC3\xA9", kRefused},  // Alt+é: the whole character goes with the ESC
    {"\x1b\x1b"
     "a",
     kRefused},
    // Single bytes.
    {"\r", K(KeyCode::Enter)},
    {"\n", K(KeyCode::Enter)},
    {"\t", K(KeyCode::Tab)},
    {"\x7f", K(KeyCode::Backspace)},
    {"\b", K(KeyCode::Backspace)},
    {"a", C("a")},
    {" ", C(" ")},
    {"~", C("~")},
    {std::string_view("\0", 1), kRefused},
    {"\x03", kRefused},  // Ctrl+C arriving as a byte
    {"\x1a", kRefused},
    {"\x1f", kRefused},
    // UTF-8: one key per character, with all its bytes.
    {"\xC3\xA9", C("\xC3\xA9")},          // é
    {"\xC3\xBC", C("\xC3\xBC")},          // ü
    {"\xC3\x9F", C("\xC3\x9F")},          // ß
    {"\xC2\xA0", C("\xC2\xA0")},          // no-break space
    {"\xE2\x82\xAC", C("\xE2\x82\xAC")},  // €
    {"\xF0\x90\x8D\x88", C("\xF0\x90\x8D\x88")},
    {"\xE4\xB8\xAD", kRefused},      // 中, two columns wide
    {"\xEF\xBC\xA1", kRefused},      // fullwidth A
    {"\xF0\x9F\x98\x80", kRefused},  // emoji
    {"\xCC\x81", kRefused},          // combining acute accent
    {"\xE2\x80\x8B", kRefused},      // zero-width space
    {"\xC2\x85", kRefused},          // a C1 control
};

TEST(KeyDecoder, DecodesEachSequenceAsOneKeyAndNothingMore) {
  for (const SequenceCase& c : kSequences) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    KeyDecoder decoder(127, true);
    decoder.Feed(c.bytes);
    EXPECT_EQ(Drain(decoder), std::vector<Key>{c.key});
    EXPECT_FALSE(decoder.Partial());
    // The bytes after it are a key of their own: the sequence took exactly its bytes.
    EXPECT_EQ(DecodeAll(std::string(c.bytes) + "x"), (std::vector<Key>{c.key, C("x")}));
  }
}

TEST(KeyDecoder, WaitsForTheRestOfASequenceSplitAcrossFeeds) {
  for (const SequenceCase& c : kSequences) {
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)) + " split at " +
                   std::to_string(split));
      KeyDecoder decoder(127, true);
      decoder.Feed(c.bytes.substr(0, split));
      EXPECT_EQ(decoder.Next(), std::nullopt);
      EXPECT_TRUE(decoder.Partial());
      decoder.Feed(c.bytes.substr(split));
      EXPECT_EQ(Drain(decoder), std::vector<Key>{c.key});
      EXPECT_FALSE(decoder.Partial());
    }
  }
}

TEST(KeyDecoder, DecodesKeysFedOneAfterAnotherInOrder) {
  EXPECT_EQ(DecodeAll("ab\x1b[Dc\x1b[1;5C\r\x7f\xC3\xA9\x1bOd"),
            (std::vector<Key>{C("a"), C("b"), K(KeyCode::Left), C("c"), K(KeyCode::CtrlRight),
                              K(KeyCode::Enter), K(KeyCode::Backspace), C("\xC3\xA9"),
                              K(KeyCode::CtrlLeft)}));
}

// What each byte alone gives: a key at once, or (Partial) a key only after the Esc wait.
struct ByteClass {
  bool partial;
  Key key;
};

ByteClass ExpectedForByte(int byte, bool utf8) {
  const std::string itself(1, static_cast<char>(byte));
  if (byte == 13 || byte == 10) return {false, K(KeyCode::Enter)};
  if (byte == 9) return {false, K(KeyCode::Tab)};
  if (byte == 8 || byte == 127) return {false, K(KeyCode::Backspace)};
  if (byte == 27) return {true, K(KeyCode::Escape)};
  if (byte < 32) return {false, kRefused};
  if (byte < 127) return {false, C(itself)};
  if (!utf8) return {false, C(itself)};
  if (byte >= 0xC2 && byte <= 0xF4) return {true, kRefused};  // a lead byte: waits
  return {false, kRefused};  // continuation bytes, C0, C1, F5 to FF
}

TEST(KeyDecoder, EveryByteAloneGivesTheKeyOfItsClass) {
  for (bool utf8 : {true, false}) {
    for (int byte = 0; byte < 256; ++byte) {
      SCOPED_TRACE("byte " + std::to_string(byte) + (utf8 ? " UTF-8" : " single-byte"));
      const ByteClass expected = ExpectedForByte(byte, utf8);
      KeyDecoder decoder(127, utf8);
      decoder.Feed(std::string(1, static_cast<char>(byte)));
      EXPECT_EQ(decoder.Partial(), expected.partial);
      std::vector<Key> keys = Drain(decoder);
      if (expected.partial) {
        EXPECT_TRUE(keys.empty());
        decoder.EscapeTimeout(KeyDecoder::kEscapeWait);
        keys = Drain(decoder);
      }
      EXPECT_EQ(keys, std::vector<Key>{expected.key});
      EXPECT_FALSE(decoder.Partial());
    }
  }
}

TEST(KeyDecoder, TheTerminalsEraseByteIsBackspaceWhenItIsAControlCharacter) {
  struct Case {
    unsigned char erase;
    std::string_view bytes;
    Key key;
  };
  const Case cases[] = {
      {0x15, "\x15", K(KeyCode::Backspace)},  // stty erase ^U
      {0x15, "\x17", kRefused},
      {0x08, "\x7f", K(KeyCode::Backspace)},  // 127 and 8 are Backspace whatever VERASE says
      {0x7f, "\b", K(KeyCode::Backspace)},
      {0x00, std::string_view("\0", 1), kRefused},  // VERASE disabled
      {'#', "#", C("#")},                           // a printable erase byte stays a character
      {'\r', "\r", K(KeyCode::Enter)},
      {'\t', "\t", K(KeyCode::Tab)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("erase " + std::to_string(c.erase));
    EXPECT_EQ(DecodeAll(c.bytes, true, c.erase), std::vector<Key>{c.key});
  }
}

TEST(KeyDecoder, CarriageReturnAndLineFeedAreOneEnterEvenAcrossFeeds) {
  const Key enter = K(KeyCode::Enter);
  EXPECT_EQ(DecodeAll("\r\n"), std::vector<Key>{enter});
  EXPECT_EQ(DecodeAll("ab\r\ncd"), (std::vector<Key>{C("a"), C("b"), enter, C("c"), C("d")}));
  EXPECT_EQ(DecodeAll("\n\r"), (std::vector<Key>{enter, enter}));
  EXPECT_EQ(DecodeAll("\r\r\n"), (std::vector<Key>{enter, enter}));
  EXPECT_EQ(DecodeAll("\r\n\n"), (std::vector<Key>{enter, enter}));
  EXPECT_EQ(DecodeAll("\rx\n"), (std::vector<Key>{enter, C("x"), enter}));

  // The Enter is there at the CR: it does not wait to see whether an LF follows.
  KeyDecoder decoder(127, true);
  decoder.Feed("\r");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{enter});
  EXPECT_FALSE(decoder.Partial());
  decoder.Feed("\n");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{});
  decoder.Feed("\n");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{enter});

  // A key read between them (here Esc, after its wait) parts them.
  KeyDecoder parted(127, true);
  parted.Feed("\r\x1b");
  parted.EscapeTimeout(KeyDecoder::kEscapeWait);
  parted.Feed("\n");
  EXPECT_EQ(Drain(parted), (std::vector<Key>{enter, K(KeyCode::Escape), enter}));
}

TEST(KeyDecoder, ALoneEscIsEscOnlyOnceTheWaitHasPassed) {
  KeyDecoder decoder(127, true);
  decoder.EscapeTimeout(KeyDecoder::kEscapeWait);  // nothing held: nothing happens
  EXPECT_EQ(decoder.Next(), std::nullopt);

  decoder.Feed("\x1b");
  EXPECT_EQ(decoder.Next(), std::nullopt);
  EXPECT_TRUE(decoder.Partial());
  decoder.EscapeTimeout(KeyDecoder::kEscapeWait - milliseconds(1));
  EXPECT_EQ(decoder.Next(), std::nullopt);
  EXPECT_TRUE(decoder.Partial());
  decoder.EscapeTimeout(KeyDecoder::kEscapeWait);
  EXPECT_EQ(Drain(decoder), std::vector<Key>{K(KeyCode::Escape)});
  EXPECT_FALSE(decoder.Partial());

  // Within the wait, a following byte makes it one refused key, never a character.
  decoder.Feed("\x1b");
  decoder.EscapeTimeout(milliseconds(10));
  decoder.Feed("q");
  EXPECT_EQ(Drain(decoder), std::vector<Key>{kRefused});

  // Two Escs, each after its wait.
  decoder.Feed("\x1b");
  decoder.EscapeTimeout(milliseconds(200));
  decoder.Feed("\x1b");
  decoder.EscapeTimeout(milliseconds(50));
  EXPECT_EQ(Drain(decoder), (std::vector<Key>{K(KeyCode::Escape), K(KeyCode::Escape)}));
}

TEST(KeyDecoder, AnIncompleteSequenceAtTheWaitIsOneRefusedKeyWithItsBytesUsedUp) {
  const std::string_view cases[] = {"\x1b[",  "\x1b[1;5", "\x1bO",        "\x1b\x1b", "\x1b\x1b[",
                                    "\x1b[[", "\xC3",     "\xF0\x9F\x98", "\x1b\xC3"};
  for (std::string_view bytes : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    KeyDecoder decoder(127, true);
    decoder.Feed(bytes);
    EXPECT_TRUE(decoder.Partial());
    decoder.EscapeTimeout(KeyDecoder::kEscapeWait);
    decoder.Feed("D");  // would have completed a sequence before the wait
    EXPECT_EQ(Drain(decoder), (std::vector<Key>{kRefused, C("D")}));
  }
}

TEST(KeyDecoder, ABrokenSequenceIsRefusedAndTheByteThatBrokeItIsReadAfresh) {
  EXPECT_EQ(DecodeAll("\x1b[1\r"), (std::vector<Key>{kRefused, K(KeyCode::Enter)}));
  EXPECT_EQ(DecodeAll("\x1b[\x1b[D"), (std::vector<Key>{kRefused, K(KeyCode::Left)}));
  EXPECT_EQ(DecodeAll("\x1bO\x7f"), (std::vector<Key>{kRefused, K(KeyCode::Backspace)}));
  EXPECT_EQ(DecodeAll("\x1b[[\x01"), (std::vector<Key>{kRefused, kRefused}));
  EXPECT_EQ(DecodeAll("\x1b[1;2;3;4;5Z"), std::vector<Key>{kRefused});
  // A third ESC ends the Alt prefix of the first two and starts a key of its own.
  EXPECT_EQ(DecodeAll("\x1b\x1b\x1b"
                      "a"),
            (std::vector<Key>{kRefused, kRefused}));
  EXPECT_EQ(DecodeAll("\x1b\x1b\x1b"), (std::vector<Key>{kRefused, K(KeyCode::Escape)}));
  EXPECT_EQ(DecodeAll("\x1b\x1b\x1b[C"), (std::vector<Key>{kRefused, K(KeyCode::Right)}));
  // UTF-8 broken off by a byte that continues nothing.
  EXPECT_EQ(DecodeAll("\xC3"
                      "A"),
            (std::vector<Key>{kRefused, C("A")}));
  EXPECT_EQ(DecodeAll("\xE2\x82\r"), (std::vector<Key>{kRefused, K(KeyCode::Enter)}));
  EXPECT_EQ(DecodeAll("\xE0\x80"), (std::vector<Key>{kRefused, kRefused}));  // overlong
}

TEST(KeyDecoder, AnEndlessSequenceIsCutOffInsteadOfHeldForever) {
  KeyDecoder decoder(127, true);
  decoder.Feed("\x1b[" + std::string(1000, '1'));
  const std::vector<Key> keys = Drain(decoder);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.front(), kRefused);
  EXPECT_EQ(keys.size(), 1 + (1002 - 32));  // what follows the first 32 bytes is typed digits
  EXPECT_EQ(keys.back(), C("1"));
  EXPECT_FALSE(decoder.Partial());
}

TEST(KeyDecoder, ModifierParametersOfEveryValue) {
  struct Named {
    std::string_view prefix;  // before the modifier
    char final;
    KeyCode plain;
    KeyCode withCtrl;
  };
  const Named keys[] = {
      {"\x1b[1;", 'D', KeyCode::Left, KeyCode::CtrlLeft},
      {"\x1b[1;", 'C', KeyCode::Right, KeyCode::CtrlRight},
      {"\x1b[1;", 'F', KeyCode::End, KeyCode::CtrlEnd},
      {"\x1b[1;", 'H', KeyCode::Home, KeyCode::Refused},
      {"\x1b[1;", 'A', KeyCode::Refused, KeyCode::Refused},
      {"\x1b[3;", '~', KeyCode::Delete, KeyCode::Delete},
      {"\x1b[2;", '~', KeyCode::Insert, KeyCode::Insert},
      {"\x1b[7;", '~', KeyCode::Home, KeyCode::Refused},
      {"\x1b[8;", '~', KeyCode::End, KeyCode::CtrlEnd},
      {"\x1b[5;", '~', KeyCode::Refused, KeyCode::Refused},
  };
  for (const Named& named : keys) {
    for (int modifier = 0; modifier <= 17; ++modifier) {
      const std::string bytes =
          std::string(named.prefix) + std::to_string(modifier) + std::string(1, named.final);
      SCOPED_TRACE(testing::PrintToString(bytes));
      // m - 1 is the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8; 0 and 17 are no modifier value.
      KeyCode expected = KeyCode::Refused;
      if (modifier >= 1 && modifier <= 16) {
        expected = ((modifier - 1) & 4) != 0 ? named.withCtrl : named.plain;
      }
      EXPECT_EQ(DecodeAll(bytes), std::vector<Key>{K(expected)});
    }
  }
}

TEST(KeyDecoder, OutsideAUtf8LocaleEveryHighByteIsACharacterOfItsOwn) {
  EXPECT_EQ(DecodeAll("\xC3\xA9", false), (std::vector<Key>{C("\xC3"), C("\xA9")}));
  EXPECT_EQ(DecodeAll("\xE4\xB8\xAD", false), (std::vector<Key>{C("\xE4"), C("\xB8"), C("\xAD")}));
  EXPECT_EQ(DecodeAll("\x1b\xE9", false), std::vector<Key>{kRefused});
}

}  // namespace
}  // namespace lbcv

// Fuzz target: the key decoder over any bytes a terminal might send, with any
// erase byte, in a UTF-8 locale and outside one. Properties:
//   - the keys do not depend on how the reads cut the bytes: fed in pieces of
//     the sizes the input chooses, the decoder gives the keys it gives for the
//     bytes fed at once;
//   - a wait shorter than the Esc wait changes nothing; the Esc wait itself
//     turns what is held into exactly one key (Escape for a lone Esc, else
//     Refused) and leaves a decoder that reads the next bytes as a new one does;
//   - there are never more keys than bytes; every character is 1 byte outside
//     UTF-8, or one whole UTF-8 character of one cell, and the characters come
//     in the order of the bytes, each taken from them;
//   - Esc before a CSI or SS3 sequence (Alt) gives the keys of the sequence;
//   - without Esc (and, in UTF-8, without bytes from 0x80 on) every byte is a
//     key of its own by a table written from the key rules, an LF after CR
//     belonging to the Enter before it.
//
// Input: byte 1 the locale (bit 0: UTF-8) and whether a timeout is tried half
// way (bit 1); byte 2 the erase byte; bytes 3 to 6 the piece sizes that cycle
// (0 read as 1); the rest the terminal's bytes.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"
#include "console/utf8.h"
#include "terminal/key_decoder.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using lbcv::Key;
using lbcv::KeyCode;
using lbcv::KeyDecoder;
using lbcv::fuzz::Require;

constexpr unsigned char kEscape = 0x1B;
constexpr std::chrono::milliseconds kShortWait =
    KeyDecoder::kEscapeWait - std::chrono::milliseconds(1);

void Drain(KeyDecoder& decoder, std::vector<Key>& keys) {
  while (std::optional<Key> key = decoder.Next()) keys.push_back(std::move(*key));
}

// Feeds `bytes` in pieces of the cycling sizes, taking the keys after each piece.
void FeedInPieces(KeyDecoder& decoder, std::string_view bytes,
                  const std::array<std::size_t, 4>& sizes, std::vector<Key>& keys) {
  for (std::size_t at = 0, turn = 0; at < bytes.size(); ++turn) {
    const std::string_view piece = bytes.substr(at, sizes[turn % sizes.size()]);
    decoder.Feed(piece);
    Drain(decoder, keys);
    at += piece.size();
  }
}

// The Esc wait at the end of the bytes: a shorter wait gives nothing, the wait
// itself one key when bytes are held, none otherwise; nothing is held after it.
void EndWithTimeout(KeyDecoder& decoder, std::vector<Key>& keys) {
  const bool partial = decoder.Partial();
  decoder.EscapeTimeout(kShortWait);
  Require(!decoder.Next().has_value() && decoder.Partial() == partial,
          "a wait shorter than the Esc wait changes nothing");
  const std::size_t before = keys.size();
  decoder.EscapeTimeout(KeyDecoder::kEscapeWait);
  Drain(decoder, keys);
  Require(keys.size() - before == (partial ? 1u : 0u),
          "the Esc wait turns the bytes held, and only those, into one key");
  if (partial) {
    Require(keys.back().code == KeyCode::Escape || keys.back().code == KeyCode::Refused,
            "the Esc wait gives Escape or Refused");
  }
  Require(!decoder.Partial(), "nothing is held after the Esc wait");
}

std::vector<Key> DecodeAll(unsigned char erase, bool utf8, std::string_view bytes) {
  KeyDecoder decoder(erase, utf8);
  std::vector<Key> keys;
  decoder.Feed(bytes);
  Drain(decoder, keys);
  EndWithTimeout(decoder, keys);
  return keys;
}

// The key of one byte that is neither Esc nor, in UTF-8, the start of a longer character.
KeyCode ModelKey(unsigned char byte, unsigned char erase) {
  if (byte == '\r' || byte == '\n') return KeyCode::Enter;
  if (byte == '\t') return KeyCode::Tab;
  if (byte == 0x7F || byte == 0x08) return KeyCode::Backspace;
  if (byte == erase && erase != 0 && erase < 0x20) return KeyCode::Backspace;
  if (byte < 0x20) return KeyCode::Refused;
  return KeyCode::Character;
}

void CheckAgainstModel(const std::vector<Key>& keys, std::string_view bytes, unsigned char erase) {
  std::vector<Key> expected;
  bool afterCarriageReturn = false;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (afterCarriageReturn && byte == '\n') {
      afterCarriageReturn = false;
      continue;
    }
    afterCarriageReturn = byte == '\r';
    const KeyCode code = ModelKey(byte, erase);
    expected.push_back(Key{code, code == KeyCode::Character ? std::string(1, c) : std::string()});
  }
  Require(keys == expected, "bytes without Esc are the keys of the table, one byte each");
}

// Every character key is one cell's character, and they come from the bytes in order.
void CheckCharacters(const std::vector<Key>& keys, std::string_view bytes, bool utf8) {
  std::size_t searched = 0;
  for (const Key& key : keys) {
    if (key.code != KeyCode::Character) {
      Require(key.text.empty(), "only a character key carries text");
      continue;
    }
    Require(!key.text.empty(), "a character key carries its bytes");
    const auto first = static_cast<unsigned char>(key.text[0]);
    if (!utf8 || first < 0x80) {
      Require(key.text.size() == 1 && first >= 0x20 && first != 0x7F,
              "a character outside UTF-8, or in ASCII, is one printable byte");
    } else {
      const lbcv::Utf8Character decoded = lbcv::DecodeCharacter(key.text);
      Require(decoded.status == lbcv::Utf8Character::Status::Complete &&
                  decoded.length == key.text.size(),
              "a UTF-8 character key is one whole character");
      Require(decoded.codePoint >= 0xA0 && !lbcv::IsWide(decoded.codePoint) &&
                  !lbcv::IsZeroWidth(decoded.codePoint),
              "a UTF-8 character key takes one cell and is no C1 control");
    }
    const std::size_t found = bytes.find(key.text, searched);
    Require(found != std::string_view::npos, "each character is taken from the bytes, in order");
    searched = found + key.text.size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lbcv::fuzz::InputReader input(data, size);
  const std::uint8_t flags = input.Byte();
  const bool utf8 = (flags & 1) != 0;
  const bool timeoutHalfWay = (flags & 2) != 0;
  const unsigned char erase = input.Byte();
  std::array<std::size_t, 4> sizes{};
  for (std::size_t& piece : sizes) piece = std::max<std::size_t>(1, input.Byte() % 40);
  const std::string_view bytes = input.Rest().substr(0, 4096);

  const std::vector<Key> whole = DecodeAll(erase, utf8, bytes);
  Require(whole.size() <= bytes.size(), "never more keys than bytes");
  CheckCharacters(whole, bytes, utf8);

  KeyDecoder pieces(erase, utf8);
  std::vector<Key> inPieces;
  FeedInPieces(pieces, bytes, sizes, inPieces);
  EndWithTimeout(pieces, inPieces);
  Require(inPieces == whole, "the keys do not depend on how the reads cut the bytes");

  if (timeoutHalfWay) {
    // A timeout between two halves: the first half's keys and its timeout, then
    // the second half read as a new decoder reads it, when bytes were held.
    const std::string_view front = bytes.substr(0, bytes.size() / 2);
    const std::string_view back = bytes.substr(front.size());
    KeyDecoder decoder(erase, utf8);
    std::vector<Key> keys;
    decoder.Feed(front);
    Drain(decoder, keys);
    if (decoder.Partial()) {
      EndWithTimeout(decoder, keys);
      std::vector<Key> expected = DecodeAll(erase, utf8, front);
      const std::vector<Key> fresh = DecodeAll(erase, utf8, back);
      expected.insert(expected.end(), fresh.begin(), fresh.end());
      decoder.Feed(back);
      Drain(decoder, keys);
      EndWithTimeout(decoder, keys);
      Require(keys == expected, "after the Esc wait the decoder reads on as a new one");
    }
  }

  const auto second = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
  if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == kEscape &&
      (second == '[' || second == 'O')) {
    const std::vector<Key> alt = DecodeAll(erase, utf8, "\x1b" + std::string(bytes));
    Require(alt == whole, "Esc before a sequence gives the keys of the sequence");
  }

  bool modelled = bytes.find(static_cast<char>(kEscape)) == std::string_view::npos;
  for (const char c : bytes) modelled = modelled && (!utf8 || static_cast<unsigned char>(c) < 0x80);
  if (modelled) CheckAgainstModel(whole, bytes, erase);
  return 0;
}

// The answer line editor: key sequences in, the line, the editing position and
// the mode out.
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lbcv {
namespace {

using Keys = std::vector<Key>;
using Outcome = LineEditor::Outcome;

// Its two bytes count as one position, so a test that uses it fails if the editor counts bytes or
// splits the character.
const std::string kE = "\xC3\xA9";  // é, two bytes

// The key carries no text, which suits the editing keys, where the code alone decides what the
// editor does.
Key K(KeyCode code) {
  return Key{code, {}};
}
// The whole text goes into a single key, so a two-byte character reaches the editor in one piece.
// An empty text gives a character key without bytes, which the editor answers with the bell.
Key Char(std::string_view text) {
  return Key{KeyCode::Character, std::string(text)};
}

// One character key for each byte of an ASCII text.
Keys Type(std::string_view text) {
  Keys keys;
  // Each byte becomes a key of its own, which would tear a two-byte character into halves. That is
  // why the cases pass kE through Char instead.
  for (char c : text) keys.push_back(Char(std::string_view(&c, 1)));
  return keys;
}

// The pieces of a key sequence, joined in order.
Keys Join(std::initializer_list<Keys> parts) {
  Keys keys;
  for (const Keys& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// Used to reach the length limit with two-byte characters, which Type cannot produce, and to press
// a word key several times.
Keys Repeat(const Key& key, std::size_t count) {
  return Keys(count, key);
}

// These are sequences of one key rather than bare keys, so that they can stand beside Type(...) in
// a Join or serve alone as the keys of a case. A bare key needs braces around it there, as in
// {Char(kE)}.
const Keys kHome{K(KeyCode::Home)};
const Keys kEnd{K(KeyCode::End)};
const Keys kLeft{K(KeyCode::Left)};
const Keys kRight{K(KeyCode::Right)};
const Keys kIns{K(KeyCode::Insert)};
const Keys kTab{K(KeyCode::Tab)};
const Keys kBackspace{K(KeyCode::Backspace)};
const Keys kDel{K(KeyCode::Delete)};
const Keys kCtrlLeft{K(KeyCode::CtrlLeft)};
const Keys kCtrlRight{K(KeyCode::CtrlRight)};

// All keys go to the same editor, so text, position and insert mode carry over from one key to the
// next. The outcomes come back in the order of the keys.
std::vector<Outcome> ApplyAll(LineEditor& editor, const Keys& keys) {
  std::vector<Outcome> outcomes;
  for (const Key& key : keys) outcomes.push_back(editor.Apply(key));
  return outcomes;
}

// One key sequence and the state it must leave behind. The position counts characters from 0,
// while the text is compared byte by byte: "a", é and "b" give four bytes but position 3. The last
// member is the insert mode after the final key, not before the first.
struct EditCase {
  const char* name;
  Keys keys;
  std::string text;
  std::size_t position;
  bool insert;
};

// Each case gets a new editor, which starts with an empty line in overwrite mode, so the order of
// the rows in a table does not matter.
void Check(const EditCase& c) {
  SCOPED_TRACE(c.name);
  LineEditor editor;
  ApplyAll(editor, c.keys);
  EXPECT_EQ(editor.Text(), c.text);
  EXPECT_EQ(editor.Position(), c.position);
  EXPECT_EQ(editor.InsertMode(), c.insert);
}

// Overwriting turns into appending at the end of the line. With "abc" and one Left the position is
// 2: x replaces c, then y and z are added, which gives "abxyz" and position 5.
TEST(LineEditor, CharactersOverwriteOrInsert) {
  const EditCase cases[] = {
      {"typing appends", Type("abc"), "abc", 3, false},
      {"b at the start of abc overwrites", Join({Type("abc"), kHome, Type("b")}), "bbc", 1, false},
      {"after Ins it inserts", Join({Type("abc"), kHome, kIns, Type("b")}), "babc", 1, true},
      {"insert in the middle", Join({Type("ac"), kLeft, kIns, Type("b")}), "abc", 2, true},
      {"overwrite runs on past the end", Join({Type("abc"), kLeft, Type("xyz")}), "abxyz", 5,
       false},
      {"Ins twice is overwrite again", Join({Type("abc"), kHome, kIns, kIns, Type("x")}), "xbc", 1,
       false},
      {"a multi-byte character is one position", Join({Type("a"), {Char(kE)}, Type("b")}),
       "a" + kE + "b", 3, false},
      {"overwriting a multi-byte character", Join({{Char(kE)}, Type("bc"), kHome, Type("x")}),
       "xbc", 1, false},
  };
  for (const EditCase& c : cases) Check(c);
}

// Right is the one moving key here that can change the text: at the end of "ab" two presses add
// two spaces and leave position 4. In the last case Left steps over both bytes of é to position 1,
// and the x then replaces the whole character.
TEST(LineEditor, MovingKeys) {
  const EditCase cases[] = {
      {"Home", Join({Type("abc"), kHome}), "abc", 0, false},
      {"End", Join({Type("abc"), kHome, kEnd}), "abc", 3, false},
      {"Left", Join({Type("abc"), kLeft, kLeft}), "abc", 1, false},
      {"Left at the start stays there", Join({Type("ab"), kHome, kLeft}), "ab", 0, false},
      {"Right inside the line", Join({Type("abc"), kHome, kRight}), "abc", 1, false},
      {"Right at the end types a space", Join({Type("ab"), kRight, kRight}), "ab  ", 4, false},
      {"Right on an empty line", kRight, " ", 1, false},
      {"Left over a multi-byte character", Join({Type("a"), {Char(kE)}, kLeft, Type("x")}), "ax", 2,
       false},
  };
  for (const EditCase& c : cases) Check(c);
}

TEST(LineEditor, WordKeysStopAtTheStartsOfWordsOfLettersAndDigits) {
  const std::string line = "ab cd-ef 12";  // words start at 0, 3, 6 and 9
  struct Case {
    Keys keys;
    std::size_t position;
  };
  // Typing the line leaves the position at its end, 11, so the rows without Home start there.
  // Ctrl+Left from inside a word goes to the start of that same word: Home and four Rights reach
  // 4, inside "cd", and the key goes back to 3. Further presses at 0 stay at 0.
  const Case cases[] = {
      {kCtrlLeft, 9},
      {Repeat(K(KeyCode::CtrlLeft), 2), 6},
      {Repeat(K(KeyCode::CtrlLeft), 3), 3},
      {Repeat(K(KeyCode::CtrlLeft), 4), 0},
      {Repeat(K(KeyCode::CtrlLeft), 5), 0},
      {Join({kHome, kCtrlRight}), 3},
      {Join({kHome, Repeat(K(KeyCode::CtrlRight), 2)}), 6},
      {Join({kHome, Repeat(K(KeyCode::CtrlRight), 3)}), 9},
      {Join({kHome, Repeat(K(KeyCode::CtrlRight), 4)}), 11},  // no next word: the end
      {Join({kHome, kRight, kCtrlRight}), 3},                 // from inside a word
      {Join({kHome, kRight, kRight, kRight, kRight, kCtrlLeft}), 3},
      {Join({kHome, kRight, kRight, kCtrlLeft}), 0},  // from just after a word
  };
  for (const Case& c : cases) {
    LineEditor editor;
    ApplyAll(editor, Join({Type(line), c.keys}));
    EXPECT_EQ(editor.Position(), c.position);
    // Moving by words must not alter the line. In particular, Ctrl+Right stops at the end without
    // adding a space, unlike Right.
    EXPECT_EQ(editor.Text(), line);
  }

  // Letters outside A to Z (é here) separate words like any punctuation.
  const EditCase separated[] = {
      {"caf\xC3\xA9x from the end", Join({Type("caf"), {Char(kE)}, Type("x"), kCtrlLeft}),
       "caf" + kE + "x", 4, false},
      {"caf\xC3\xA9x from the start", Join({Type("caf"), {Char(kE)}, Type("x"), kHome, kCtrlRight}),
       "caf" + kE + "x", 4, false},
      {"leading blanks", Join({Type("  ab"), kCtrlLeft, kCtrlLeft}), "  ab", 0, false},
      {"no word at all", Join({Type("-- "), kHome, kCtrlRight}), "-- ", 3, false},
  };
  // In "caf", é, "x" the x is a word of its own and starts at position 4, although five bytes
  // stand before it. Without a word to go to, Ctrl+Left ends at 0 and Ctrl+Right at the end of the
  // line.
  for (const EditCase& c : separated) Check(c);
}

// Backspace normally removes the character before the position and steps back: in "abc" at
// position 2 it takes b and leaves position 1. At position 0 it acts like Del instead. Ctrl+End
// keeps what stands before the position, so "abcdef" at 2 becomes "ab".
TEST(LineEditor, DeletingKeys) {
  const EditCase cases[] = {
      {"Backspace at the end", Join({Type("abc"), kBackspace}), "ab", 2, false},
      {"Backspace inside", Join({Type("abc"), kLeft, kBackspace}), "ac", 1, false},
      {"Backspace at the start deletes the character there", Join({Type("abc"), kHome, kBackspace}),
       "bc", 0, false},
      {"Backspace on an empty line", kBackspace, "", 0, false},
      {"Backspace takes a multi-byte character whole", Join({Type("a"), {Char(kE)}, kBackspace}),
       "a", 1, false},
      {"Del at the position", Join({Type("abc"), kHome, kDel}), "bc", 0, false},
      {"Del at the end does nothing", Join({Type("abc"), kDel}), "abc", 3, false},
      {"Del takes a multi-byte character whole", Join({{Char(kE)}, Type("b"), kHome, kDel}), "b", 0,
       false},
      {"Ctrl+End deletes to the end",
       Join({Type("abcdef"), kHome, kRight, kRight, {K(KeyCode::CtrlEnd)}}), "ab", 2, false},
      {"Ctrl+End at the end", Join({Type("abc"), {K(KeyCode::CtrlEnd)}}), "abc", 3, false},
      {"Esc deletes the whole line", Join({Type("abc"), kLeft, {K(KeyCode::Escape)}}), "", 0,
       false},
      {"typing after Esc starts a new line", Join({Type("abc"), {K(KeyCode::Escape)}, Type("x")}),
       "x", 1, false},
  };
  for (const EditCase& c : cases) Check(c);
}

// The number of spaces is the distance to the next stop, a full eight when already on one. From
// position 2 of "abcdefghij" six spaces replace c to h and "ij" stays. In insert mode at position
// 1 of "abc" seven spaces push "bc" along to 8. Stops count characters, so of nine é the first
// eight are replaced and the ninth remains.
TEST(LineEditor, TabFillsWithSpacesToTheNextMultipleOfEight) {
  const EditCase cases[] = {
      {"from the start of an empty line", kTab, "        ", 8, false},
      {"from a stop to the next one", Join({kTab, kTab}), std::string(16, ' '), 16, false},
      {"overwrite replaces", Join({Type("abcdefghij"), kHome, kRight, kRight, kTab}), "ab      ij",
       8, false},
      {"insert inserts", Join({Type("abc"), kHome, kRight, kIns, kTab}), "a       bc", 8, true},
      {"overwrite past the end", Join({Type("abc"), kTab}), "abc     ", 8, false},
      {"from position 7, one space", Join({Type("abcdefgh"), kLeft, kTab}), "abcdefg ", 8, false},
      {"overwrite over multi-byte characters", Join({Repeat(Char(kE), 9), kHome, kTab}),
       "        " + kE, 8, false},
  };
  for (const EditCase& c : cases) Check(c);
}

// Pressing one key after Ins: moves end insert mode, edits keep it.
TEST(LineEditor, InsertModeEndsWhenThePositionIsMovedOrTheLineIsDone) {
  struct Case {
    Key key;
    bool stillInsert;
  };
  const Case cases[] = {
      {K(KeyCode::Left), false},     {K(KeyCode::Right), false},
      {K(KeyCode::Home), false},     {K(KeyCode::End), false},
      {K(KeyCode::CtrlLeft), false}, {K(KeyCode::CtrlRight), false},
      {K(KeyCode::CtrlEnd), false},  {K(KeyCode::Escape), false},
      {K(KeyCode::Enter), false},    {K(KeyCode::Insert), false},
      {K(KeyCode::Backspace), true}, {K(KeyCode::Delete), true},
      {K(KeyCode::Tab), true},       {Char("x"), true},
      {K(KeyCode::Refused), true},
  };
  for (const Case& c : cases) {
    // The rows have no names, so the number of the key code identifies a failing one.
    SCOPED_TRACE(static_cast<int>(c.key.code));
    LineEditor editor;
    // Ins has to come last, because the Lefts would end insert mode again. The position is then 3,
    // with characters on both sides, so that moving and deleting keys have something to act on.
    ApplyAll(editor, Join({Type("ab cd"), kLeft, kLeft, kIns}));
    // Without this check, the rows that expect insert mode to be off would pass even if Ins had
    // never turned it on.
    ASSERT_TRUE(editor.InsertMode());
    editor.Apply(c.key);
    EXPECT_EQ(editor.InsertMode(), c.stillInsert);
  }
  // A movement key ends it even where the position cannot move.
  LineEditor editor;
  // On an empty line Left has nowhere to go from position 0.
  ApplyAll(editor, Join({kIns, kLeft}));
  EXPECT_FALSE(editor.InsertMode());
}

// Changed means that the key was accepted, not that something is different: Left at the start of
// the line gives it too. Bell is kept for keys that the editor refuses.
TEST(LineEditor, OutcomesTellTheBellAndTheEndOfTheLine) {
  struct Case {
    const char* name;
    Keys before;
    Key key;
    Outcome outcome;
  };
  const Case cases[] = {
      {"a character", {}, Char("a"), Outcome::Changed},
      {"Enter", Type("abc"), K(KeyCode::Enter), Outcome::Enter},
      {"a refused key", Type("abc"), K(KeyCode::Refused), Outcome::Bell},
      {"a character key without bytes", {}, Char(""), Outcome::Bell},
      // Keys with nothing to do are taken quietly.
      {"Left at the start", {}, K(KeyCode::Left), Outcome::Changed},
      {"Backspace on an empty line", {}, K(KeyCode::Backspace), Outcome::Changed},
      {"Del at the end", Type("a"), K(KeyCode::Delete), Outcome::Changed},
      {"Ctrl+Left at the start", {}, K(KeyCode::CtrlLeft), Outcome::Changed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor;
    ApplyAll(editor, c.before);
    const std::string text = editor.Text();
    EXPECT_EQ(editor.Apply(c.key), c.outcome);
    // Enter and Bell must leave the text alone. For Changed the text may differ or not, so nothing
    // is checked.
    if (c.outcome != Outcome::Changed) {
      EXPECT_EQ(editor.Text(), text);
    }
  }
  // Enter leaves the line as it was and ends insert mode.
  LineEditor editor;
  // Leaves the position at 2, inside the line, to show that Enter does not move it to the end.
  ApplyAll(editor, Join({Type("abc"), kLeft, kIns}));
  EXPECT_EQ(editor.Apply(K(KeyCode::Enter)), Outcome::Enter);
  EXPECT_EQ(editor.Text(), "abc");
  EXPECT_EQ(editor.Position(), 2u);
  EXPECT_FALSE(editor.InsertMode());
}

// Every key that would take the line past 255 characters: the bell, and
// nothing changes. Characters are counted, not bytes: a two-byte one is one.
TEST(LineEditor, TheLineHoldsAtMost255Characters) {
  const std::string full(255, 'a');
  struct Case {
    const char* name;
    Keys before;
    Key key;
  };
  // A key that does not fit is refused whole, never carried out in part. At 250 the next stop is
  // 256, so Tab needs six spaces where five fit, and none are added. At 248 it needs eight where
  // seven fit. Right is here because at the end of the line it would add a space.
  const Case cases[] = {
      {"a 256th character", Type(full), Char("b")},
      {"a 256th two-byte character", Repeat(Char(kE), 255), Char(kE)},
      {"a two-byte character after 255", Type(full), Char(kE)},
      {"a byte after 255 two-byte characters", Repeat(Char(kE), 255), Char("a")},
      {"inserting into a full line", Join({Type(full), kHome, kIns}), Char("b")},
      {"inserting into a full line of two-byte characters",
       Join({Repeat(Char(kE), 255), kHome, kIns}), Char(kE)},
      {"Right at the end of a full line", Type(full), K(KeyCode::Right)},
      {"Tab needing 6 spaces with 5 left", Type(std::string(250, 'a')), K(KeyCode::Tab)},
      {"Tab from a stop with 7 left", Type(std::string(248, 'a')), K(KeyCode::Tab)},
      {"Tab inserting into a full line", Join({Type(full), kHome, kIns}), K(KeyCode::Tab)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor;
    ApplyAll(editor, c.before);
    const std::string text = editor.Text();
    const std::size_t position = editor.Position();
    // The rows that begin with Ins check that a refused key does not end insert mode either.
    const bool insert = editor.InsertMode();
    EXPECT_EQ(editor.Apply(c.key), Outcome::Bell);
    EXPECT_EQ(editor.Text(), text);
    EXPECT_EQ(editor.Position(), position);
    EXPECT_EQ(editor.InsertMode(), insert);
  }
}

TEST(LineEditor, KeysThatFitTheLimitExactlyAreTaken) {
  std::string e255;
  for (int i = 0; i < 255; ++i) e255 += kE;
  // Overwriting keeps the count, so a full line still accepts it: é in place of the first a makes
  // 256 bytes but still 255 characters. Tab at 247 needs a single space to reach the stop at 248.
  // In the last row Backspace takes one é of two bytes from the 510, which leaves the 508 bytes
  // compared, and z fills the free place.
  const EditCase cases[] = {
      {"255 characters", Type(std::string(255, 'a')), std::string(255, 'a'), 255, false},
      {"255 two-byte characters", Repeat(Char(kE), 255), e255, 255, false},
      {"a two-byte character as the 255th", Join({Type(std::string(254, 'a')), {Char(kE)}}),
       std::string(254, 'a') + kE, 255, false},
      {"a two-byte character in place of a byte in a full line",
       Join({Type(std::string(255, 'a')), kHome, {Char(kE)}}), kE + std::string(254, 'a'), 1,
       false},
      {"a byte in place of two at the end of a full line",
       Join({Type(std::string(254, 'a')), {Char(kE)}, kLeft, Type("b")}),
       std::string(254, 'a') + "b", 255, false},
      {"Tab to a stop at 248", Join({Type(std::string(247, 'a')), kTab}),
       std::string(247, 'a') + " ", 248, false},
      {"overwriting Tab within the line", Join({Type(std::string(255, 'a')), kHome, kTab}),
       std::string(8, ' ') + std::string(247, 'a'), 8, false},
      {"a full line takes characters again after Backspace",
       Join({Repeat(Char(kE), 255), kBackspace, Type("z")}), e255.substr(0, 508) + "z", 255, false},
  };
  for (const EditCase& c : cases) Check(c);
}

}  // namespace
}  // namespace lbcv

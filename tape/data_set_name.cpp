// The rules of label names. A data set name's qualifier begins with a letter
// or a national character (@ # $) and goes on with those, digits and hyphens,
// as the catalogs of IBM's systems take it.
#include "tape/data_set_name.h"

namespace lbcv::tape {

namespace {

bool IsUpperLetter(char character) {
  return character >= 'A' && character <= 'Z';
}

bool IsDigit(char character) {
  return character >= '0' && character <= '9';
}

bool IsNational(char character) {
  return character == '@' || character == '#' || character == '$';
}

bool BeginsQualifier(char character) {
  return IsUpperLetter(character) || IsNational(character);
}

// Digits and the hyphen count only after the first character: "A1-B" passes, while "1AB" and "-AB"
// are stopped by BeginsQualifier.
bool InQualifier(char character) {
  return BeginsQualifier(character) || IsDigit(character) || character == '-';
}

// Changes a-z alone, whatever the locale; any other byte comes back as it was, for the caller's
// own test to keep or drop.
char Upper(char character) {
  return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A')
                                              : character;
}

}  // namespace

bool IsLabelCharacter(char character) {
  static constexpr std::string_view kOthers = " !\"%&'()*+,-./:;<=>?_";
  return IsUpperLetter(character) || IsDigit(character) ||
         kOthers.find(character) != std::string_view::npos;
}

// The answer is a phrase without a subject, for a message that names the value first. Lower case
// is refused, not converted.
std::optional<std::string> VolumeSerialProblem(std::string_view serial) {
  if (serial.empty() || serial.size() > kLongestVolumeSerial) return "wants 1 to 6 characters";
  for (const char character : serial) {
    if (!IsUpperLetter(character) && !IsDigit(character)) return "wants A-Z and 0-9 only";
  }
  return std::nullopt;
}

// An empty owner passes, since only the length and the characters are tested.
std::optional<std::string> OwnerProblem(std::string_view owner) {
  if (owner.size() > kLongestOwner) return "wants at most 10 characters";
  for (const char character : owner) {
    if (!IsLabelCharacter(character)) {
      return "wants label characters only: A-Z, 0-9, blank and !\"%&'()*+,-./:;<=>?_";
    }
  }
  return std::nullopt;
}

// Takes the name one qualifier at a time and reports the first rule broken. Leading, doubled and
// trailing dots all show up as an empty qualifier: in "A." the last search starts at the end of
// the name, where substr still gives an empty view.
std::optional<std::string> DataSetNameProblem(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name.size() > kLongestDataSetName) return "is longer than 44 characters";
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = name.find('.', start);
    const std::string_view qualifier =
        name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (qualifier.empty() || qualifier.size() > 8) {
      return "wants qualifiers of 1 to 8 characters joined by dots";
    }
    if (!BeginsQualifier(qualifier.front())) {
      return "wants each qualifier to begin with A-Z, @, # or $";
    }
    for (const char character : qualifier) {
      if (!InQualifier(character)) return "wants A-Z, 0-9, @, #, $ and - in its qualifiers";
    }
    if (dot == std::string_view::npos) return std::nullopt;
    start = dot + 1;
  }
}

// Gathers each offending character once, in order of appearance, then joins them as prose:
// "A#B$C#" gives "# and $". Length and qualifiers are not looked at here; DataSetNameProblem does
// that.
std::optional<std::string> AnsiFileIdentifierProblem(std::string_view name) {
  std::string outside;
  for (const char character : name) {
    if (IsLabelCharacter(character) || outside.find(character) != std::string::npos) continue;
    outside += character;
  }
  if (outside.empty()) return std::nullopt;
  std::string named;
  for (std::size_t i = 0; i < outside.size(); ++i) {
    if (i > 0) named += i + 1 == outside.size() ? " and " : ", ";
    named += outside[i];
  }
  return "holds " + named + ", which ANSI labels do not: A-Z, 0-9, blank and " +
         "!\"%&'()*+,-./:;<=>?_ only";
}

std::string DefaultDataSetName(std::string_view path, std::int64_t sequence, bool aCharactersOnly) {
  std::string_view base = path;
  if (const std::size_t slash = base.rfind('/'); slash != std::string_view::npos) {
    base = base.substr(slash + 1);
  }
  // A dot in first place is no extension, so ".profile" keeps its text and becomes PROFILE.
  if (const std::size_t dot = base.rfind('.'); dot != std::string_view::npos && dot > 0) {
    base = base.substr(0, dot);
  }
  // Qualifiers from the name's dots, each cut to its valid characters and to 8.
  std::string name;
  std::string qualifier;
  // The 1 is for the joining dot: 35 characters and a qualifier of 8 make exactly 44 and fit. One
  // that does not fit is left out whole, and a shorter one after it may still go in.
  const auto endQualifier = [&] {
    if (qualifier.empty()) return;
    if (name.size() + qualifier.size() + 1 > kLongestDataSetName) return;
    if (!name.empty()) name += '.';
    name += qualifier;
    qualifier.clear();
  };
  for (const char raw : base) {
    const char character = Upper(raw);
    if (character == '.') {
      endQualifier();
      // Needed after a qualifier that did not fit: endQualifier returns without clearing it, and
      // the next characters would be added to it.
      qualifier.clear();
    } else if (qualifier.size() < 8 && !(aCharactersOnly && IsNational(character)) &&
               (qualifier.empty() ? BeginsQualifier(character) : InQualifier(character))) {
      qualifier += character;
    }
  }
  endQualifier();
  // "2024.dat" ends here, as no digit can begin a qualifier: data set 3 is then FILE3.
  if (name.empty()) name = "FILE" + std::to_string(sequence);
  return name;
}

// The cut may fall inside a qualifier: PAYROLL.YEAR2024.MASTER becomes L.YEAR2024.MASTER. Names
// with the same last 17 characters get the same identifier.
std::string LabelIdentifier(std::string_view name) {
  return std::string(name.size() > kLabelIdentifierLength
                         ? name.substr(name.size() - kLabelIdentifierLength)
                         : name);
}

}  // namespace lbcv::tape

// Names on a labelled volume: the characters a label may hold, the volume
// serial, the owner, and data set names (qualifiers of 1 to 8 characters
// joined by dots), of which HDR1 holds the last 17 characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lbcv::tape {

// The characters of ANSI's "a" set, which every label reader takes: A-Z,
// 0-9, the blank and !"%&'()*+,-./:;<=>?_
bool IsLabelCharacter(char character);

inline constexpr std::size_t kLongestVolumeSerial = 6;
inline constexpr std::size_t kLongestOwner = 10;
inline constexpr std::size_t kLongestDataSetName = 44;
inline constexpr std::size_t kLabelIdentifierLength = 17;

// Why each is not one, or none when it is.
std::optional<std::string> VolumeSerialProblem(std::string_view serial);
std::optional<std::string> OwnerProblem(std::string_view owner);
std::optional<std::string> DataSetNameProblem(std::string_view name);

// Why a data set name cannot be an ANSI file identifier, naming the
// characters outside the "a" set (the national @ # $ among them); none when
// it can.
std::optional<std::string> AnsiFileIdentifierProblem(std::string_view name);

// The data set name of a record file named `path` when none is given: its
// name without folder and extension, upper-cased, label characters only, as
// a valid data set name; "FILE" and the data set's number when nothing is left.
// `aCharactersOnly` leaves out the national characters, for ANSI labels.
std::string DefaultDataSetName(std::string_view path, std::int64_t sequence,
                               bool aCharactersOnly = false);

// The part of `name` that HDR1 holds: its last 17 characters.
std::string LabelIdentifier(std::string_view name);

}  // namespace lbcv::tape

// The ZIP field finder: which line of a label gives the field, and which word of it.
#include "convert/zip_field_finder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/failure.h"
#include "tests/support/label_fixture.h"

namespace lbcv {
namespace {

using test_support::KeptText;
using test_support::Label;

std::string ZipOf(const LabelLineArray& label) {
  std::string_view zip = "STALE";  // every call starts afresh
  FindZipField(label, zip);
  return std::string(zip);
}

struct LineCase {
  std::string line;
  std::string zip;
};

TEST(ZipFieldFinder, OneLineAmongEmptyOnes) {
  const std::vector<LineCase> cases = {
      {"SPRINGFIELD IL 62704", "62704"},
      {"SPRINGFIELD IL 62704-1234", "62704-1234"},
      {"ANYTOWN NY 10000", "10000"},
      {"   SPRINGFIELD IL 62704   ", "62704"},
      {"SUITE 100", "100"},
      {"100 W 21ST", "21ST"},
      {"HOUSE 12 A", "A"},
      {"62704", ""},
      // Blanks before a single word are trimmed: they do not make it a second word.
      {"   62704", ""},
      {"                62704-1234", ""},
      {"APT 4", ""},
      {"K1A 0B1", ""},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& [line, zip] : cases) {
    for (std::size_t at = 1; at <= 8; ++at) {
      LabelLineArray label;
      label[at] = KeptText(line);
      EXPECT_EQ(ZipOf(label), zip) << "\"" << line << "\" as line " << at;
    }
  }
}

struct LabelCase {
  LabelLineArray label;
  std::string zip;
};

TEST(ZipFieldFinder, WholeLabels) {
  const std::vector<LabelCase> cases = {
      {Label({"JOHN Q PUBLIC", "123 MAIN ST", "SPRINGFIELD IL 62704"}), "62704"},
      {Label({"ACME CO", "SPRINGFIELD IL 62704", "ATTN SUITE 100"}), "100"},
      {Label({"JANE ROE", "62704"}), ""},
      {Label({}), ""},
  };
  for (const auto& [label, zip] : cases) EXPECT_EQ(ZipOf(label), zip) << label[1];
}

TEST(ZipFieldFinder, EdgeCases) {
  const std::vector<LabelCase> cases = {
      // A tab belongs to the word; only character 32 separates words or is trimmed.
      {Label({"SPRINGFIELD IL\t62704"}), "IL\t62704"},
      {Label({"SPRINGFIELD IL 62704\t"}), "62704\t"},
      {Label({"SPRINGFIELD IL   62704"}), "62704"},
      // Blanks inside the last four characters: 1 23 reads as 123.
      {Label({"CITY 1 23"}), "23"},
      // The four-character test chooses the line; the whole last word is taken.
      {Label({"CITY 123456789012345"}), "123456789012345"},
      {Label({"X 0000"}), "0000"},
      {Label({"ANYWHERE &H1F"}), "&H1F"},
      // Lines that do not qualify or hold one word: the line above gives the field.
      {Label({"TOWN 55555", "ABC 000"}), "55555"},
      {Label({"TOWN 55555", "X 00.0"}), "55555"},
      {Label({"TOWN 55555", "X -123"}), "55555"},
      {Label({"TOWN 55555", "NY 7"}), "55555"},
      {Label({"TOWN 55555", "7"}), "55555"},
      {Label({"TOWN 55555", "0000"}), "55555"},
      {Label({"TOWN 55555", "", "", "", "", "", "", "ZIP 99999"}), "99999"},
      // The lowest qualifying line wins, however many lie above it.
      {Label({"A 11111", "B 22222", "C 33333", "D 44444", "E 55555", "F 66666", "G 77777",
              "H 88888"}),
       "88888"},
  };
  for (const auto& [label, zip] : cases)
    EXPECT_EQ(ZipOf(label), zip) << label[1] << "|" << label[2];
}

TEST(ZipFieldFinder, LooksAtLinesOneToEightOnly) {
  LabelLineArray label;
  label[0] = "CITY 12345";
  label[9] = "CITY 67890";
  label[25] = "CITY 11111";
  EXPECT_EQ(ZipOf(label), "");
}

TEST(ZipFieldFinder, UnsuitableSuffixOnALineItReachesIsATypeMismatch) {
  for (std::string line : {"CITY 2.5%", "CITY 1E2&"}) {
    std::string_view zip;
    try {
      FindZipField(Label({"NAME", line}), zip);
      ADD_FAILURE() << line << " gave " << zip;
    } catch (const RuntimeFailure& failure) {
      EXPECT_EQ(failure.code, FailureCode::TypeMismatch) << line;
    }
  }
  // A line above the chosen one is never read.
  EXPECT_EQ(ZipOf(Label({"CITY 2.5%", "SPRINGFIELD IL 62704"})), "62704");
}

}  // namespace
}  // namespace lbcv

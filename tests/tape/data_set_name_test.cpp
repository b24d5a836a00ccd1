// Volume serials, owners and data set names: what is refused, and the names
// made from file names.
#include "tape/data_set_name.h"

#include <gtest/gtest.h>

namespace lbcv::tape {
namespace {

// The second argument shows up only when the file name leaves nothing usable: "___" loses its
// underscores and becomes FILE3. Otherwise the directory and the last extension go, letters become
// capitals, a qualifier is cut to 8 characters (AVERYVER), and one that begins with a digit is
// dropped, so "2026.labels.dat" gives LABELS. A leading dot starts no extension: ".dat" gives DAT.
TEST(DefaultDataSetName, FromTheFileName) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {{"labels.dat", "LABELS"},
               {"/var/out/customer.list.dat", "CUSTOMER.LIST"},
               {"dir.d/mail_2026.rec", "MAIL2026"},
               {"averyveryverylongname.dat", "AVERYVER"},
               {"2026.labels.dat", "LABELS"},
               {".dat", "DAT"},
               {"___", "FILE3"},
               {"x-1", "X-1"}};
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultDataSetName(c.path, 3), c.name) << c.path;
    // Ties the maker of names to the checker: a default name that DataSetNameProblem refused would
    // fail here.
    EXPECT_FALSE(DataSetNameProblem(DefaultDataSetName(c.path, 3))) << c.path;
  }
}

// For ANSI labels the national characters are left out as the others are.
TEST(DefaultDataSetName, ForAnsiHoldsOnlyACharacters) {
  const struct {
    const char* path;
    const char* ibm;
    const char* ansi;
  } cases[] = {{"we#b.dat", "WE#B", "WEB"},
               {"$pay.@roll.dat", "$PAY.@ROLL", "PAY.ROLL"},
               {"#.dat", "#", "FILE3"},
               {"list.dat", "LIST", "LIST"}};
  for (const auto& c : cases) {
    EXPECT_EQ(DefaultDataSetName(c.path, 3), c.ibm) << c.path;
    // The third argument asks for a name fit for ANSI labels. With "#.dat" the IBM name "#"
    // stands, but without the # nothing is left, so the numbered fallback FILE3 is used.
    EXPECT_EQ(DefaultDataSetName(c.path, 3, true), c.ansi) << c.path;
    EXPECT_FALSE(AnsiFileIdentifierProblem(DefaultDataSetName(c.path, 3, true))) << c.path;
  }
}

TEST(AnsiFileIdentifierProblem, NamesEachCharacterOutsideTheASet) {
  const char* kSet = "A-Z, 0-9, blank and !\"%&'()*+,-./:;<=>?_ only";
  EXPECT_FALSE(AnsiFileIdentifierProblem("ACME.MAILING.LABELS-2"));
  EXPECT_EQ(AnsiFileIdentifierProblem("ACME.#1"),
            std::string("holds #, which ANSI labels do not: ") + kSet);
  // A refused character is named once however often it occurs: the second @, in the last
  // qualifier, adds nothing to the list.
  EXPECT_EQ(AnsiFileIdentifierProblem("A@B.$C#.@D"),
            std::string("holds @, $ and #, which ANSI labels do not: ") + kSet);
}

// A name without a problem gives an empty optional, hence EXPECT_FALSE for the good ones. The
// longest bad name has five qualifiers of 8, five dots and one more letter, 46 characters, so it
// breaks the limit of 44 although each qualifier is valid.
TEST(DataSetNameProblem, Qualifiers) {
  for (const char* good : {"A", "CUSTOMER.LABELS.D2026", "$X.@Y.#Z", "ABCDEFGH.A-1"}) {
    EXPECT_FALSE(DataSetNameProblem(good)) << good;
  }
  const struct {
    const char* name;
    const char* problem;
  } bad[] = {{"", "is empty"},
             {"ABCDEFGHI", "wants qualifiers of 1 to 8 characters joined by dots"},
             {"A..B", "wants qualifiers of 1 to 8 characters joined by dots"},
             {"A.", "wants qualifiers of 1 to 8 characters joined by dots"},
             {"1A", "wants each qualifier to begin with A-Z, @, # or $"},
             {"A.b", "wants each qualifier to begin with A-Z, @, # or $"},
             {"AB_C", "wants A-Z, 0-9, @, #, $ and - in its qualifiers"},
             {"AAAAAAAA.BBBBBBBB.CCCCCCCC.DDDDDDDD.EEEEEEEE.F", "is longer than 44 characters"}};
  for (const auto& c : bad) EXPECT_EQ(DataSetNameProblem(c.name), c.problem) << c.name;
}

// A label has 17 columns for the name. The 28 characters of the second name lose their first 11,
// even in the middle of a qualifier.
TEST(LabelIdentifier, IsTheLast17Characters) {
  EXPECT_EQ(LabelIdentifier("SHORT"), "SHORT");
  EXPECT_EQ(LabelIdentifier("PROD.CUSTOMER.MAILING.LABELS"), "ER.MAILING.LABELS");
}

TEST(VolumeAndOwner, Problems) {
  EXPECT_FALSE(VolumeSerialProblem("LABELS"));
  EXPECT_FALSE(VolumeSerialProblem("A1"));
  EXPECT_EQ(VolumeSerialProblem(""), "wants 1 to 6 characters");
  EXPECT_EQ(VolumeSerialProblem("ABCDEFG"), "wants 1 to 6 characters");
  EXPECT_EQ(VolumeSerialProblem("ab"), "wants A-Z and 0-9 only");
  EXPECT_EQ(VolumeSerialProblem("A-1"), "wants A-Z and 0-9 only");
  // An owner may be left out, unlike a volume serial, which needs at least one character.
  EXPECT_FALSE(OwnerProblem(""));
  EXPECT_FALSE(OwnerProblem("ACME, INC."));
  EXPECT_EQ(OwnerProblem("ACME CORP.X"), "wants at most 10 characters");
  EXPECT_TRUE(OwnerProblem("acme"));
  EXPECT_TRUE(OwnerProblem("A@B"));
}

}  // namespace
}  // namespace lbcv::tape

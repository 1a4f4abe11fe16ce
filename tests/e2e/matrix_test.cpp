// Every option in its value form and its minus form, and seeded random
// combinations of options, on a set of fixtures: each document must keep
// the page structure tools rely on, run in Ghostscript without error and
// print the pages its own framing promises, one page section a sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dsc.h"
#include "ghostscript.h"
#include "options.h"
#include "run.h"

namespace {

const char* const Fixtures[] = {
    "matrix/plain.txt",     "matrix/tabs.txt",         "matrix/longlines.txt",
    "matrix/formfeeds.txt", "decorations/tidyup.man",  "decorations/mail.txt",
    "pcfont/boxes.txt",     "matrix/allbytes.bin",     "matrix/binary.bin",
};

// Options left to tests of their own: the help screen and the font list end
// the run, -dl deletes its input, -of and -pp name files, -pd writes PDF.
const char* const OwnTests[] = {"he", "ls", "dl", "of", "pp", "pd"};

// The forms of each option as a user would write them. An option of the
// table that has none here runs in its bare form; every option runs in its
// minus form too.
const char* const UserForms[] = {
    "-apo",   "-bx",     "-cd",       "-cp2",       "-cz",   "-dfp",  "-dk",
    "-dpt",   "-dt2",    "-eh",       "-ene",       "-eni",  "-fnName", "-foC12",
    "-foTR",  "-foH9.5", "-gaComment", "-g1First",  "-id5",  "-in",   "-inf",
    "-ino",   "-lf120",  "-ll60",     "-ll",        "-ln5",  "-lp30", "-mal72",
    "-mab100", "-mf1",   "-mf",       "-mo1",       "-mo2",  "-nb",   "-nf",
    "-pr1-2,4", "-pr2-$", "-pt",      "-qu",        "-ro",   "-2c",   "-2cr",
    "-shs80l2", "-sh",   "-smo",      "-sme",       "-szlt", "-szco", "-tb4",
    "-tr",    "-ty1,2,2", "-tylt,1,a4", "-up2",     "-up4",  "-wmDRAFT", "-ape",
    "-enu",
};

// Sheets the document must print: its logical pages filled into sheets of
// PgsUp slots, and in duplex an empty back side after an odd count.
int ExpectedSheets(const std::string& doc) {
  int pages = Count(doc, "\nStartPage\n");
  int up = doc.find("/PgsUp 4 def") != std::string::npos   ? 4
           : doc.find("/PgsUp 2 def") != std::string::npos ? 2
                                                             : 1;
  int sheets = (pages + up - 1) / up;
  bool duplex = doc.find("\ntrue true DM\n") != std::string::npos ||
                doc.find("\nfalse true DM\n") != std::string::npos;
  if (duplex && sheets % 2) ++sheets;
  return sheets;
}

// The font code that man page mode refuses: any code not beginning with C
// given while man page mode is on.
bool RefusedInManMode(const std::vector<std::string>& args) {
  bool man = false;
  for (const auto& a : args) {
    if (a == "-mo1") man = true;
    if (a == "-mo2" || a == "-mo-") man = false;
    if (man && a.rfind("-fo", 0) == 0 && a.size() > 3 && a[3] != '-' &&
        !(a[3] >= '0' && a[3] <= '9') && a[3] != 'C' && a[3] != 'c')
      return true;
  }
  return false;
}

void CheckRun(const std::vector<std::string>& options, const std::string& fixture) {
  WorkDir dir;
  std::string input = ReadFileBytes(FixturePath(fixture));
  WriteFileBytes(dir.path + "/input", input);
  // PostScript-looking binary input is converted, never asked about.
  std::vector<std::string> args = {"-dfp"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("input");
  std::string what;
  for (const auto& a : args) what += a + " ";
  what += "(" + fixture + ")";

  RunResult r = RunZebo(args, RunOptions().Cwd(dir.path));
  if (RefusedInManMode(options)) {
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_NE(r.err.find("Only font Courier[Bold] is supported in man page mode"),
              std::string::npos)
        << what;
    EXPECT_EQ(r.out, "") << what;
    return;
  }
  ASSERT_EQ(r.status, 0) << what << "\n" << r.err;
  DscDocument dsc = ParseDsc(r.out);
  EXPECT_EQ(DscFaults(dsc), "") << what;
  GsResult gs = RunGs(r.out);
  EXPECT_TRUE(gs.ok) << what << "\n" << gs.output.substr(0, 2000);
  EXPECT_EQ(gs.pages, ExpectedSheets(r.out)) << what;
  EXPECT_EQ(gs.pages, static_cast<int>(dsc.pages.size())) << what << ": one page section a sheet";
}

// The forms of every option in the table, in table order.
const std::vector<std::string>& AllForms() {
  static const std::vector<std::string> forms = [] {
    std::vector<std::string> all;
    for (const OptionRow& row : OptionTable) {
      std::string code = row.code;
      if (std::find(std::begin(OwnTests), std::end(OwnTests), code) != std::end(OwnTests)) continue;
      bool listed = false;
      for (const char* form : UserForms)
        if (code.compare(0, 2, form + 1, 2) == 0) {
          all.push_back(form);
          listed = true;
        }
      if (!listed) all.push_back("-" + code);
      all.push_back("-" + code + "-");
    }
    return all;
  }();
  return forms;
}

class EveryOptionForm : public ::testing::TestWithParam<std::string> {};

// Each form on three fixtures chosen by its position, so all fixtures are
// covered without running every form on every one.
TEST_P(EveryOptionForm, RunsInGhostscript) {
  const std::string& form = GetParam();
  const std::vector<std::string>& forms = AllForms();
  size_t index = static_cast<size_t>(std::find(forms.begin(), forms.end(), form) - forms.begin());
  for (size_t k = 0; k < 3; ++k) {
    const char* fixture = Fixtures[(index * 3 + k) % (sizeof Fixtures / sizeof *Fixtures)];
    CheckRun({form}, fixture);
  }
}

std::string FormName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name;
  for (char c : info.param) name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryOptionForm, ::testing::ValuesIn(AllForms()), FormName);

class RandomCombination : public ::testing::TestWithParam<int> {};

// Four to seven option forms drawn with a fixed seed, on every fixture.
TEST_P(RandomCombination, RunsInGhostscriptOnEveryFixture) {
  std::mt19937 rng(1000 + GetParam());
  const std::vector<std::string>& forms = AllForms();
  std::uniform_int_distribution<size_t> pick(0, forms.size() - 1);
  std::uniform_int_distribution<int> howmany(4, 7);
  std::vector<std::string> options;
  for (int n = howmany(rng); n > 0; --n) options.push_back(forms[pick(rng)]);
  for (const char* fixture : Fixtures) CheckRun(options, fixture);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCombination, ::testing::Range(0, 16));

}  // namespace

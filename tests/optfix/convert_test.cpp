// Line conversion, the SMART-mode line test and the default output name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "optfix.h"

namespace {

// C strings end at the first NUL, so a case with bytes after a NUL can't stand in such a table;
// KeepsBytesAfterNul builds its strings by length instead.
struct LineCase {
  const char* in;
  const char* out;
};

// The array arrives as a pointer, so its length has to come with it. EXPECT_EQ lets the loop go on
// after a mismatch, and the input in the message tells which case failed.
void ExpectLines(const LineCase* cases, std::size_t n, bool dumb) {
  for (std::size_t k = 0; k < n; ++k)
    EXPECT_EQ(ConvertLine(cases[k].in, dumb), cases[k].out) << "input: " << cases[k].in;
}

// What counts is the text before the first blank: it has to end in zebo or zebod, in upper or
// lower case. So "C:\\TOOLS\\ZEBO" and "myzebo" pass, while "zebox", "ZEBO.EXE" and "call" don't,
// and a leading blank makes that first word empty.
TEST(OptfixSmartMode, ConvertsOnlyLinesThatCallZebo) {
  const LineCase cases[] = {
      {"zebo -c -i -t4 notes.txt\n", "zebo -tr -in -tb4 notes.txt\n"},
      {"call zebo -c -i -t4 notes.txt\n", "call zebo -c -i -t4 notes.txt\n"},
      {" zebo -c notes.txt\n", " zebo -c notes.txt\n"},
      {"C:\\TOOLS\\ZEBO -c x\n", "C:\\TOOLS\\ZEBO -tr x\n"},
      {"ZEBO.EXE -c x\n", "ZEBO.EXE -c x\n"},
      {"zebod -g x\n", "zebod -ga x\n"},
      {"ZeBoD -g x\n", "ZeBoD -ga x\n"},
      {"myzebo -q x\n", "myzebo -qu x\n"},
      {"ebo -c x\n", "ebo -c x\n"},
      {"zebox -c x\n", "zebox -c x\n"},
      // Without any blank the first word is never found.
      {"-c\n", "-c\n"},
      {"zebo\t-c\n", "zebo\t-c\n"},
      {"zebo -c x\r\n", "zebo -tr x\r\n"},
      {"zebo -c", "zebo -tr"},
      {"", ""},
  };
  ExpectLines(cases, sizeof cases / sizeof cases[0], false);
}

// An old argument matches as a prefix and what follows it is kept: "-ln" begins with "-l", which
// becomes "-ls", and the "n" stays, giving "-lsn". A second conversion of converted text can
// therefore change it again. "-mM" is not "-mm", so "-m" matches and leaves "-mfM".
TEST(OptfixDumbMode, ConvertsEveryLine) {
  const LineCase cases[] = {
      {"-c\n", "-tr\n"},
      {"call zebo -c x\n", "call zebo -tr x\n"},
      {" -c -i\n", " -tr -in\n"},
      {"-dr -Dr\n", "-wmDRAFT -wmDRAFT\n"},
      {"-mm -m -MM -M\n", "-mo1 -mf -mo1 -mf\n"},
      // Matching is case-sensitive and only the old characters are replaced.
      {"-mM\n", "-mfM\n"},
      {"-dB -dx\n", "-dB -dx\n"},
      {"-if -t4 -fCB\n", "-inf -tb4 -foCB\n"},
      // New-style arguments are changed again when an old one is their prefix.
      {"-ln -ls\n", "-lsn -lss\n"},
      // Argument starts: line start, after a blank, after a double quote.
      {"file-name a-c x-q\n", "file-name a-c x-q\n"},
      {"\"-gHello world\" -g\n", "\"-gaHello world\" -ga\n"},
      {"x\"-c\"-c\n", "x\"-tr\"-tr\n"},
      {"\t-c\n", "\t-c\n"},
      {"- -- --c -w -j\n", "- -- --c -w -j\n"},
      {"-2 -? -#\n", "-2c -he -ln\n"},
  };
  ExpectLines(cases, sizeof cases / sizeof cases[0], true);
}

TEST(OptfixDumbMode, KeepsBytesAfterNul) {
  // The lengths are given because a plain C string would stop at the NUL: 7 bytes go in, and 9
  // come out as both "-c" grow by one.
  std::string in("-c\0 -c\n", 7);
  EXPECT_EQ(ConvertLine(in, true), std::string("-tr\0 -tr\n", 9));
}

// Every translation, in the order of the table, applied to an argument with a
// value after it.
TEST(OptfixTranTable, HoldsTheTranslationsInOrder) {
  // The order matters where one old argument begins another: "-mm" stands before "-m", so that a
  // scan from the top meets the longer one first.
  const LineCase expected[] = {
      {"-l", "-ls"},   {"-L", "-ls"},      {"-?", "-he"},      {"-#", "-ln"},  {"-a", "-ap"},
      {"-A", "-ap"},   {"-b", "-nb"},      {"-B", "-nb"},      {"-c", "-tr"},  {"-C", "-tr"},
      {"-d1", "-dt1"}, {"-D1", "-dt1"},    {"-d2", "-dt2"},    {"-D2", "-dt2"}, {"-d3", "-dt3"},
      {"-D3", "-dt3"}, {"-db", "-eh"},     {"-Db", "-eh"},     {"-df", "-df"}, {"-Df", "-df"},
      {"-di", "-id"},  {"-Di", "-id"},     {"-dl", "-dl"},     {"-Dl", "-dl"}, {"-dp", "-dp"},
      {"-Dp", "-dp"},  {"-dr", "-wmDRAFT"}, {"-Dr", "-wmDRAFT"}, {"-dt", "-pt"}, {"-Dt", "-pt"},
      {"-e", "-ma"},   {"-E", "-ma"},      {"-f", "-fo"},      {"-F", "-fo"},  {"-g", "-ga"},
      {"-G", "-ga"},   {"-h", "-ty"},      {"-H", "-ty"},      {"-i", "-in"},  {"-I", "-in"},
      {"-k", "-wm"},   {"-K", "-wm"},      {"-mm", "-mo1"},    {"-MM", "-mo1"}, {"-m", "-mf"},
      {"-M", "-mf"},   {"-n", "-lp"},      {"-N", "-lp"},      {"-o", "-of"},  {"-O", "-of"},
      {"-p", "-pp"},   {"-P", "-pp"},      {"-q", "-qu"},      {"-Q", "-qu"},  {"-r", "-ro"},
      {"-R", "-ro"},   {"-2", "-2c"},      {"-s", "-sz"},      {"-S", "-sz"},  {"-t", "-tb"},
      {"-T", "-tb"},   {"-u", "-ll"},      {"-U", "-ll"},      {"-v", "-pr"},  {"-V", "-pr"},
      {"-x", "-cd"},   {"-X", "-cd"},      {"-y", "-lf"},      {"-Y", "-lf"},  {"-z", "-sm"},
      {"-Z", "-sm"},
  };
  static_assert(sizeof expected / sizeof expected[0] == kTranCount, "71 translations");
  for (std::size_t k = 0; k < kTranCount; ++k) {
    EXPECT_STREQ(TranTable[k].OldArg, expected[k].in) << "entry " << k + 1;
    EXPECT_STREQ(TranTable[k].NewArg, expected[k].out) << "entry " << k + 1;
    // The "7" stands for a value joined to the argument: "-c7" has to become "-tr7". The line
    // starts with zebo, so smart mode converts it.
    std::string line = std::string("zebo ") + expected[k].in + "7 x\n";
    EXPECT_EQ(ConvertLine(line, false), std::string("zebo ") + expected[k].out + "7 x\n");
  }
  // One entry follows the counted ones, with an empty OldArg as end mark.
  EXPECT_EQ(TranTable[kTranCount].OldArg[0], '\0');
}

TEST(OptfixConvertArgs, LineGrowsPast1024BytesWhole) {
  std::string in = "zebo", out = "zebo";
  // The line is past 1024 bytes before conversion (4 + 400 * 4 + 11 = 1615) and grows to 4 + 400 *
  // 9 + 11 = 3615.
  for (int k = 0; k < 400; ++k) {
    in += " -dr";
    out += " -wmDRAFT";
  }
  in += " notes.txt\n";
  out += " notes.txt\n";
  ASSERT_GT(out.size(), 3000u);
  EXPECT_EQ(ConvertLine(in, false), out);
}

TEST(OptfixDefaultOutputName, ReplacesOrAddsTheExtension) {
  // Just a dot in the last part of the path starts an extension, so "dir.d/notes" gets one added.
  // "notes.new" maps to itself, the case in which optfix would write over its own input.
  const LineCase cases[] = {
      {"notes.bat", "notes.new"},
      {"notes", "notes.new"},
      {"notes.", "notes.new"},
      {"a.b.cfg", "a.b.new"},
      {"dir.d/notes", "dir.d/notes.new"},
      {"dir.d/notes.txt", "dir.d/notes.new"},
      {"./notes", "./notes.new"},
      {"/tmp/x.y/z.adm", "/tmp/x.y/z.new"},
      {"notes.new", "notes.new"},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultOutputName(c.in), c.out) << c.in;
}

TEST(OptfixStrlwr, LowersOnlyAToZ) {
  // The characters @ [ ` { are the ASCII neighbours of A to Z and a to z, so a range off by one
  // would change them. The text is a writable array because the change is made in place.
  char text[] = "C:\\TOOLS\\ZEBO.EXE @[`{ \xC4\x8E Az";
  // Both sides are pointers here: the function has to return its own argument.
  EXPECT_EQ(strlwr(text), text);
  EXPECT_STREQ(text, "c:\\tools\\zebo.exe @[`{ \xC4\x8E az");
}

}  // namespace

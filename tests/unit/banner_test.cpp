// Banners: the banner text of a file, its line or Gaudy call on each page,
// the date of standard input, and the "##id" marker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "sandbox.h"

namespace {

// 7 March 1995, 09:05:03.
void March7() {
  // This writes straight into the record of the current file, so a test needs no file on disk. It
  // goes after the Sandbox is built, whose constructor puts the program back in its start state.
  FoundFile& f = Job.FndFile;
  f.fyear = 1995;
  f.fmonth = 3;
  f.fday = 7;
  f.fhour = 9;
  f.fmins = 5;
  f.fsecs = 3;
}

// An environment variable set for one test and put back afterwards.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    // The value is copied before setenv, which may free or overwrite the text that getenv pointed
    // to.
    if (had_) old_ = old;
    setenv(name, value, 1);
    // The C library keeps its own copy of the time zone, so a changed TZ is put in force here and
    // again when the old value returns.
    tzset();
  }
  // A variable that was unset is removed again and not left empty. Nested objects for one name
  // unwind in reverse order, so the outer value comes back first and the original last.
  ~EnvVar() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
    tzset();
  }

 private:
  // The pointer is kept, not the text, so the name must outlive the object; the tests pass string
  // literals.
  const char* name_;
  bool had_;
  std::string old_;
};

TEST(MakeBanner, DateFormats) {
  // Format 1 puts the year first in full, 2 the month and 3 the day, both with a year of two
  // digits: 2005 gives 05 and 2000 gives 00, zeros kept.
  struct {
    uint8_t format;
    uint16_t year;
    const char* date;
  } cases[] = {
      {1, 1995, "1995/03/07"},
      {2, 1995, "03/07/95"},
      {3, 1995, "07/03/95"},
      {2, 2005, "03/07/05"},
      {3, 2000, "07/03/00"},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    March7();
    Job.FndFile.fyear = c.year;
    Cfg.DateFormat = c.format;
    MakeBanner();
    EXPECT_STREQ(Job.FileDateString, c.date) << int(c.format) << " " << c.year;
    EXPECT_STREQ(Job.FileTimeString, "09:05:03");
  }
}

TEST(MakeBanner, UnknownFormatKeepsThePreviousDate) {
  Sandbox sb;
  March7();
  Cfg.DateFormat = 2;
  MakeBanner();
  // The day moves to 8 so that a rebuilt date would show; the expected 03/07/95 can only come from
  // the first call.
  Job.FndFile.fday = 8;
  Cfg.DateFormat = 4;
  MakeBanner();
  EXPECT_STREQ(Job.FileDateString, "03/07/95");
  EXPECT_NE(Job.Banner.find("03/07/95"), std::string::npos);
}

TEST(MakeBanner, ThreeForms) {
  // Each banner stops where the page number goes: after "Page: " in a line, after an open
  // parenthesis in a Gaudy call. A replacement name drops the date and time from the line but not
  // from the Gaudy operands.
  struct {
    const char* name;
    bool gaudy;
    const char* comment;
    const char* alt;  // replacement file name, escaped as the option leaves it
    std::string banner;
  } cases[] = {
      {"normal", false, "", nullptr,
       "report.txt               1995/03/07   09:05:03   Page: "},
      {"replacement_name", false, "", "Weekly \\(draft\\)", "Weekly \\(draft\\)       Page: "},
      {"gaudy", true, "Q1 figures", nullptr,
       "(Q1 figures)(report.txt)[(1995/03/07)(09:05:03)]("},
      {"gaudy_replacement_name", true, "Q1", "Weekly", "(Q1)(Weekly)[(1995/03/07)(09:05:03)]("},
      {"gaudy_without_comment", true, "", nullptr, "()(report.txt)[(1995/03/07)(09:05:03)]("},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    March7();
    Job.FNamePS = "report.txt";
    // GetReady is not run here, so the values MakeBanner works from are set directly in Job and
    // Lay.
    Job.bGaudyMode = c.gaudy;  // the banner in force
    Lay.FileComment = c.comment;
    if (c.alt) {
      Cfg.bFNSpecified = 1;
      Lay.AltFileName = c.alt;
    }
    MakeBanner();
    EXPECT_EQ(Job.Banner, c.banner) << c.name;
  }
}

TEST(InsertBanner, NormalBannerIsABoldLineAtTheBannerBaseline) {
  for (Flag man : {0, 1}) {
    Sandbox sb;
    Cfg.bManMode = man;
    GetReady();
    March7();
    Job.FNamePS = "report.txt";
    MakeBanner();
    Job.PageNo_PS = 12;
    // An arbitrary position away from the banner's 15920, so that a banner which moved the text
    // position would be noticed.
    Job.YLine = 4321;
    InsertBanner();
    InsertBanner();  // the page number is not left on the banner text
    std::string line = std::string("2 F\n15920 (report.txt               1995/03/07   09:05:03   "
                                   "Page: 12)") + (man ? "W" : "B") + "\n";
    EXPECT_EQ(sb.Page(), line + line);
    EXPECT_EQ(Job.YLine, 4321) << "the text goes on where it was";
    EXPECT_EQ(Job.Banner, "report.txt               1995/03/07   09:05:03   Page: ");
  }
}

TEST(InsertBanner, GaudyCallCompletesTheOperands) {
  Sandbox sb;
  Cfg.bGaudyMode = 1;
  Cfg.FileComment = "Q1";
  GetReady();
  March7();
  Job.FNamePS = "report.txt";
  // InsertBanner copies this word into the call as its swap operand, between the page number and
  // the height.
  strcpy(Job.SwapText, "false");
  MakeBanner();
  Job.PageNo_PS = 3;
  InsertBanner();
  // No font switch: Gaudy sets its own fonts.
  EXPECT_EQ(sb.Page(), "(Q1)(report.txt)[(1995/03/07)(09:05:03)](3) false 16120 Gaudy\n");
}

TEST(InsertBanner, SwappedLandscapePageMovesTheBanner) {
  // Top margin 300 and bottom margin 900: a swapped landscape page has its
  // text block, and so its banner, 600 lower.
  struct {
    bool gaudy, landscape, swapped;
    std::string start;  // of what InsertBanner writes
  } cases[] = {
      {false, true, false, "2 F\n11340 ("},
      {false, true, true, "2 F\n10740 ("},
      {true, true, false, "(c)(f)[(1995/03/07)(09:05:03)](2) false 11540 Gaudy\n"},
      {true, true, true, "(c)(f)[(1995/03/07)(09:05:03)](2) true 10940 Gaudy\n"},
      {false, false, true, "2 F\n16340 ("},  // portrait: left and right swap, not the height
  };
  for (const auto& c : cases) {
    Sandbox sb;
    Cfg.bGaudyMode = c.gaudy;
    Cfg.bLandscape = c.landscape;
    // The margins are set before GetReady, which works out the page geometry. With the same
    // margins, the Gaudy height is 200 above the line's baseline: 11540 against 11340, and 10940
    // against 10740 when swapped.
    Cfg.NewTop = 300;
    Cfg.NewBot = 900;
    Cfg.FileComment = "c";
    GetReady();
    March7();
    Job.FNamePS = "f";
    MakeBanner();
    Job.PageNo_PS = 2;
    Job.bSwapThisPage = c.swapped;
    strcpy(Job.SwapText, c.swapped ? "true" : "false");
    InsertBanner();
    EXPECT_EQ(sb.Page().substr(0, c.start.size()), c.start)
        << c.gaudy << c.landscape << c.swapped;
  }
}

TEST(GetCurrentDate, TakesTheRunStartInLocalTime) {
  EnvVar tz("TZ", "UTC");
  Sandbox sb;
  Out.Elapsedtime = 795002096;  // 1995-03-12 09:54:56 UTC
  GetCurrentDate();
  MakeBanner();
  EXPECT_STREQ(Job.FileDateString, "1995/03/12");
  EXPECT_STREQ(Job.FileTimeString, "09:54:56");
  {
    // In a POSIX TZ value the sign counts westward, so EET-2 is two hours ahead of UTC and
    // 09:54:56 becomes 11:54:56.
    EnvVar east("TZ", "EET-2");
    // The date fields hold local time already converted, so they must be taken again before
    // MakeBanner formats them.
    GetCurrentDate();
    MakeBanner();
    EXPECT_STREQ(Job.FileTimeString, "11:54:56");
  }
}

TEST(CopyID, ReplacesTheFirstMarker) {
  // The marker is found even after a stray "#": in "###id#" it starts at the second character.
  // Escaping touches only the inserted name, putting a backslash before parentheses and
  // backslashes. Byte 129 is written as octal 201; without UTF-8 input the two bytes C3 BC stay
  // separate, as 303 and 274.
  struct {
    const char* text;
    IdForm form;
    const char* id;
    const char* result;
    bool utf8 = false;
  } cases[] = {
      {"Listing for ##id", kIdEscaped, "tester@testhost", "Listing for tester@testhost"},
      {"##id, then ##id", kIdEscaped, "tester@testhost", "tester@testhost, then ##id"},
      {"no marker here", kIdEscaped, "tester@testhost", "no marker here"},
      {"#id ##i d", kIdEscaped, "tester@testhost", "#id ##i d"},
      {"###id#", kIdShown, "u@h", "#u@h#"},
      {"\\(##id\\)", kIdEscaped, "o(x)\\y@h", "\\(o\\(x\\)\\\\y@h\\)"},
      {"(##id)", kIdShown, "o(x)\\y@h", "(o(x)\\y@h)"},
      {"[##id]", kIdEscaped, "u@h ", "[u@h ]"},  // a blank inside the text stays
      // UTF-8 names: decoded to the document's set (the PC font's ü is
      // 129) for the texts shown, kept as they are for the raw ones.
      {"by ##id", kIdRaw, "j\xC3\xBCrgen@h", "by j\xC3\xBCrgen@h", true},
      {"by ##id", kIdShown, "j\xC3\xBCrgen@h", "by j\x81rgen@h", true},
      {"by ##id", kIdEscaped, "j\xC3\xBCrgen@h", "by j\\201rgen@h", true},
      {"by ##id", kIdEscaped, "j\xC3\xBCrgen@h", "by j\\303\\274rgen@h", false},
  };
  for (const auto& c : cases) {
    Sandbox sb;
    Lay.IDString = c.id;
    Cfg.bUtf8Input = c.utf8;
    Lay.bUtf8Texts = c.utf8;
    if (c.utf8) Utf8Prepare();
    // CopyID changes its argument in place, so each case works on a copy.
    std::string text = c.text;
    CopyID(text, c.form);
    EXPECT_EQ(text, c.result) << c.text << " " << c.form;
  }
}

TEST(CopyID, GetReadyFillsCommentNameAndWatermark) {
  // GetReady joins USER and HOSTNAME with an at sign to form the name, so both are set before it
  // runs.
  EnvVar user("USER", "o(x)");
  EnvVar host("HOSTNAME", "lab");
  Sandbox sb;
  Cfg.FileComment = "for ##id";
  Cfg.bFNSpecified = 1;
  Cfg.AltFileName = "##id's list";
  Cfg.bBackText = 1;
  Cfg.BackText = "Draft ##id";
  GetReady();
  EXPECT_EQ(Lay.IDString, "o(x)@lab");
  EXPECT_EQ(Lay.FileComment, "for o\\(x\\)@lab");
  EXPECT_EQ(Lay.AltFileName, "o\\(x\\)@lab's list");
  EXPECT_EQ(Lay.BackText, "Draft o(x)@lab") << "escaped later, with the whole watermark";
}

}  // namespace

// The console screens of whole runs: the help screen and the font list with
// their pager at a pseudo-terminal, the settings summary, the propeller, and
// code page 437 shown as UTF-8 on a UTF-8 terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "ghostscript.h"
#include "platform.h"
#include "run.h"
#include "texts.h"

namespace {

struct PtyOptions {
  unsigned short rows = 25, cols = 0;  // cols 0: the width stays unknown
  std::string locale = "C";
  std::vector<char> keys;       // one key per pager prompt, in order
  bool controlling = true;      // the terminal is the program's controlling terminal
  bool hang_up_at_prompt = false;  // close the terminal at the first prompt instead of a key
  std::string out_file, err_file;  // standard output / error to these files instead

  PtyOptions& Rows(unsigned short n) { rows = n; return *this; }
  PtyOptions& Cols(unsigned short n) { cols = n; return *this; }
  PtyOptions& Locale(std::string name) { locale = std::move(name); return *this; }
  PtyOptions& Keys(std::vector<char> k) { keys = std::move(k); return *this; }
  PtyOptions& Controlling(bool on) { controlling = on; return *this; }
  PtyOptions& HangUpAtPrompt(bool on = true) { hang_up_at_prompt = on; return *this; }
};

struct PtyResult {
  int status = -1;
  std::string screen;  // everything the terminal received, line ends as "\n"
  int prompts = 0;
  bool timed_out = false;
  bool cooked_at_end = false;  // echo and line editing on once the program has ended
};

const char Prompt[] = "--More-- (q = Quit)";

int Count(const std::string& s, const std::string& what) {
  int n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

// Runs zebo with standard input, output and error on a pseudo-terminal of
// the given size, answering each pager prompt with the next key.
PtyResult RunOnPty(const std::vector<std::string>& args, const PtyOptions& o, const std::string& cwd) {
  PtyResult r;
  int master, slave;
  struct winsize ws = {o.rows, o.cols, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return r;
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "USER=tester", "HOSTNAME=testhost",
                                  "TZ=UTC", "SOURCE_DATE_EPOCH=795002096", "LC_ALL=" + o.locale,
                                  "CUPS_SERVER=/nonexistent/cups.sock"};
  pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (o.controlling) ioctl(slave, TIOCSCTTY, 0);
    if (chdir(cwd.c_str()) != 0) _exit(126);
    dup2(slave, 0);
    dup2(o.out_file.empty() ? slave : open(o.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(o.err_file.empty() ? slave : open(o.err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    if (slave > 2) close(slave);
    close(master);
    std::vector<char*> argv = {const_cast<char*>(ZEBO_BIN)}, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(ZEBO_BIN, argv.data(), envp.data());
    _exit(127);
  }
  close(slave);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string raw;
  int answered = 0;
  bool open = true;
  while (open) {
    if (std::chrono::steady_clock::now() > deadline) {
      r.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    struct pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char buf[4096];
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;  // every copy of the terminal is closed
      raw.append(buf, static_cast<size_t>(n));
    }
    int prompts = Count(raw, Prompt);
    if (prompts > answered) {
      // Answer once the program reads keys: echo off on its terminal.
      struct termios t;
      if (tcgetattr(master, &t) != 0 || (t.c_lflag & ECHO)) continue;
      if (o.hang_up_at_prompt) {
        close(master);
        open = false;
        answered = prompts;
        break;
      }
      char key = static_cast<size_t>(answered) < o.keys.size() ? o.keys[answered] : 'q';
      if (write(master, &key, 1) != 1) break;
      ++answered;
    }
  }
  if (open) {
    // The program has let go of the terminal: it must be as it found it.
    struct termios t;
    r.cooked_at_end = tcgetattr(master, &t) == 0 && (t.c_lflag & ECHO) && (t.c_lflag & ICANON);
    close(master);
  }
  int wstatus = 0;
  if (!r.timed_out) {
    // The program must end by itself soon after its terminal is gone.
    for (int i = 0; i < 200 && waitpid(pid, &wstatus, WNOHANG) == 0; ++i) usleep(50000);
    if (waitpid(pid, &wstatus, WNOHANG) == 0) {
      r.timed_out = true;
      kill(pid, SIGKILL);
    }
  }
  if (r.timed_out) waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.screen = Replace(raw, "\r\n", "\n");
  r.prompts = answered;
  return r;
}

std::vector<std::string> HelpRows() {
  std::string help = ReadFileBytes(FixturePath("console/help.txt"));
  std::vector<std::string> rows;
  size_t start = 0, nl;
  while ((nl = help.find('\n', start)) != std::string::npos) {
    rows.push_back(help.substr(start, nl - start + 1));
    start = nl + 1;
  }
  return rows;  // the blank row and heading, then the 109 help lines
}

// Rows [from, to) of the help fixture joined.
std::string HelpPart(size_t from, size_t to) {
  std::vector<std::string> rows = HelpRows();
  std::string s;
  for (size_t i = from; i < to && i < rows.size(); ++i) s += rows[i];
  return s;
}

class ConsoleRun : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir(); }
  void TearDown() override { RemoveTree(dir_); }
  std::string dir_;
};

TEST_F(ConsoleRun, HelpToAFileIsTheHeadingAndTheHundredAndTwelveLines) {
  std::string help = ReadFileBytes(FixturePath("console/help.txt"));
  ASSERT_EQ(HelpRows().size(), 114u);
  RunResult r = RunZebo({"-he"}, RunOptions().Cwd(dir_));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, help);
  EXPECT_EQ(r.err, "") << "no prompt and no hint";
  // Without any argument at a terminal the help comes too.
  RunResult bare = RunZebo({}, RunOptions().StdinTerminal().Cwd(dir_));
  EXPECT_EQ(bare.status, 1);
  EXPECT_EQ(bare.out, help);
  // The minus form is the value form.
  RunResult minus = RunZebo({"-he-", "-ls"}, RunOptions().Cwd(dir_));
  EXPECT_EQ(minus.status, 1);
  EXPECT_EQ(minus.out, help);
}

TEST_F(ConsoleRun, FontListToAFile) {
  std::string want = "\nFontCode\tFont\n--------\t----\n\n";
  for (const FontEntry& f : FontList) want += std::string(f.FontIndex) + "\t\t" + f.FontName + "\n";
  // The minus form is the value form.
  for (const char* form : {"-ls", "-ls-"}) {
    RunResult r = RunZebo({form, "-he"}, RunOptions().Cwd(dir_));
    EXPECT_EQ(r.status, 1) << form;
    EXPECT_EQ(r.out, want) << form;
    EXPECT_EQ(r.err, "") << form;
  }
}

// At a terminal of 10 rows the heading takes two rows, the first page holds
// 8 help lines and every later page 9, each followed by the prompt.
TEST_F(ConsoleRun, HelpPagerAtATerminal) {
  const std::string blank = std::string(Prompt) + "\r                   \r";
  struct Case {
    std::vector<char> keys;
    int prompts;
    std::string screen;
  };
  const Case cases[] = {
      {{'q'}, 1, HelpPart(0, 10) + blank},
      {{'Q'}, 1, HelpPart(0, 10) + blank},
      {{' ', 'x', 'q'}, 3, HelpPart(0, 10) + blank + HelpPart(10, 19) + blank + HelpPart(19, 28) + blank},
  };
  for (const Case& c : cases) {
    PtyResult r = RunOnPty({"-he"}, PtyOptions().Rows(10).Keys(c.keys), dir_);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.prompts, c.prompts);
    EXPECT_EQ(r.screen, c.screen) << "keys " << std::string(c.keys.begin(), c.keys.end());
    EXPECT_TRUE(r.cooked_at_end) << "echo is back on after each key";
  }
  // Any other key goes on to the end: 112 lines, 8 + 9 * 11 + 5, a prompt after each full screen.
  PtyResult all = RunOnPty({}, PtyOptions().Rows(10).Keys(std::vector<char>(20, '\r')), dir_);
  EXPECT_EQ(all.status, 1);
  EXPECT_EQ(all.prompts, 12);
  EXPECT_EQ(Replace(all.screen, blank, ""), HelpPart(0, 114));
}

TEST_F(ConsoleRun, FontListPagerRepeatsTheHeadingOnEveryPage) {
  // 12 rows: a page holds 8 fonts under the four heading rows.
  PtyResult r = RunOnPty({"-ls"}, PtyOptions().Rows(12).Keys({'n', 'q'}), dir_);
  EXPECT_FALSE(r.timed_out);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.prompts, 2);
  std::string heading = "\nFontCode\tFont\n--------\t----\n\n";
  std::string page1 = heading, page2 = heading;
  for (int i = 0; i < 8; ++i) page1 += std::string(FontList[i].FontIndex) + "\t\t" + FontList[i].FontName + "\n";
  for (int i = 8; i < 16; ++i) page2 += std::string(FontList[i].FontIndex) + "\t\t" + FontList[i].FontName + "\n";
  const std::string blank = std::string(Prompt) + "\r                   \r";
  EXPECT_EQ(r.screen, page1 + blank + page2 + blank);
}

TEST_F(ConsoleRun, PagerEndsWhenNoKeyCanComeAnyMore) {
  // The terminal is not the controlling one, so the key is read from
  // standard input, which ends when the terminal is closed.
  PtyResult r = RunOnPty({"-he"}, PtyOptions().Rows(10).Controlling(false).HangUpAtPrompt(), dir_);
  EXPECT_FALSE(r.timed_out) << "the pager must not wait or loop at the end of its input";
  EXPECT_EQ(r.status, 1);
}

bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t more = c < 0x80 ? 0 : c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 9;
    if (more == 9 || i + more >= s.size()) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

std::string Times(int n, const std::string& s) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

const std::string Utf8Bottom =
    Times(32, "\u2550") + "\u2569" + Times(33, "\u2550") + "\u2561POSIX  Mode\u255E\u2550";

const std::string Utf8Top = [] {
  std::string s;
  for (int i = 0; i < 32; ++i) s += "\u2550";
  s += "\u2566";
  for (int i = 0; i < 47; ++i) s += "\u2550";
  return s;
}();

// Total quiet at a terminal: the terminal gets nothing, and the error goes
// to standard error, where a script that keeps it (2>err) finds it.
TEST_F(ConsoleRun, TotalQuietErrorsGoToStandardError) {
  PtyOptions o;
  o.err_file = dir_ + "/err";
  PtyResult r = RunOnPty({"-qut", "-ofout.ps", "typo.txt"}, o, dir_);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.screen, "");
  EXPECT_EQ(ReadFileBytes(dir_ + "/err"), "ZEBO V8.10:No file matching \"typo.txt\"\n");
}

TEST_F(ConsoleRun, SummaryOnAUtf8TerminalShowsTheSameGlyphs) {
  WriteFileBytes(dir_ + "/caf\xC3\xA9.txt", "hello\n");
  PtyResult r = RunOnPty({"-ofout.ps", "caf\xC3\xA9.txt"}, PtyOptions().Locale("C.UTF-8"), dir_);
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string& s = r.screen;
  EXPECT_NE(s.find("\u2554\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2557\n"), std::string::npos) << s;
  EXPECT_NE(s.find("\u2551V8.10   \u2551\n"), std::string::npos);
  EXPECT_NE(s.find("\u2666"), std::string::npos) << "the diamond";
  EXPECT_NE(s.find(Utf8Top + " Page Size/Orientation/Mode.\t\u2551\u25BA a4, Portrait.\n"), std::string::npos);
  EXPECT_NE(s.find(" Output PostScript filename.\t\u2551\u25BA out.ps\n" + Utf8Bottom), std::string::npos);
  EXPECT_NE(s.find("Input filename \u2550\u25BA caf\xC3\xA9.txt "), std::string::npos)
      << "the arrow translated, the UTF-8 file name as it is";
  EXPECT_NE(s.find("\n" + Times(80, "\u2500")), std::string::npos) << "the single line after the file";
  EXPECT_TRUE(ValidUtf8(s)) << "no code page 437 byte reaches the terminal untranslated";
}

// Console text in the locale's character set, to a pipe and to a terminal:
// UTF-8 in a UTF-8 locale, ASCII in any other, never a byte outside the set.
// Code page 437 text and the UTF-8 names of the host are told apart.
TEST_F(ConsoleRun, ConsoleBytesFollowTheLocale) {
  WriteFileBytes(dir_ + "/caf\xC3\xA9.txt", "hello\n");
  // A name that is not UTF-8 (Latin-1 here) shows the code page 437 glyphs
  // of its bytes: the Greek Theta, or its look-alike O.
  WriteFileBytes(dir_ + "/lat\xE9.txt", "hello\n");
  struct Case {
    const char* locale;
    std::string arrow, name, latin1, pattern, bar, e_acute;
  };
  const Case cases[] = {
      {"C.UTF-8", "\u2550\u25BA", "caf\xC3\xA9.txt", "lat\u0398.txt", "\xC3\xB1*", "\u2551\u25BA",
       "\xC3\xA9"},
      {"C", "=>", "caf?.txt", "latO.txt", "?*", "|>", "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    auto Piped = [&](const std::string& args) {
      std::string script = "set -o pipefail; \"$0\" " + args + " 2>&1 >doc.ps | cat";
      return RunProgram("/bin/bash", {"-c", script, ZEBO_BIN},
                        RunOptions().Env({std::string("LC_ALL=") + c.locale}).Cwd(dir_));
    };
    RunResult files = Piped("caf\xC3\xA9.txt lat\xE9.txt '\xC3\xB1*'");
    EXPECT_EQ(files.status, 1) << "the pattern that matches nothing fails the run";
    EXPECT_EQ(files.out, c.name + " - 1 pages\n" + c.latin1 + " - 1 pages\nZEBO V8.10:No file matching \"" +
                             c.pattern + "\"\n\n")
        << "a log: the per-file line and the messages, no summary, no propeller";
    EXPECT_TRUE(RunGs(ReadFileBytes(dir_ + "/doc.ps")).ok);
    RunResult bad = Piped("'-x\xC3\xA9'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "ZEBO V8.10:Invalid argument " + c.arrow + " \"-x" + c.e_acute +
                           "\"\n\nZEBO V8.10:Enter \"zebo -he\" for help.\n");

    PtyResult t = RunOnPty({"-ofout.ps", "caf\xC3\xA9.txt"}, PtyOptions().Locale(c.locale), dir_);
    EXPECT_EQ(t.status, 0);
    EXPECT_NE(t.screen.find(" Page Size/Orientation/Mode.\t" + c.bar + " a4, Portrait.\n"), std::string::npos) << t.screen;
    EXPECT_NE(t.screen.find("Input filename " + c.arrow + " " + c.name + " "), std::string::npos);
    for (const std::string* text : {&files.out, &bad.out, &t.screen}) {
      if (c.locale == std::string("C"))
        EXPECT_EQ(std::count_if(text->begin(), text->end(), [](char ch) { return ch & 0x80; }), 0) << *text;
      else
        EXPECT_TRUE(ValidUtf8(*text)) << *text;
    }
  }
}

TEST_F(ConsoleRun, AWideTerminalWrapsTheBordersAt80Columns) {
  WriteFileBytes(dir_ + "/a.txt", "hello\n");
  PtyResult wide = RunOnPty({"-ofout.ps", "a.txt"}, PtyOptions().Cols(120).Locale("C.UTF-8"), dir_);
  EXPECT_NE(wide.screen.find(Utf8Top + "\n Page Size"), std::string::npos) << wide.screen;
  EXPECT_NE(wide.screen.find("\u255E\u2550\nInput filename"), std::string::npos);
  // An 80-column terminal wraps by itself: the bytes are left as they are.
  PtyResult exact = RunOnPty({"-ofout.ps", "a.txt"}, PtyOptions().Cols(80).Locale("C.UTF-8"), dir_);
  EXPECT_NE(exact.screen.find(Utf8Top + " Page Size"), std::string::npos) << exact.screen;
}

TEST_F(ConsoleRun, SettingsSummaryOfADefaultAndOfAFullRun) {
  WriteFileBytes(dir_ + "/a.txt", "hello\n");
  // The locale is C: the console's code page 437 shows as ASCII look-alikes.
  auto Ascii = [](std::string text) {
    for (char& ch : text) ch = Cp437Ascii(static_cast<unsigned char>(ch));
    return text;
  };
  const std::string B = "|>";
  std::string title = Flash;
  title = Ascii(title.replace(title.find("%-7s"), 4, "8.10   "));
  std::string top = std::string(32, '=') + "+" + std::string(47, '=');
  std::string bottom = std::string(32, '=') + "+" + std::string(33, '=') + "+POSIX  Mode+=";

  RunResult d = RunZebo({"a.txt"}, RunOptions().Cwd(dir_).MessagesTerminal());
  EXPECT_EQ(d.status, 0) << d.err;
  std::string head = title + top + " Page Size/Orientation/Mode.\t" + B + " a4, Portrait.\n" +
                     " Page Style.................\t" + B + " 1 Column, 1-Up.\n" +
                     " Page Order/Feed/Boxing.....\t" + B + " Normal, Continuous, Non-Boxed.\n" +
                     " Banner style...............\t" + B + " Normal text.\n" +
                     " Font details...............\t" + B + " IBMPCFont, 10.0 point.\n" +
                     " Line print mode >";
  EXPECT_EQ(d.err.substr(0, head.size()), head);
  std::string tail = " chars..\t" + B + " Wrapped.\n" + " Tabstops every.............\t" + B +
                     " 8 columns.\n" + " Output PostScript filename.\t" + B + " stdout\n" + bottom +
                     "Input filename => a.txt ";
  EXPECT_NE(d.err.find(tail, head.size()), std::string::npos) << d.err;
  EXPECT_TRUE(RunGs(d.out).ok);

  RunResult f = RunZebo({"-2cr", "-dpt", "-in", "-mf", "-bx", "-g1", "-fo10.5", "-tr", "-sh", "-cp2",
                         "-tb4", "-wmDRAFT", "-ln", "-ty1,2,2", "-mal36", "-lp50", "-apo", "-sme",
                         "-pr3-4,1", "a.txt"},
                        RunOptions().Cwd(dir_).MessagesTerminal());
  EXPECT_EQ(f.status, 0) << f.err;
  for (const std::string& line : {
           " Page Size/Orientation/Mode.\t" + B + " a4, Landscape, Duplex/Tumble.\n",
           " Page Style.................\t" + B + " 2 Column, 1-Up.\n",
           " Page Order/Feed/Boxing.....\t" + B + " Reverse, Manual\a, Boxed.\n",
           " Banner style...............\t" + B + " !!GAUDY!! on the first page only.\n",
           " Font details...............\t" + B + " IBMPCFont, 10.5 point.\n",
           " Number of copies...........\t" + B + " 2.\n",
           " Tabstops every.............\t" + B + " 4 columns.\n",
           " Background text............\t" + B + " \"DRAFT\"\n",
           " Lines will be numbered to..\t" + B + " 4 Digits.\n",
           " Paper Tray(s)..............\t" + B + " Start: ",
           " Paper Tray(s)..............\t" + B + "  Then: ",
           " Paper Margins..............\t" + B + " L = 36  R = ",
           " Number of lines per page...\t" + B + " 50.\n",
           " Print every other page mode\t" + B + " Odd Pages.\n",
           " Swap margins on............\t" + B + " Even pages.\n",
           " Print page ranges..........\t" + B + "     1 - 1    \tAND\n",
           " Print page ranges..........\t" + B + "     3 - 4    \t\n",
           " Output PostScript filename.\t" + B + " stdout\n" + bottom}) {
    EXPECT_NE(f.err.find(line), std::string::npos) << line << "\n" << f.err;
  }
  EXPECT_NE(f.err.find(" Truncated, with background shading.\n"), std::string::npos);
  EXPECT_NE(f.err.find(" after 2 page(s).\n"), std::string::npos);
  EXPECT_EQ(f.err.find(title), 0u);
}

TEST_F(ConsoleRun, QuietRunsShowNoSummary) {
  WriteFileBytes(dir_ + "/a.txt", "hello\n");
  RunResult q = RunZebo({"-qu", "a.txt"}, RunOptions().Cwd(dir_));
  EXPECT_EQ(q.status, 0);
  EXPECT_EQ(q.err.find("Page Size"), std::string::npos);
  EXPECT_NE(q.err.find("a.txt - 1 pages\n"), std::string::npos) << q.err;
  RunResult t = RunZebo({"-qut", "a.txt"}, RunOptions().Cwd(dir_));
  EXPECT_EQ(t.status, 0);
  EXPECT_EQ(t.err, "") << "total quiet: no propeller either";
}

TEST_F(ConsoleRun, PropellerTurnsInOrderWhileAFileIsConverted) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\n";
  WriteFileBytes(dir_ + "/long.txt", text);
  RunResult r = RunZebo({"long.txt"}, RunOptions().Cwd(dir_).MessagesTerminal());
  EXPECT_EQ(r.status, 0);
  std::string turns;
  for (size_t at = r.err.find('\b'); at != std::string::npos; at = r.err.find('\b', at + 1))
    turns += r.err[at - 1];
  ASSERT_GE(turns.size(), 8u) << r.err;
  const std::string cycle = "|/-\\";
  for (size_t i = 0; i < turns.size(); ++i) EXPECT_EQ(turns[i], cycle[i % 4]) << "turn " << i;
  EXPECT_TRUE(RunGs(r.out).ok);
  // A log gets neither the propeller nor the progress lines.
  RunResult log = RunZebo({"-in", "long.txt"}, RunOptions().Cwd(dir_));
  EXPECT_EQ(log.status, 0);
  EXPECT_EQ(log.err.find_first_of("\r\b"), std::string::npos) << log.err;
  EXPECT_EQ(log.err.find("Page Size"), std::string::npos);
  EXPECT_NE(log.err.find("long.txt - 5 pages\n"), std::string::npos) << log.err;
  EXPECT_TRUE(RunGs(log.out).ok);
}

// Display is buffered: the propeller and the messages do not cost a system
// call each; the progress line of each page is flushed.
TEST_F(ConsoleRun, ConsoleWritesAreBuffered) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  std::string text;
  for (int i = 0; i < 9000; ++i) text += "line " + std::to_string(i) + "\n";
  WriteFileBytes(dir_ + "/long.txt", text);
  std::string trace = dir_ + "/trace";
  RunResult r = RunProgram("/usr/bin/strace", {"-qq", "-e", "trace=write", "-o", trace, ZEBO_BIN, "long.txt"},
                           RunOptions().Cwd(dir_).MessagesTerminal());
  std::string calls = ReadFileBytes(trace);
  if (r.status != 0 || calls.empty()) GTEST_SKIP() << "strace cannot trace here: " << r.err.substr(0, 200);
  int pages = Count(r.err, "\rProcessing Page");
  int turns = Count(r.err, "\b");
  int writes = Count(calls, "write(2,");
  ASSERT_GT(pages, 10);
  EXPECT_GT(turns, 500);
  EXPECT_LE(writes, pages + 20) << pages << " pages, " << turns << " propeller turns";
}

// A host text (here a pattern that matches nothing) shows as it is only
// when it is valid UTF-8; overlong forms, surrogates and code points beyond
// U+10FFFF are bytes of code page 437 like any console text, shown as their
// glyphs.
TEST(ConsoleHostText, OnlyValidUtf8PassesAsItIs) {
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {
      {"x\xC3\xA9", "x\xC3\xA9"},                    // U+00E9
      {"x\xE0\xA0\x80", "x\xE0\xA0\x80"},              // U+0800, the first of three bytes
      {"x\xED\x9F\xBF", "x\xED\x9F\xBF"},              // U+D7FF, below the surrogates
      {"x\xF0\x90\x80\x80", "x\xF0\x90\x80\x80"},        // U+10000, the first of four bytes
      {"x\xF4\x8F\xBF\xBF", "x\xF4\x8F\xBF\xBF"},        // U+10FFFF, the last
      {"x\xE0\x80\xAF", "x\u03B1\u00C7\u00BB"},          // "/" in three bytes
      {"x\xF0\x80\x80\xAF", "x\u2261\u00C7\u00C7\u00BB"},  // "/" in four bytes
      {"x\xED\xA0\x80", "x\u03C6\u00E1\u00C7"},          // the surrogate U+D800
      {"x\xF4\x90\x80\x80", "x\u2320\u00C9\u00C7\u00C7"},  // U+110000
  };
  for (const Case& c : cases) {
    RunResult r = RunZebo({"-qut", c.name}, RunOptions().Env({"LC_ALL=C.UTF-8"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("ZEBO V8.10:No file matching \"") + c.shown + "\"\n") << c.name;
  }
}

}  // namespace

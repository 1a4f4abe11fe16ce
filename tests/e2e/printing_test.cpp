// Printing: the DOS printer names and "|command" hand the document to the
// print spooler. A private CUPS scheduler, with its own directories, socket
// and a queue whose backend keeps each job in a file, receives it; the
// system's spooler is never touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "ghostscript.h"
#include "run.h"

namespace {

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// A CUPS scheduler of the test's own. Why() says why it could not start.
// `prepare` adds to its directory before it starts (filters, .convs files).
class PrivateCups {
 public:
  explicit PrivateCups(const std::function<void(const std::string& dir)>& prepare = nullptr) {
    if (getuid() != 0) {
      why_ = "the scheduler runs as root with its user set to lp";
      return;
    }
    for (const char* tool : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/bin/lp", "/usr/bin/lpr", "/usr/bin/lpstat"})
      if (access(tool, X_OK) != 0) {
        why_ = std::string(tool) + " is not installed (scripts/check installs CUPS)";
        return;
      }
    if (!getpwnam("lp")) {
      why_ = "there is no user lp";
      return;
    }
    const std::string& d = dir_.path;
    chmod(d.c_str(), 0755);  // the scheduler's user reaches its files
    for (const char* sub : {"spool", "cache", "state", "tmp", "log", "jobs"}) mkdir((d + "/" + sub).c_str(), 0755);
    chmod((d + "/jobs").c_str(), 0777);
    WriteFileBytes(d + "/cupsd.conf", "Listen " + Socket() + "\nLogLevel debug\n"
                                      "<Location />\n  Allow all\n</Location>\n"
                                      "<Location /admin>\n  Allow all\n</Location>\n");
    WriteFileBytes(d + "/cups-files.conf",
                   "ServerRoot " + d + "\nRequestRoot " + d + "/spool\nCacheDir " + d + "/cache\nStateDir " + d +
                       "/state\nTempDir " + d + "/tmp\nAccessLog " + d + "/log/access_log\nErrorLog " + d +
                       "/log/error_log\nPageLog " + d + "/log/page_log\nUser lp\nGroup lp\nServerBin " + d + "/lib\n");
    if (system(("cp -a /usr/lib/cups '" + d + "/lib'").c_str()) != 0) {
      why_ = "cannot copy /usr/lib/cups";
      return;
    }
    // Without arguments a backend names its device; with them it keeps the
    // job (its sixth argument, or standard input) in a file of its number.
    const std::string backend = d + "/lib/backend/zebotest";
    WriteFileBytes(backend, "#!/bin/sh\n"
                            "if [ $# -eq 0 ]; then echo 'direct zebotest \"Unknown\" \"zebo test queue\"'; exit 0; fi\n"
                            "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"" + d + "/jobs/job-$1\"\n");
    chmod(backend.c_str(), 0755);
    if (prepare) prepare(d);
    pid_ = fork();
    if (pid_ == 0) {
      int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (d + "/cupsd.conf").c_str(), "-s",
            (d + "/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 100 && !FileExists(Socket()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!FileExists(Socket())) {
      why_ = "cupsd did not start: " + ReadFileBytes(d + "/log/error_log").substr(0, 400);
      return;
    }
    RunResult add = Admin("lpadmin -p q -E -v zebotest:/ && lpadmin -d q");
    if (add.status != 0) why_ = "lpadmin failed: " + add.err;
  }
  ~PrivateCups() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Why() const { return why_; }
  std::string Socket() const { return dir_.path + "/cups.sock"; }
  std::string Env() const { return "CUPS_SERVER=" + Socket(); }
  RunResult Admin(const std::string& command) const {
    return RunProgram("/bin/sh", {"-c", command}, RunOptions().Env({Env(), "PATH=/usr/sbin:/usr/bin:/bin"}));
  }
  // The document of job n once the queue has finished it; empty when it
  // does not come within ten seconds.
  std::string Job(int n) const {
    const std::string path = dir_.path + "/jobs/job-" + std::to_string(n);
    for (int i = 0; i < 200; ++i) {
      if (FileExists(path) && Admin("lpstat -o").out.empty()) return ReadFileBytes(path);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }
  std::string WholeLog() const { return ReadFileBytes(dir_.path + "/log/error_log"); }
  // The end of the scheduler's log, for a failure's message.
  std::string Log() const {
    std::string log = ReadFileBytes(dir_.path + "/log/error_log");
    return log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  }
  int Jobs() const {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path + "/jobs")) n += entry.is_regular_file();
    return n;
  }

 private:
  // In /tmp whatever TMPDIR is: the scheduler's user must reach it (a
  // private TMPDIR is mode 0700), and the socket's path must fit the 108
  // bytes of a socket address.
  WorkDir dir_{"/tmp"};
  pid_t pid_ = -1;
  std::string why_;
};

TEST(Printing, PrinterNamesAndCommandsReachTheQueue) {
  PrivateCups cups;
  if (!cups.Why().empty()) GTEST_SKIP() << "no private CUPS scheduler: " << cups.Why();
  WorkDir dir, lpr_only;
  WriteFileBytes(dir.path + "/a.txt", "to the printer\n\fsecond page\n");
  ASSERT_EQ(symlink("/usr/bin/lpr", (lpr_only.path + "/lpr").c_str()), 0);
  RunResult file = RunZebo({"a.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(file.status, 0) << file.err;

  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string path;
  } cases[] = {
      {"the default LPT2 goes to lp", {"-of-", "a.txt"}, "/usr/bin:/bin"},
      {"PRN in small letters, lpr when there is no lp", {"-of-", "-ofprn", "a.txt"}, lpr_only.path},
      {"a command", {"-of-", "-of|lp -d q", "a.txt"}, "/usr/bin:/bin"},
  };
  int job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = RunZebo(c.args, RunOptions().Env({cups.Env(), "PATH=" + c.path}).Cwd(dir.path));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.err, "a.txt - 2 pages\n")) << r.err;
    if (job == 0) {
      EXPECT_TRUE(Has(r.err, "request id is q-1 ")) << "lp's report is a message";
    }
    std::string printed = cups.Job(++job);
    EXPECT_TRUE(printed == file.out) << "the queue holds the document zebo writes to a file; job " << job
                                     << " holds " << printed.size() << " bytes\n" << cups.Log();
    EXPECT_EQ(RunGs(printed).pages, 2);
  }
  EXPECT_EQ(cups.Jobs(), job);

  // A spooler that fails, and a run that fails once its document has begun
  // (a file size limit stops the print job's temporary file): status 1,
  // the messages, and no job.
  RunResult down = RunZebo({"-of-", "a.txt"}, RunOptions().Env({"CUPS_SERVER=" + dir.path + "/no.sock"}).Cwd(dir.path));
  EXPECT_EQ(down.status, 1);
  EXPECT_TRUE(Has(down.err, "lp: ")) << "lp's own message: " << down.err;
  EXPECT_TRUE(Has(down.err, "ZEBO V8.10:The print command \"lp\" failed with status 1: the document was not printed\n"))
      << down.err;
  RunResult half = RunZebo({"-of-", "a.txt"}, RunOptions().Env({cups.Env()}).Cwd(dir.path).FileSizeLimit(20000));
  EXPECT_EQ(half.status, 1);
  EXPECT_TRUE(Has(half.err, "ZEBO V8.10:Could not write the output LPT2: File too large\n")) << half.err;
  RunResult no_temp = RunZebo({"-of-", "a.txt"}, RunOptions().Env({cups.Env(), "TMPDIR=/nonexistent"}).Cwd(dir.path));
  EXPECT_EQ(no_temp.status, 1);
  EXPECT_EQ(no_temp.err,
            "ZEBO V8.10:Can not create the temporary file of the print job /nonexistent/zebo-job.XXXXXX: No such file "
            "or directory\nZEBO V8.10:Can not open => LPT2 for output: No such file or directory\n");
  RunResult after = RunZebo({"-of-", "a.txt"}, RunOptions().Env({cups.Env()}).Cwd(dir.path));
  ASSERT_EQ(after.status, 0) << after.err;
  EXPECT_TRUE(cups.Job(++job) == file.out) << "the next job is the next number: the half one never became one";
  EXPECT_EQ(cups.Jobs(), job);
}

TEST(Printing, NoSpoolerOrAFailingCommandIsAnError) {
  WorkDir dir, empty;
  WriteFileBytes(dir.path + "/a.txt", "text\n");
  RunResult none = RunZebo({"-of-", "-ofLpt1", "a.txt"}, RunOptions().Env({"PATH=" + empty.path}).Cwd(dir.path));
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "ZEBO V8.10:No print spooler: neither lp nor lpr is on the PATH\n"
                      "ZEBO V8.10:Can not open => Lpt1 for output: No such file or directory\n");
  RunResult failing = RunZebo({"-of-", "-of|cat >/dev/null; exit 3", "a.txt"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(failing.status, 1);
  EXPECT_TRUE(Has(failing.err, "The print command \"cat >/dev/null; exit 3\" failed with status 3")) << failing.err;
  // A command that ends without reading breaks the pipe of a document larger
  // than the pipe holds: its status is still what is reported.
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "a line of text to fill the pipe\n";
  WriteFileBytes(dir.path + "/big.txt", big);
  RunResult early = RunZebo({"-of-", "-of|exit 3", "big.txt"}, RunOptions().Cwd(dir.path));
  EXPECT_EQ(early.status, 1);
  EXPECT_TRUE(Has(early.err, "The print command \"exit 3\" failed with status 3: the document was not printed\n"))
      << early.err;
  EXPECT_FALSE(Has(early.err, "Broken pipe")) << early.err;
  // What a command receives is the whole document.
  RunResult piped = RunZebo({"-of-", "-of|cat >doc.ps", "a.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(piped.status, 0) << piped.err;
  std::string doc = ReadFileBytes(dir.path + "/doc.ps");
  EXPECT_TRUE(Has(doc, "(text)B"));
  EXPECT_TRUE(RunGs(doc).ok);
}

// zebo as CUPS's filter for text: a .convs line of the scheduler's own
// sends text/plain through it to a queue on a PostScript PPD, whose pstops
// then takes the document on to the backend.
TEST(Printing, TheCupsFilterConvertsTextForAQueue) {
  PrivateCups cups([](const std::string& d) {
    const std::string filter = d + "/lib/filter/zebo-filter";
    std::filesystem::copy_file(ZEBO_BIN, filter);
    chmod(filter.c_str(), 0755);
    WriteFileBytes(d + "/zebo.convs", "text/plain application/postscript 0 zebo-filter\n");
  });
  if (!cups.Why().empty()) GTEST_SKIP() << "no private CUPS scheduler: " << cups.Why();
  RunResult add = cups.Admin("lpadmin -p ps -E -v zebotest:/ -m drv:///sample.drv/generic.ppd");
  if (add.status != 0) GTEST_SKIP() << "no queue on the sample PostScript driver: " << add.err;
  WorkDir dir;
  WriteFileBytes(dir.path + "/file.txt", "the first page\n\fthe second page\n");
  RunResult lp = RunProgram("/bin/sh", {"-c", "lp -d ps -t 'My title' -o media=Letter file.txt"},
                            RunOptions().Env({cups.Env()}).Cwd(dir.path));
  ASSERT_EQ(lp.status, 0) << lp.err;
  const std::string printed = cups.Job(1);
  ASSERT_FALSE(printed.empty()) << cups.Log();
  EXPECT_TRUE(Has(printed, "%%Title: My title\n")) << printed.substr(0, 400);
  EXPECT_TRUE(Has(printed, "%%Creator: ZEBO V8.10:")) << "zebo made it, not CUPS's own texttopdf";
  EXPECT_TRUE(Has(printed, "(My title       Page: 1)B")) << "the title heads the banner";
  EXPECT_TRUE(Has(printed, "(the second page)B"));
  EXPECT_TRUE(Has(printed, "%%BoundingBox: 0 0 612 792\n")) << "media=Letter";
  GsResult gs = RunGs(printed);
  EXPECT_TRUE(gs.ok) << gs.output;
  EXPECT_EQ(gs.pages, 2);
  EXPECT_TRUE(Has(cups.WholeLog(), " - 2 pages\", current level=INFO")) << "its messages reach CUPS as such";

  // CUPS's text options that zebo honours.
  lp = RunProgram("/bin/sh", {"-c", "lp -d ps -o landscape -o columns=2 -o page-left=72 file.txt"},
                  RunOptions().Env({cups.Env()}).Cwd(dir.path));
  ASSERT_EQ(lp.status, 0) << lp.err;
  const std::string turned = cups.Job(2);
  ASSERT_FALSE(turned.empty()) << cups.Log();
  EXPECT_TRUE(Has(turned, "%%Orientation: Landscape\n"));
  // pstops turns the landscape page onto the queue's Letter paper: the page
  // is the one zebo makes with the same options.
  RunResult same = RunZebo({"-ro", "-2c", "-mal72", "-szlt", "-fnfile.txt", "file.txt"}, RunOptions().Cwd(dir.path));
  ASSERT_EQ(same.status, 0) << same.err;
  GsGrayPage want = GsGray(same.out, 1, 60), got = GsGray(turned, 1, 60);
  ASSERT_EQ(got.pixels.size(), want.pixels.size());
  size_t differ = 0, inked = 0;
  for (size_t i = 0; i < want.pixels.size(); ++i) {
    differ += want.pixels[i] != got.pixels[i];
    inked += want.pixels[i] != '\xff';
  }
  EXPECT_LT(differ, inked / 10) << "only the banner's date may differ: " << differ << " of " << inked;
}

// SIGTERM or SIGHUP in the middle of a job: lp or a command that calls it
// never starts, so no job is ever made, not even an empty one: the next
// job is the queue's first.
TEST(Printing, InterruptedJobIsNeverQueued) {
  PrivateCups cups;
  if (!cups.Why().empty()) GTEST_SKIP() << "no private CUPS scheduler: " << cups.Why();
  WorkDir dir;
  struct Case {
    std::vector<std::string> args;
    int sig;
  };
  for (const Case& c : {Case{{"-of-"}, SIGTERM}, Case{{"-of-", "-of|lp -d q"}, SIGHUP}}) {
    SCOPED_TRACE(c.args.back());
    // Read byte by byte (-enb), standard input is converted as it comes.
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "-enb");
    RunResult r = RunZebo(args, RunOptions().Env({cups.Env()}).Cwd(dir.path).Feed([&](pid_t pid, int fd) {
      FeedThenSignal(pid, fd, c.sig);
    }));
    EXPECT_EQ(r.status, 128 + c.sig) << r.err;
    EXPECT_TRUE(Has(r.err, "ZEBO V8.10:Interrupted: nothing was printed\n")) << r.err;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(cups.Admin("lpstat -W all -o").out, "");
  EXPECT_EQ(cups.Jobs(), 0);
  WriteFileBytes(dir.path + "/a.txt", "printed whole\n");
  RunResult after = RunZebo({"-of-", "a.txt"}, RunOptions().Env({cups.Env()}).Cwd(dir.path));
  ASSERT_EQ(after.status, 0) << after.err;
  EXPECT_TRUE(Has(after.err, "request id is q-1 ")) << after.err;
  EXPECT_TRUE(Has(cups.Job(1), "(printed whole)B")) << cups.Log();
}

// A raster header's 32-bit field at `offset` (from the header's start,
// after the 4-byte sync word): PWG raster ("RaS2") is big-endian; CUPS
// raster v3 is in the writer's order, "RaS3" as written, "3SaR" swapped.
// -1 when the stream is no raster.
long RasterField(const std::string& raster, size_t offset) {
  if (raster.size() < 4 + offset + 4) return -1;
  const std::string sync = raster.substr(0, 4);
  const auto* p = reinterpret_cast<const unsigned char*>(raster.data() + 4 + offset);
  uint32_t big = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  uint32_t little = uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
  if (sync == "RaS2" || sync == "3SaR") return big;
  if (sync == "RaS3") return little;
  return -1;
}

// The duplex request reaches the raster of a queue on a raster driver from
// cups-filters (Generic PWG Raster, drv:///cupsfilters.drv/pwgrast.ppd):
// in the page header (cups_page_header2_t), Duplex is the field at byte
// 272 and Tumble the one at 368. The document goes to Ghostscript as
// PostScript (document-format application/vnd.cups-postscript, filter
// gstoraster): cups-filters' default chain for PostScript turns it into a
// PDF first (gstopdf, pdftopdf), which keeps no duplex request of the
// document at all, neither statusdict's nor setpagedevice's.
TEST(Printing, DuplexReachesTheRasterHeader) {
  PrivateCups cups;
  if (!cups.Why().empty()) GTEST_SKIP() << "no private CUPS scheduler: " << cups.Why();
  if (access("/usr/lib/cups/filter/gstoraster", X_OK) != 0 ||
      access("/usr/share/cups/drv/cupsfilters.drv", R_OK) != 0)
    GTEST_SKIP() << "cups-filters is not installed (scripts/check installs it)";
  // The filters run as lp and write their temporary files in the scheduler's TempDir.
  const std::string root = cups.Socket().substr(0, cups.Socket().size() - strlen("/cups.sock"));
  ASSERT_EQ(chmod((root + "/tmp").c_str(), 01777), 0);
  RunResult add = cups.Admin("lpadmin -p raster -E -v zebotest:/ -m drv:///cupsfilters.drv/pwgrast.ppd");
  ASSERT_EQ(add.status, 0) << add.err;
  WorkDir dir;
  WriteFileBytes(dir.path + "/a.txt", "front\n\fback\n");
  struct Case {
    const char* option;
    long duplex, tumble;
  } cases[] = {{"-dp-", 0, 0}, {"-dp", 1, 0}, {"-dpt", 1, 1}};
  int job = 0;
  // The raster of the next job once the queue is empty again (ten seconds
  // at most), its Duplex and Tumble fields as the case wants them.
  auto expect_raster = [&](const Case& c) {
    const std::string kept = root + "/jobs/job-" + std::to_string(++job);
    for (int i = 0; i < 200 && !(FileExists(kept) && cups.Admin("lpstat -o raster").out.empty()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string raster = ReadFileBytes(kept);
    ASSERT_NE(RasterField(raster, 272), -1) << "no raster: " << raster.size() << " bytes\n" << cups.Log();
    EXPECT_EQ(RasterField(raster, 272), c.duplex);
    EXPECT_EQ(RasterField(raster, 368), c.tumble);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    RunResult doc = RunZebo({c.option, "a.txt"}, RunOptions().Cwd(dir.path));
    ASSERT_EQ(doc.status, 0) << doc.err;
    WriteFileBytes(dir.path + "/doc.ps", doc.out);
    RunResult lp = cups.Admin("lp -d raster -o document-format=application/vnd.cups-postscript '" + dir.path +
                              "/doc.ps'");
    ASSERT_EQ(lp.status, 0) << lp.err;
    expect_raster(c);
  }
  // Printed by zebo itself, through lp and CUPS's own chain for PostScript
  // (gstopdf, pdftopdf, gstoraster): the job's sides keep the duplex.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("zebo -of- ") + c.option);
    RunResult r = RunZebo({"-of-", c.option, "a.txt"},
                          RunOptions().Env({cups.Env(), "LPDEST=raster"}).Cwd(dir.path));
    ASSERT_EQ(r.status, 0) << r.err;
    expect_raster(c);
  }
}

}  // namespace

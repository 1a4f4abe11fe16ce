// The Sandbox of sandbox.h: the converter's routines run in this process
// from the start state, with the page output and the console in memory.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "run.h"
#include "sandbox.h"

Sandbox::Sandbox() {
  ResetProgram();
  // The page output is a file in memory, written through the writer as a
  // document is.
  page_ = fdopen(memfd_create("zebo-page", MFD_CLOEXEC), "w+b");
  console_ = open_memstream(&console_buf_, &console_len_);
  Out.TextCap = 1024;
  Out.TextBuf = NewTextBuf(Out.TextCap);
  Out.MiscBuf = static_cast<char*>(malloc(1024));
  Out.StreamBuf = static_cast<char*>(malloc(4096));
  snprintf(Out.VerString, sizeof Out.VerString, "ZEBO V%s:", ZEBO_VERSION);
  Out.Display = console_;
  Out.OutputFP = page_;
  Out.Writer.Attach(fileno(page_));
  setenv("PAPERSIZE", "a4", 1);  // the same default paper on every machine
  SetDefaults();
  ResetLine();
}

Sandbox::~Sandbox() {
  if (Out.OutputFP && Out.OutputFP != page_ && Out.OutputFP != stdout) fclose(Out.OutputFP);
  if (!temp_dir_.empty()) RemoveTree(temp_dir_);
  Out.Writer.Detach();
  Out.OutputFP = Out.Display = nullptr;
  ResetProgram();
  if (page_) fclose(page_);
  if (console_) fclose(console_);
  free(console_buf_);
}

std::string Sandbox::Page() {
  if (Out.Writer.Attached() && Out.Writer.Target() == fileno(page_)) Out.Writer.Flush();
  struct stat st;
  if (fstat(fileno(page_), &st) != 0) return "";
  std::string page(static_cast<size_t>(st.st_size), '\0');
  ssize_t got = pread(fileno(page_), &page[0], page.size(), 0);
  page.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return page;
}

std::string Sandbox::Console() {
  fflush(console_);
  return std::string(console_buf_, console_len_);
}

std::string Sandbox::Lines(const std::string& input) {
  GetReady();
  ResetLine();
  DoPage();
  size_t start = Page().size();
  std::string in = input;
  FILE* fp = fmemopen(in.empty() ? nullptr : &in[0], in.size(), "rb");
  if (in.empty()) fp = fopen("/dev/null", "rb");
  Job.InputFP = fp;
  // The input's encoding as the conversion takes it: -enu's, or one a test
  // set (UTF-16 is made UTF-8 as it is read).
  if (Job.Encoding != kUtf16LE && Job.Encoding != kUtf16BE) Job.Encoding = Cfg.bUtf8Input ? kUtf8 : kBytes;
  Job.bUtf8File = Job.Encoding != kBytes;
  if (Job.Encoding == kUtf16LE || Job.Encoding == kUtf16BE) ResetUtf16(Job.Encoding == kUtf16BE);
  ReadFile();
  fclose(fp);
  Job.InputFP = nullptr;
  return Page().substr(start);
}

const std::string& Sandbox::TempDir() {
  if (temp_dir_.empty()) temp_dir_ = MakeTempDir();
  return temp_dir_;
}

std::string Sandbox::OutputToFile(const std::string& path) {
  out_path_ = path.empty() ? TempDir() + "/out.ps" : path;
  Cfg.OName = out_path_;
  Out.Writer.Detach();
  Out.OutputFP = nullptr;
  return out_path_;
}

std::string Sandbox::OutputFile() {
  if (Out.OutputFP && Out.OutputFP != page_) Out.Writer.Flush();
  // Until the document is complete it is under a temporary name.
  const char* pending = PendingOutputPath();
  return ReadFileBytes(pending ? pending : out_path_);
}

int Sandbox::Run(const std::vector<std::string>& inputs) {
  if (out_path_.empty()) OutputToFile();
  std::vector<std::string> args = {"zebo"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  // Skips "zebo", the program name in argv[0].
  Job.ArgNum = 1;
  int level = ExitLevel([&] {
    GetReady();
    FileLoop(static_cast<int>(args.size()), argv.data());
  });
  return level < 0 ? 0 : level;
}

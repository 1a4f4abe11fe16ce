// In-process runs of the converter's routines: the program is put back in
// its start state, the page output and the console go to memory.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The tests set the records up as the stage that writes them would.
#include "layout_write.h"
#include "settings_write.h"
#include "zebo.h"

class Sandbox {
 public:
  // Start state, start-up buffers and defaults, as main leaves them just
  // before the options are read; page output and console are captured.
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // What was written so far to the page output / the console.
  std::string Page();
  std::string Console();

  // Runs the line engine on `input` as the current file, on a begun page
  // with the geometry of GetReady, and returns the page output it wrote
  // (from the first text line on; the page framing is dropped).
  std::string Lines(const std::string& input);

  // Sends the document to a file, as a run with an output name does:
  // OutputFP is left closed and Cfg.OName names `path` (a new file in a
  // temporary directory when empty), so that DoProlog opens it. Returns the
  // path. The temporary directory goes when the sandbox does.
  std::string OutputToFile(const std::string& path = "");
  // The bytes of that file so far (under its temporary name until the
  // document is complete).
  std::string OutputFile();
  // A run from GetReady on, as main goes on after the options: the inputs
  // (file patterns, at least one) are converted into the output file
  // (OutputToFile unless chosen already) and the document is ended. Returns
  // the exit level: 0 for a normal end.
  int Run(const std::vector<std::string>& inputs);
  // A temporary directory that goes when the sandbox does.
  const std::string& TempDir();

 private:
  std::string out_path_;
  std::string temp_dir_;
  char* console_buf_ = nullptr;
  size_t console_len_ = 0;
  FILE* page_ = nullptr;
  FILE* console_ = nullptr;
};

// Calls fn and returns the exit level it ended with through MyExit, or -1
// when it returned normally.
template <class F>
int ExitLevel(F fn) {
  try {
    fn();
  } catch (const ZeboExit& e) {
    return e.level;
  }
  return -1;
}

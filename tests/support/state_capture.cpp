/*
 * Puts the program's shared state back to its start and sends page and console output to memory
 * streams that the tests read back. The readers flush first, because such a stream brings its
 * buffer pointer and length up to date only on a flush or close. Lines notes the page length
 * before ReadFile and returns what was added.
 */
#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "sandbox.h"

Sandbox::Sandbox() {
  ResetProgram();
  page_ = open_memstream(&page_buf_, &page_len_);
  console_ = open_memstream(&console_buf_, &console_len_);
  Out.TextCap = 1024;
  Out.TextBuf = static_cast<char*>(malloc(Out.TextCap));
  Out.MiscBuf = static_cast<char*>(malloc(1024));
  Out.StreamBuf = static_cast<char*>(malloc(4096));
  snprintf(Out.VerString, sizeof Out.VerString, "ZEBO V%s:", ZEBO_VERSION);
  Out.Display = console_;
  Out.OutputFP = page_;
  Out.FileOut = page_;
  SetDefaults();
  ResetLine();
}

Sandbox::~Sandbox() {
  Out.OutputFP = Out.FileOut = Out.Display = nullptr;
  ResetProgram();
  if (page_) fclose(page_);
  if (console_) fclose(console_);
  // The stream owns its buffer until fclose, so the buffers are freed last.
  free(page_buf_);
  free(console_buf_);
}

std::string Sandbox::Page() {
  fflush(page_);
  return std::string(page_buf_, page_len_);
}

std::string Sandbox::Document() { return Page(); }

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
  ReadFile();
  fclose(fp);
  Job.InputFP = nullptr;
  return Page().substr(start);
}

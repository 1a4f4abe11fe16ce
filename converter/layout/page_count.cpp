// "Page n of m": a file's pages are counted before its first page is
// written, by a pass of the line engine over the whole file that lays out
// every page as the conversion will and writes none of them. The input is
// then read again from its start (standard input is held for this).
#include <sys/types.h>

#include <cstdio>

#include "platform.h"
#include "zebo.h"

void CountFilePages() {
  // The pass starts from the state the conversion starts from and leaves
  // it as it found it: page and line counters, the line number width, the
  // banner of -g1, a read error of the input.
  const JobState start = Job;
  const off_t from = ftello(Job.InputFP);  // standard input need not be at its start
  Job.bCounting = 1;
  Job.bPrintPage = 0;
  DoPage();
  ReadFile();
  const uint32_t pages = Job.PageNo_PS;
  Job = start;
  ResetLine();
  Job.FilePages = pages;
  clearerr(Job.InputFP);
  if (fseeko(Job.InputFP, from, SEEK_SET) != 0) {
    Say("%sCould not read %s again from its start to print it after its pages were counted\n",
        Out.VerString, Job.FNameRaw.c_str());
    MyExit(1, 0);
  }
}

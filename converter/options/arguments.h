// The option-reading stage: options, their values and the argument sources.
#pragma once

#include "zebo.h"

// Options and argument sources
void ProcessArg(const char* argum);
// The system's paper (PAPERSIZE, PAPERCONF, /etc/papersize); A4 when it
// names none, or one zebo does not know (then PaperWarning says so).
void SetDefaultPaper();
struct PaperRow;
// The paper table's row of the short name (-sz, -ty), case kept; nullptr when none.
const PaperRow* FindPaper(const char* code, size_t len);
[[noreturn]] void BadArg(const char* argum);
// The number as written (negative ones too); beyond any setting it is held
// at a value that no setting accepts. Callers refuse what does not fit.
int64_t GetNum(const char* argument, size_t offset);
uint32_t GetLastNum(const char* given);
uint16_t IsNum(int ch);
uint16_t ParseSize(const char* strnum);
int ParseShade(const char* argum);
int ParseRanges(const char* spt);
int GetTrays(const char* Arg);
void GetArgs(int number, char** arguments);  // SettleOptions once all are read
void ReadArgFiles();  // zebo.adm, then the zebo.cfg found, each applied in full
// Settles the options that contradict each other, once all are read.
void SettleOptions();
void ParseConfig(FILE* cfg);
FILE* FindFile(const char* fileextent);
// The argument runs a program, reads, writes or deletes a file other than
// the inputs, or changes the printer beyond the job: an argument file of
// the current directory may not give it.
bool ActsBeyondLayout(const char* argum);

// The CUPS filter: called as CUPS calls filters, zebo reads the job's
// file or standard input and writes the document to standard output.
struct CupsOption {
  std::string name, value;
};
bool IsCupsFilterCall(int argc, char** argv);
void CupsFilterArgs(int argc, char** argv);  // in place of GetArgs
std::vector<CupsOption> ParseCupsOptions(const char* text);
// Applies those zebo can honour, with a warning for a value it cannot;
// true when they ask for landscape, whose pages CUPS turns itself.
bool ApplyCupsOptions(const char* text);

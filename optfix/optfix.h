// optfix: rewrites batch files and argument files written for the old,
// mostly one-letter option syntax of zebo into the current two-letter one.
#pragma once

#include <cstddef>
#include <string>

// One translation: the old argument and what replaces it. Only the
// characters of OldArg are replaced; whatever follows them is kept.
struct TT {
  char OldArg[4];
  char NewArg[9];
};

// The 71 translations, lower case before upper case, longer old arguments
// before their prefixes (-mm before -m), ended by an entry with an empty
// OldArg. The first match in this order wins.
constexpr std::size_t kTranCount = 71;
extern const TT TranTable[kTranCount + 1];

// Message prefix of every error message.
extern const char VerString[];

// Turns the letters A to Z of `s` into lower case, in place; other bytes are
// unchanged. Returns `s`.
char* strlwr(char* s);

// Writes the usage text to standard output.
void ShowUsage();

// The SMART-mode test: the text before the line's first blank, in lower
// case, ends with "zebo" or "zebod". A line without a blank fails.
bool IsZeboCall(const std::string& line);

// `line` with every old-style argument replaced by its new form.
std::string ConvertArgs(const std::string& line);

// One line as the program writes it: converted when `dumb` is set or the
// line calls zebo, otherwise unchanged.
std::string ConvertLine(const std::string& line, bool dumb);

// The output name used when none is given: the text from the last "." of
// the file name (never of a directory) on becomes ".new", or ".new" is
// appended when the file name has no ".".
std::string DefaultOutputName(const std::string& infile);

// The whole run: arguments, files, messages. Returns the exit status.
int OptfixMain(int argc, char** argv);

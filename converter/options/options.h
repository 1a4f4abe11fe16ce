// The option table: one row per option, read by the dispatch (ProcessArg)
// and by the help screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One argument "-xx[value]" as its forms see it.
struct OptionArg {
  const char* argum;  // the whole argument, as a refusal shows it
  const char* value;  // from character 3 on
  char first;         // the first value character
  char folded;        // the same with bit 0x20 set: a letter in small case
};
using OptionForm = void (*)(const OptionArg&);

// When an option acts beyond the layout: runs a program, reads, writes or
// deletes a file other than the inputs, or changes the printer beyond the
// job. An argument file of the current directory may not give it then.
enum class Acts {
  Never,            // it lays out the document, chooses its pages, or ends the run
  AnyForm,          // the value form and the minus form
  ValueForm,        // the minus form only undoes it
  WithValue,        // the value form with a value
  OutputUnchanged,  // the value form with o or O
};

struct OptionRow {
  char code[3];       // small letters and digits
  OptionForm value;   // the value form
  OptionForm minus;   // the minus form: a minus sign as the first value character
  const char* usage;  // the help's name of the value form, "-" and the code first
  const char* help;   // its help lines, '\n' between them
  Acts acts = Acts::Never;
};

constexpr int OptionCount = 50;
extern const OptionRow OptionTable[OptionCount];

// The row of the argument's code (capitals fold to small letters), or nullptr.
const OptionRow* FindOption(const char* argum);

// Readers of a value that several forms share (parsers.cpp); each refuses
// what it cannot take.
// The number of the value for a 16-bit setting; 0 (also an empty or
// non-numeric value) and a number the setting cannot hold are refused.
uint16_t NonZero(const char* argum);
// The value without its double quotes, escaped for a PostScript string with
// the encoding settings in force now; *raw keeps it unescaped, for decoding
// once the input is known to be UTF-8.
// A text the escaped form of which no printer string can hold is refused.
std::string Unquoted(const OptionArg& a, std::string* raw);
// "o" or "O" is 1 (odd pages), "e" or "E" 0 (even pages); anything else is refused.
uint16_t OddOrEven(const OptionArg& a);
struct PaperRow;
struct PaperSize;
PaperSize TablePaper(const PaperRow& row);
void SetPaper(const PaperSize& paper);  // the paper setting; the system's paper's warning goes
// The paper -sz names: a code or a name of the table, else a name libpaper
// knows (sides up to 65535/20 points), in any case.
enum class PaperFound { kFound, kUnknown, kTooLarge };
PaperFound LookUpPaper(const char* name, PaperSize* paper);
// -sz and its minus form: the paper named, or the system's.
void PaperForm(const OptionArg& a);
void PaperSizeMinus(const OptionArg& a);
// The 2-up scale of the paper (sizes in 1/20 point), in hundredths.
unsigned TwoUpScale(uint16_t height, uint16_t width);

// The help screen line by line: its head, a line or more per option, its notes.
std::vector<std::string> HelpLines();

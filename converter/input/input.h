// The input stage: one input opened, checked and told from the output; the
// scan of every input before the setup; decoding.
#pragma once

#include "zebo.h"

// Opening an input: false when it cannot be opened, is the output, or was
// skipped or copied as PostScript; true when it is to be converted.
bool OpenToConvert(const char* name);
uint16_t CheckFile(FILE* fp, const char* name);
bool IsPostScriptHead(const char* head, size_t n);  // the first bytes of a file say "%!"
void ReadFailed(const char* name, int err);  // reports it; the run ends with status 1

// File identity: the output is never an input, and -dl deletes only the
// file that was read, once the document is complete.
bool IdentifyInput(FILE* fp, const char* name);  // false: it is the output, refused
// Before the document begins: the run ends when any input is the output.
void RefuseOutputAmongInputs(int argc, char** argv);
void NoteInputRead(FILE* fp);  // the input's size and time as its reading ends, for -dl
// After the options: an -of set aside for a redirected standard output says so.
void WarnIgnoredOutput();
void RememberDeletion(const char* name);
void DeleteInputs();

// UTF-8 input
void Utf8Prepare();  // chooses the character map after the fonts are final
// The code point of the sequence at p, or -1 when p[0] starts no valid
// sequence; *used is the sequence's length (1 for an invalid one).
int Utf8Decode(const unsigned char* p, size_t avail, size_t* used);
int Utf8Target(uint32_t cp);  // the byte that shows cp, or -1
// The byte shows the glyph of another character that looks like cp (the
// PC set's sharp s for beta): a font that has cp's own glyph is better.
bool Utf8LookAlike(uint32_t cp);
size_t Utf8DecodeText(std::string& text);  // in place; the count of "?"
// Valid UTF-8 with at least one character beyond ASCII (or a byte order
// mark): what, without an encoding option, is read as UTF-8.
bool Utf8Text(const char* p, size_t n);
inline bool Utf8Text(const std::string& s) { return Utf8Text(s.data(), s.size()); }
// A name of the system (a file's) read as UTF-8: under -enu, or when it
// is UTF-8 text and no option says bytes.
bool Utf8Name(const char* name);

// The scan before the setup (input_scan.cpp). Reads every input of the
// run once more (standard input from the held copy, which is then
// rewound), each handed to `read`.
void ReadInputsAgain(void (*read)(FILE* fp));
// Standard input for the conversion: the copy the scan held, once, else
// standard input itself.
FILE* StdinForReading();

// Input encodings found before the setup. The byte order mark at the
// start of a file, if any: its encoding, else kBytes.
InputEncoding MarkedEncoding(const unsigned char* p, size_t n);
void RememberEncoding(uint64_t dev, uint64_t ino, bool is_stdin, InputEncoding enc);
// The current input's (Job.InputDev, Job.InputIno): sets Job.Encoding,
// bUtf8File and bEncodingDetected.
void TakeEncoding(bool is_stdin);
// Reads UTF-16 from fp as UTF-8 into buf, up to n bytes (n >= 4); the
// bytes given, 0 at the end. ResetUtf16 begins a new input. A surrogate
// without its partner, and a last odd byte, become U+FFFD.
void ResetUtf16(bool big_endian);
size_t ReadUtf16(FILE* fp, unsigned char* buf, size_t n);

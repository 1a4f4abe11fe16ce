// The output stage: the document's output opened, checked and closed, and
// the escaping of its strings.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Opens the document's output (a file, the spooler or standard output) and
// hands its descriptor to the writer; ppf is closed if it cannot be opened.
void OpenDocumentOutput(FILE* ppf);
// The output's device and inode, kept so that no input can be the output.
void NoteOutput();
void CheckOutput();  // a failed write on the document output ends the run
void CloseOutput();
// Copies the rest of the stream to the document output and closes it: the
// cause of a read error, 0 when it read well; *last is the last byte
// copied ('\n' when none).
int CopyStream(FILE* in, char* last);

// Escaping for the document's strings (PostScript's, which PDF shares)
size_t ConvertChar(char* text);
size_t EscapeText(char* text, size_t len);  // ConvertChar of len bytes; the escaped length
// The escaped form of len bytes (trailing blanks kept) at out, which has
// room for 4 * len + 16 bytes; its length.
size_t EscapeInto(const char* text, size_t len, char* out);
void ConvertText(std::string& text);  // ConvertChar on a text of any length
// A text from outside (user, host, file name, option text) as it may stand
// in a DSC comment: one line, control characters replaced.
std::string DscText(const char* text);
std::string DscWord(const char* text);  // DscText as one field, in parentheses when it must be

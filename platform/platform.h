// Services of the host system behind one interface: file search, origin
// directory, user identity, the console and its screens.
#pragma once

#include <ctime>
#include <string>

#include "zebo.h"

// How the console layer writes to one standard stream. Set by ConsoleInit.
struct ConsoleStream {
  Flag bTty = 0;       // the stream is a terminal
  Flag bUtf8 = 0;      // the locale is UTF-8: code page 437 becomes UTF-8, else ASCII
  uint16_t Width = 0;  // terminal columns, 0 when unknown
  // Position on the row, kept on terminals wider than the 80 columns the
  // console texts are laid out for, so that the layer can wrap at 80.
  uint16_t Col = 0;
  Flag bWrapPending = 0;  // column 80 is filled; the next character starts a new row
};

struct PlatformState {
  std::string Origin;   // directory of the program, ending in "/", or empty
  std::string DirPath;  // directory part of the current search pattern
  ConsoleStream ConOut, ConErr;  // standard output, standard error
  // Messages go to a stream that is not a terminal, a log: no settings
  // summary, no propeller and no progress lines, as with -qu.
  Flag bLog = 0;
  // ConsoleInit has run: console texts are shown in the locale's character
  // set. Until then (and in tests that run without it) they stay code page 437.
  Flag bTranslate = 0;
};
extern PlatformState Plat;

// Console texts that messages pass as arguments: written in code page 437,
// put in the console's character set once by ConsoleInit.
extern const char* ArrowR;  // 205 16: double bar, right-pointing triangle
extern const char* ArrowL;  // 17 205
extern const char* SLine;   // 80 x 196: one console row of single line
// The summary's three-line title in code page 437; "%-7s" takes the version.
extern const char Flash[];

// File search: 1 and Job.FndFile filled while a file matches, else 0.
int MyFindFirst(const char* pattern);
int MyFindNext();
// Whether one of the files MyFindFirst and MyFindNext would yield for the
// pattern is the file of that device and inode; *match its name. Nothing
// is reported and the search in progress is left alone.
bool PatternMatchesFile(const char* pattern, uint64_t dev, uint64_t ino, std::string* match);
void SetFoundTime(const struct tm& t);  // the date and time fields of FndFile
void GetOrigin(const char* Orig);
void ResetFileSearch();

// A new temporary file $TMPDIR/stem.XXXXXX, already unlinked: its
// descriptor, or -1 with errno set. name receives the path (the pattern
// when it fails), for messages.
int MakeTempFile(const char* stem, std::string* name);

// User identity into Lay.UserID and Lay.Host.
void GetName();

// The paper the system names, as libpaper finds it: the PAPERSIZE
// variable, else the first word of the file PAPERCONF names or of
// /etc/papersize. False when none is named; `source` gets where the name
// came from ("PAPERSIZE" or the file), for messages.
bool SystemPaperName(char* name, size_t size, std::string* source);

// A paper libpaper knows, named in any case: its own name and its size in
// points. False when it does not know the name, or the build has no libpaper.
bool LibraryPaper(const char* given, char* name, size_t size, double* width, double* height);

// What a build without libpaper lacks, for --version; nullptr with it.
const char* PaperLibraryMissing();

// Opens a regular file for binary reading; anything else counts as not
// there (*irregular set when it exists but is no regular file).
FILE* OpenRegular(const char* path, bool* irregular = nullptr);

// The document output by name: a DOS printer device (LPT1, LPT2, LPT3, PRN,
// in any case) means the print spooler, lp or else lpr, "|command" the
// command; either gets the document on its standard input once it is
// complete: until then it is kept in a temporary file, so that a run that
// fails or is interrupted queues no job at all. Any other name is a file
// (OpenOutputFile). nullptr with errno set on failure.
FILE* OpenOutput(const char* name);
// Whether OpenOutput takes the name as a file's (not a printer or a command).
bool OutputIsFileName(const char* name);
// The output is a print job kept for the spooler: it needs no fsync.
bool OutputIsSpooled();
// Starts the spooler on the complete document of fp (flushed already),
// which the caller closes next. True when there is no spooler to start;
// false, after a message, when it cannot be started.
bool HandOverToSpooler(FILE* fp);
// After the output is closed: waits for the spooler; false, after a message,
// when it failed or its status cannot be read. True when there is none.
bool CloseSpooler();
void ResetSpooler();  // no spooler known: the start state (tests, a failed run)

// A named output file is written under a temporary name beside it (in the
// directory of the file a symbolic link leads to), with the permissions of
// the file it replaces or, for a new one, those the umask gives, and takes
// the name only when the document is complete and closed
// (CommitOutputFile), so that a failed or interrupted run leaves the
// earlier file of that name as it was. A device, a FIFO, another user's
// file, or a file in a directory where no temporary file can be made is
// written in place; a regular one is emptied when the run fails. An existing file that may not
// be written is refused, as opening it would be.
FILE* OpenOutputFile(const char* name);
// The document takes its name; false with errno set when the rename fails.
bool CommitOutputFile();
// The file that holds the unfinished document under its temporary name,
// or nullptr (tests read it).
const char* PendingOutputPath();
// The unfinished document will take the place of an earlier file.
bool OutputReplacesFile();
// A run that fails: fp (the document output, or nullptr) is closed and what
// it wrote is undone: the temporary file removed, a file written in place
// emptied, the print job dropped.
void AbandonOutput(FILE* fp);
void ResetOutputFile();  // back to the start state (tests)

// SIGINT, SIGTERM and SIGHUP (those not ignored when the program starts)
// end the run at once, whatever it is waiting for: the handler does what
// AbandonOutput does, says so in one line on the message stream, and ends
// the program by the same signal, so that the caller sees it
// (status 128 + signal in a shell). A spooler that already has the whole
// document is left to finish. Called once the message stream is known.
void CatchEndSignals();
// What the handler says after "Interrupted" (": the output file was left
// as it was"), or nothing: set whenever the output changes hands.
void SetInterruptNote(const char* what);

// Console: the number of rows, one key without echo (EOF when no key can
// come any more).
uint16_t ConsoleRows();
int ReadKeyNoEcho();

// Messages: formatted text to Display. Every format is a constant of the
// program in ASCII, and the console texts come translated as arguments. On
// a standard stream the rest of what the arguments bring (names, option
// texts) is shown in the locale's character set too: a UTF-8 sequence as it
// is on a UTF-8 console and as one "?" on any other, any other byte as the
// code page 437 glyph it stands for; no byte outside the set reaches a
// standard stream. Display is buffered; a message holding a line feed or
// carriage return is flushed. Errors, warnings and questions go through
// Say, which total quiet never silences.
void Say(const char* format, ...) ZEBO_PRINTF(1, 2);
// The same for per-file lines, progress and the closing line: nothing
// under total quiet (bNoDisplay).
void SayInfo(const char* format, ...) ZEBO_PRINTF(1, 2);
// The same to standard error, whatever Display is.
void SayErr(const char* format, ...) ZEBO_PRINTF(1, 2);
// A CUPS filter's messages go to CUPS's log, each line with the prefix that
// says what it is: SayInfo's at once as "INFO: ", those of Say and SayErr
// held until it is known whether the run fails. This writes them, as
// "ERROR: " lines when it does, else as "WARNING: ".
void SettleMessages(bool failed);
// The same to standard output or standard error, without flushing.
void ConsolePrintf(FILE* fp, const char* format, ...) ZEBO_PRINTF(2, 3);
// Console setup at start-up: which streams are terminals, the character set
// of the locale, whether Display is a log; gives Display its buffer and
// puts the console texts in the locale's character set.
void ConsoleInit();
// Back to the start state: no stream set up, the console texts code page 437.
void ResetConsole();
// A console text of code page 437 as the standard streams show it: the
// same glyphs in UTF-8, ASCII look-alikes in any other character set;
// unchanged before ConsoleInit.
std::string ConsoleText(const char* cp437);
// The UTF-8 form of one code page 437 byte (1 to 3 bytes into utf8); the
// bell, backspace, tab, line feed and carriage return stay themselves.
size_t Cp437Glyph(unsigned char c, char* utf8);
// The ASCII look-alike of one code page 437 byte: frames become + - | =,
// arrows > <, blocks #, letters their base letter; the controls the console
// texts use stay themselves.
char Cp437Ascii(unsigned char c);
// Whether the character set of the user's locale (setlocale(LC_ALL, ""),
// then nl_langinfo(CODESET)) is UTF-8. The program's own locale stays C.
bool LocaleIsUtf8();

// Screens
void ShowScreen();
[[noreturn]] void ShowUsage(uint16_t level = 1);  // -he ends with 1, --help with 0
[[noreturn]] void ShowVersion();                  // --version: "zebo 8.10", status 0
[[noreturn]] void ListFonts();
int DoMore();
void SpinProp();

// A function of an optional library, bound by name: the library's index
// among those loaded, the symbol, and the pointer it is stored in (as
// POSIX shows for function pointers).
struct LibraryBinding {
  size_t library;
  const char* name;
  void** slot;
};
// Opens each library by its soname and binds every function; false, with
// the loader's message in *error and every library closed again, when one
// cannot be opened or bound.
bool LoadLibraries(const char* const* sonames, void** handles, size_t libraries,
                   const LibraryBinding* bindings, size_t n, std::string* error);

// Gives the pages of freed memory back to the system where the C library
// can (after the few large buffers of a run, so that they do not stay in
// its resident size).
void ReturnFreeMemory();

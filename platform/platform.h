// Services of the host system behind one interface: file search, origin
// directory, user identity, the console and its screens.
#pragma once

#include "zebo.h"

struct PlatformState {
  char Origin[4096] = "";   // directory of the program, ending in "/", or empty
  char DirPath[4096] = "";  // directory part of the current search pattern
};
extern PlatformState Plat;

// Console texts in code page 437.
extern const char ArrowR[];  // 205 16: double bar, right-pointing triangle
extern const char ArrowL[];  // 17 205
extern const char SLine[];   // 80 x 196: one console row of single line
extern const char BuildLabel[];  // 11 characters, shown in the bottom border and the help heading

// File search: 1 and Job.FndFile filled while a file matches, else 0.
int MyFindFirst(const char* pattern);
int MyFindNext();
void GetOrigin(const char* Orig);
void ResetFileSearch();

// User identity into Cfg.UserID and Cfg.Host.
void GetName();

// Console: the number of rows, one key without echo (EOF at end of input).
uint16_t ConsoleRows();
int ReadKeyNoEcho();

// Messages: formatted text to Display unless bNoDisplay is set. Bytes of
// code page 437 are shown as the same glyphs on a UTF-8 terminal.
void Say(const char* format, ...) ZEBO_PRINTF(1, 2);
// The same to standard error, whatever Display is.
void SayErr(const char* format, ...) ZEBO_PRINTF(1, 2);
// Console setup at start-up: decides whether Display needs translation.
void ConsoleInit();

// Screens
void ShowScreen();
[[noreturn]] void ShowUsage();
[[noreturn]] void ListFonts();
int DoMore();
void SpinProp();

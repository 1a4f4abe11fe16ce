// The output stage: the document's output opened, checked and closed.
#pragma once

#include <cstdio>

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

// What an ending signal must undo, in fixed storage that its handler reads
// without allocating: written only while those signals are blocked.
#pragma once

#include <csignal>
#include <cstddef>

struct PendingOutput {
  // The unfinished document under its temporary name, when bTemp.
  char TempPath[4352] = "";
  volatile sig_atomic_t bTemp = 0;
  // A regular file written in place, emptied when the run fails; else -1.
  volatile sig_atomic_t EmptyFd = -1;
  // The handler's line and where it goes.
  char Note[192] = "";
  volatile sig_atomic_t NoteLen = 0;
  volatile sig_atomic_t NoteFd = 2;
};
extern PendingOutput Pending;

// SIGINT, SIGTERM and SIGHUP wait while one of these lives.
class EndSignalsBlocked {
 public:
  EndSignalsBlocked();
  ~EndSignalsBlocked();
  EndSignalsBlocked(const EndSignalsBlocked&) = delete;
  EndSignalsBlocked& operator=(const EndSignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

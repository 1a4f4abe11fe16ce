// SIGINT, SIGTERM and SIGHUP: the run ends at once, even while it waits for
// input, and leaves no document that looks complete. The handler does only
// what is safe in a signal handler: it removes the temporary file or
// empties the file written in place, writes a line prepared beforehand,
// and ends the program by the same signal.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "pending_output.h"
#include "platform.h"

PendingOutput Pending;

namespace {

constexpr int EndSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t EndSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : EndSignals) sigaddset(&set, sig);
  return set;
}

void OnEndSignal(int sig) {
  if (Pending.bTemp) unlink(Pending.TempPath);
  if (Pending.EmptyFd >= 0) {
    if (ftruncate(Pending.EmptyFd, 0) != 0) {
      // nothing more can be done here
    }
  }
  if (Pending.NoteLen > 0) {
    ssize_t n = write(Pending.NoteFd, Pending.Note, static_cast<size_t>(Pending.NoteLen));
    (void)n;
  }
  struct sigaction dfl = {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  sigprocmask(SIG_UNBLOCK, &one, nullptr);
  raise(sig);
  _exit(128 + sig);  // only if the signal did not end the program
}

}  // namespace

EndSignalsBlocked::EndSignalsBlocked() {
  sigset_t set = EndSet();
  sigprocmask(SIG_BLOCK, &set, &old_);
}

EndSignalsBlocked::~EndSignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

void SetInterruptNote(const char* what) {
  char note[sizeof Pending.Note];
  // On a terminal the line may begin after a progress line's text.
  int n = snprintf(note, sizeof note, "%s%sInterrupted%s\n", isatty(Pending.NoteFd) ? "\n" : "",
                   Out.VerString, what);
  if (n < 0) return;
  if (static_cast<size_t>(n) >= sizeof note) n = static_cast<int>(sizeof note - 1);
  EndSignalsBlocked blocked;
  memcpy(Pending.Note, note, static_cast<size_t>(n) + 1);
  Pending.NoteLen = n;
}

void CatchEndSignals() {
  {
    EndSignalsBlocked blocked;
    Pending.NoteFd = Out.Display ? fileno(Out.Display) : STDERR_FILENO;
  }
  SetInterruptNote("");
  struct sigaction sa = {};
  sa.sa_handler = OnEndSignal;
  sa.sa_mask = EndSet();  // one handler at a time
  for (int sig : EndSignals) {
    struct sigaction old;
    // A signal the caller ignores (nohup, a background job) stays ignored.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) sigaction(sig, &sa, nullptr);
  }
}

// The document's bytes on their way out: one buffer, written with write(2)
// (writev(2) with the kept texts it is lent) to the output's descriptor,
// or to the reverse-order sort file while a file's pages are collected
// there. All of the document passes through it:
// the header, prolog and setup, copied PostScript files, the trailer, and
// the page output of StringOut (which appends to the sort block instead
// while the memory method collects pages).
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstring>
#include <memory>

class OutputWriter {
 public:
  // Few write calls, each large enough that the file system's cost per
  // call and per page of its cache is small (the default job on 21 MB to
  // a file takes a tenth less time with 1 MiB than with 128 KiB, box art
  // and -inf more); a line of the longest string a printer takes fits
  // whole. The first write is made at kFirstWrite, each later one at twice
  // the size of the one before it up to kCapacity: a failed write is seen
  // within a few dozen pages of where it happened when it is the first
  // (CheckOutput at each page's end), a few hundred later on.
  static constexpr size_t kCapacity = size_t{1} << 20;
  static constexpr size_t kFirstWrite = size_t{1} << 17;

  OutputWriter() = default;
  OutputWriter(OutputWriter&&) = default;
  OutputWriter& operator=(OutputWriter&&) = default;

  // The document output, written from here on; the buffer is made once.
  void Attach(int fd);
  // What is still in the buffer is dropped (a failed run): nothing more is
  // written to the descriptor, which the caller closes.
  void Detach();
  bool Attached() const { return out_fd_ >= 0; }

  // Page output goes to fd (the sort file) until Undivert; what the
  // buffer holds for the output is written first.
  void Divert(int fd);
  // The sort file is written out and the output is the target again: false
  // when a write to the sort file failed (DivertError says why).
  bool Undivert();
  // Back to the output without writing the rest of the sort file.
  void DropDivert();
  bool Diverted() const { return sort_fd_ >= 0; }
  int Target() const { return sort_fd_ >= 0 ? sort_fd_ : out_fd_; }

  void Write(const char* text, size_t len) {
    if (len <= static_cast<size_t>(end_ - ptr_)) {
      memcpy(ptr_, text, len);
      ptr_ += len;
      return;
    }
    WriteLarge(text, len);
  }
  void Write(const char* text) { Write(text, strlen(text)); }
  // Text that stays where it is until the next Flush (the pages of reverse
  // order collected in memory): a large one is written from there with
  // what the buffer holds around it, in one writev, and never copied into
  // the buffer. The caller flushes before the text goes away.
  void WriteKept(const char* text, size_t len) {
    if (len < kKeptMin || !end_) {
      Write(text, len);
      return;
    }
    Keep(text, len);
  }
  void Put(char c) { Write(&c, 1); }
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // len bytes at the fill point, taken as written: the caller composes
  // them there before anything else is written. len is at most kCapacity.
  char* Claim(size_t len) {
    if (len <= static_cast<size_t>(end_ - ptr_)) {
      char* at = ptr_;
      ptr_ += len;
      return at;
    }
    return ClaimAfterFlush(len);
  }
  // Room for up to most bytes at the fill point, of which Commit takes
  // those composed; nullptr when most exceeds the buffer or nothing is
  // attached.
  char* Reserve(size_t most) {
    if (most <= static_cast<size_t>(end_ - ptr_)) return ptr_;
    return ReserveAfterFlush(most);
  }
  // Kept texts shorter than this are copied: a piece of a writev costs
  // more than copying a short text.
  static constexpr size_t kKeptMin = 512;
  void Commit(size_t len) { ptr_ += len; }
  // Whether kept texts wait for the next Flush.
  bool HoldsKept() const { return npieces_ > 0; }

  // Writes the buffer to the target: false when a write to it has failed,
  // now or before.
  bool Flush();
  // The cause of the first failed write to the output (0: none), and to
  // the sort file.
  int Error() const { return out_err_; }
  int DivertError() const { return sort_err_; }
  bool Failed() const { return out_err_ != 0; }

 private:
  void WriteLarge(const char* text, size_t len);
  void FlushFull(size_t len);
  void Keep(const char* text, size_t len);
  void SendPieces();  // the kept pieces and the buffer's bytes between them
  char* ClaimAfterFlush(size_t len);
  char* ReserveAfterFlush(size_t most);
  void Send(const char* text, size_t len);  // to the target, unbuffered

  std::unique_ptr<char[]> buf_;
  char* ptr_ = nullptr;  // the fill point
  char* end_ = nullptr;  // where the buffer is written out; null while nothing is attached
  size_t fill_ = kFirstWrite;  // the size of the next write of a full buffer
  int out_fd_ = -1, sort_fd_ = -1;
  int out_err_ = 0, sort_err_ = 0;
  std::unique_ptr<char[]> spill_;  // what is claimed while nothing is attached, dropped
  // The document from the buffer's start up to the fill point, when texts
  // are kept: the pieces, then the buffer's bytes from `rest_` on.
  static constexpr int kPieces = 512;
  iovec pieces_[kPieces];
  int npieces_ = 0;
  char* rest_ = nullptr;
};

// Writes all of text to fd, going on after a signal and a short write:
// 0, or the cause of the failure.
int WriteFully(int fd, const char* text, size_t len);
// The same for the n pieces of iov, which it consumes.
int WritePiecesFully(int fd, iovec* iov, int n);

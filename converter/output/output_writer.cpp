// The output writer of output_writer.h.
#include "output_writer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

int WriteFully(int fd, const char* text, size_t len) {
  while (len > 0) {
    ssize_t n = write(fd, text, len);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A descriptor left non-blocking by whoever handed it over: wait
      // until it takes more, as a blocking one would.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd p = {fd, POLLOUT, 0};
        if (poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return errno ? errno : EIO;
    }
    if (n == 0) return EIO;
    text += n;
    len -= static_cast<size_t>(n);
  }
  return 0;
}

int WritePiecesFully(int fd, iovec* iov, int n) {
  while (n > 0) {
    ssize_t done = writev(fd, iov, n);
    if (done < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd p = {fd, POLLOUT, 0};
        if (poll(&p, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return errno ? errno : EIO;
    }
    if (done == 0) return EIO;
    // Past the pieces written whole, into the one written in part.
    size_t left = static_cast<size_t>(done);
    while (n > 0 && left >= iov->iov_len) {
      left -= iov->iov_len;
      ++iov;
      --n;
    }
    if (n > 0) {
      iov->iov_base = static_cast<char*>(iov->iov_base) + left;
      iov->iov_len -= left;
    }
  }
  return 0;
}

void OutputWriter::Attach(int fd) {
  if (end_) Flush();  // what was written before goes where it was meant to
  if (!buf_) buf_.reset(new char[kCapacity]);
  out_fd_ = fd;
  sort_fd_ = -1;
  out_err_ = sort_err_ = 0;
  ptr_ = buf_.get();
  fill_ = kFirstWrite;
  end_ = ptr_ + fill_;
  npieces_ = 0;
}

void OutputWriter::Detach() {
  out_fd_ = sort_fd_ = -1;
  ptr_ = end_ = nullptr;
  npieces_ = 0;
}

// After a failed write the target takes nothing more: what would follow
// the gap is no use, and the failure is reported when the output is checked.
void OutputWriter::Send(const char* text, size_t len) {
  int& err = sort_fd_ >= 0 ? sort_err_ : out_err_;
  int fd = Target();
  if (err || len == 0) return;
  if (fd < 0 || !text) {
    err = EBADF;
    return;
  }
  err = WriteFully(fd, text, len);
}

void OutputWriter::Keep(const char* text, size_t len) {
  if (npieces_ == 0) rest_ = buf_.get();
  if (ptr_ != rest_) pieces_[npieces_++] = {rest_, static_cast<size_t>(ptr_ - rest_)};
  pieces_[npieces_++] = {const_cast<char*>(text), len};
  rest_ = ptr_;
  if (npieces_ >= kPieces - 3) FlushFull(0);  // room for two more and the rest
}

void OutputWriter::SendPieces() {
  if (ptr_ != rest_) pieces_[npieces_++] = {rest_, static_cast<size_t>(ptr_ - rest_)};
  const int n = npieces_;
  npieces_ = 0;
  ptr_ = buf_.get();
  int& err = sort_fd_ >= 0 ? sort_err_ : out_err_;
  if (err) return;
  err = WritePiecesFully(Target(), pieces_, n);
}

bool OutputWriter::Flush() {
  if (npieces_) {
    SendPieces();
  } else if (buf_ && ptr_ != buf_.get()) {
    Send(buf_.get(), static_cast<size_t>(ptr_ - buf_.get()));
    ptr_ = buf_.get();
  }
  return (sort_fd_ >= 0 ? sort_err_ : out_err_) == 0;
}

// The buffer is written out because it is full: the next write may be
// larger, and len bytes fit at the fill point.
void OutputWriter::FlushFull(size_t len) {
  Flush();
  fill_ = std::min(2 * fill_, kCapacity);
  end_ = buf_.get() + std::max(fill_, len);
}

// A text larger than the buffer goes out as it is, after what the buffer
// holds: no copy of it is made.
void OutputWriter::WriteLarge(const char* text, size_t len) {
  if (!end_) {
    Send(text, len);  // nothing attached: recorded as a failure
    return;
  }
  if (len >= kCapacity / 2) {
    Flush();
    Send(text, len);
    return;
  }
  FlushFull(len);
  memcpy(ptr_, text, len);
  ptr_ += len;
}

char* OutputWriter::ClaimAfterFlush(size_t len) {
  if (!end_ || len > kCapacity) {
    // Nowhere to go: dropped, as a write without a target is.
    if (!spill_) spill_.reset(new char[kCapacity]);
    Send(nullptr, 1);
    return spill_.get();
  }
  FlushFull(len);
  char* at = ptr_;
  ptr_ += len;
  return at;
}

char* OutputWriter::ReserveAfterFlush(size_t most) {
  if (!end_ || most > kCapacity) return nullptr;
  FlushFull(most);
  return ptr_;
}

void OutputWriter::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const size_t room = static_cast<size_t>(end_ - ptr_);
  int n = room ? vsnprintf(ptr_, room, format, args) : vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n >= 0 && static_cast<size_t>(n) < room) {
    ptr_ += n;
  } else if (n >= 0) {
    // vsnprintf writes its terminator too: one byte more than the text.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    vsnprintf(&text[0], text.size(), format, again);
    Write(text.data(), static_cast<size_t>(n));
  }
  va_end(again);
}

void OutputWriter::Divert(int fd) {
  Flush();
  sort_fd_ = fd;
  sort_err_ = 0;
}

bool OutputWriter::Undivert() {
  bool ok = Flush();
  sort_fd_ = -1;
  return ok;
}

void OutputWriter::DropDivert() {
  if (sort_fd_ < 0) return;
  if (buf_) ptr_ = buf_.get();
  npieces_ = 0;
  sort_fd_ = -1;
}

// The scan before the setup: the characters every input of the run uses,
// read before the first page is written, so that the setup can define the
// glyphs the document needs. Named files are read twice; standard input,
// which cannot be, is held for the conversion: in memory up to a bound,
// beyond it in a temporary file.
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "unicode.h"
#include "zebo.h"

namespace {

constexpr size_t kBlock = 1 << 16;
// Standard input up to this size is held in memory; a larger one goes to
// a temporary file, so that the held input never adds more than this to
// the run's memory.
constexpr size_t kHeldInMemory = 4 << 20;

unsigned char ScanBuf[kBlock + 4];

// Reads a whole stream block by block, each block handed to `keep`, and
// counts its characters: as UTF-8 into `counts` when `find` is false,
// else as the encoding its start shows. A UTF-16 stream is only read here
// (the caller counts it once made UTF-8); any other is checked as it is
// counted, into counts of its own that join `counts` when it proves UTF-8
// text. A sequence cut by a block's end is completed by the next block. A
// byte order mark at the start is no text. *enc: what the stream is.
template <class Keep>
int ScanStream(FILE* fp, CharCounts& counts, bool find, InputEncoding* enc, Keep keep) {
  size_t carry = 0;
  bool first = true, checking = false, bad = false, beyond = false;
  CharCounts own;
  own.first_lead = counts.first_lead;
  *enc = kUtf8;
  for (;;) {
    size_t n = fread(ScanBuf + carry, 1, kBlock, fp);
    keep(ScanBuf + carry, n);
    size_t len = carry + n, from = 0;
    bool last = n == 0;
    if (first && (len >= 3 || last)) {
      first = false;
      InputEncoding marked = MarkedEncoding(ScanBuf, len);
      if (find) {
        *enc = marked;
        checking = marked == kBytes;
      }
      if (marked == kUtf8) from = 3;
    }
    if (first || *enc == kUtf16LE || *enc == kUtf16BE || bad) {
      carry = first ? len : 0;
    } else if (checking) {
      size_t leads = last ? len : len > 3 ? len - 3 : 0;
      size_t used = CheckUtf8(own, ScanBuf, leads, len, &beyond);
      if (used == SIZE_MAX) {
        bad = true;
        carry = 0;
      } else {
        carry = len - used;
        memmove(ScanBuf, ScanBuf + used, carry);
      }
    } else {
      size_t used = from + CountUtf8(counts, ScanBuf + from, len - from, last);
      carry = len - used;
      memmove(ScanBuf, ScanBuf + used, carry);
    }
    if (last) break;
  }
  if (checking) {
    *enc = !bad && beyond ? kUtf8 : kBytes;
    if (*enc == kUtf8) AddCounts(counts, own);
  }
  return ferror(fp) ? (errno ? errno : EIO) : 0;
}

// A UTF-16 stream counted as the conversion will read it: made UTF-8,
// its byte order mark the UTF-8 one, which is no text.
int CountUtf16(FILE* fp, bool big_endian, CharCounts& counts) {
  ResetUtf16(big_endian);
  size_t carry = 0;
  for (bool first = true;; first = false) {
    size_t n = ReadUtf16(fp, ScanBuf + carry, kBlock);
    size_t len = carry + n, from = first && MarkedEncoding(ScanBuf, len) == kUtf8 ? 3 : 0;
    size_t used = from + CountUtf8(counts, ScanBuf + from, len - from, n == 0);
    carry = len - used;
    memmove(ScanBuf, ScanBuf + used, carry);
    if (n == 0) break;
  }
  return ferror(fp) ? (errno ? errno : EIO) : 0;
}

// A whole stream block by block, each block handed to `keep`.
template <class Keep>
int ReadStream(FILE* fp, Keep keep) {
  size_t n;
  while ((n = fread(ScanBuf, 1, kBlock, fp)) != 0) keep(ScanBuf, n);
  return ferror(fp) ? (errno ? errno : EIO) : 0;
}

void CountText(CharCounts& counts, const char* text) {
  CountUtf8(counts, reinterpret_cast<const unsigned char*>(text), strlen(text), true);
}

// Without an encoding option: the encoding of an input whose start has
// been read (head), and its characters counted when it is UTF-8 or UTF-16.
// The counts of a file that is no UTF-8 text are not kept.
InputEncoding FindAndCount(FILE* fp, const char* head, size_t n, bool whole, uint64_t size, int* err) {
  InputEncoding enc = MarkedEncoding(reinterpret_cast<const unsigned char*>(head), n);
  if (enc == kUtf16LE || enc == kUtf16BE) {
    *err = CountUtf16(fp, enc == kUtf16BE, *Glyphs.Body);
  } else if (!whole) {
    *err = ScanStream(fp, *Glyphs.Body, true, &enc, [](const unsigned char*, size_t) {});
  } else if (enc == kUtf8) {
    *err = CountWindows(fileno(fp), size, *Glyphs.Body);
  } else {
    CharCounts own;
    own.first_lead = Glyphs.Body->first_lead;
    bool utf8 = false, beyond = false;
    *err = CheckWindows(fileno(fp), size, own, &utf8, &beyond);
    if (utf8 && beyond) {
      enc = kUtf8;
      AddCounts(*Glyphs.Body, own);
    }
  }
  return enc;
}

// What the conversion will read of a file: nothing of a PostScript file
// that will be skipped or copied unchanged (asked about, it may be
// converted and is counted).
void CountFile(const char* name) {
  FILE* fp = OpenRegular(name);
  if (!fp) return;  // the conversion reports it
  char head[4];
  size_t n = fread(head, 1, 4, fp);
  rewind(fp);
  int action = Cfg.DefAction | 0x20;  // in small letters
  if (IsPostScriptHead(head, n) && (action == 's' || action == 'o')) {
    fclose(fp);
    return;
  }
  const bool find = !Cfg.bUtf8Input;
  // A file whose size does not tell how much it holds is read as a stream.
  struct stat st;
  if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    InputEncoding enc = kUtf8;
    int err = 0;
    if (find)
      enc = FindAndCount(fp, head, n, false, 0, &err);
    else
      ScanStream(fp, *Glyphs.Body, false, &enc, [](const unsigned char*, size_t) {});
    if (find && fstat(fileno(fp), &st) == 0) RememberEncoding(st.st_dev, st.st_ino, false, enc);
    fclose(fp);
    return;
  }
  // A file that ends before the size it had, or has after the scan a size
  // smaller than that, changed under the program: what the setup defines
  // and what the conversion reads need not be the same text.
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  int err = 0;
  if (find) {
    RememberEncoding(st.st_dev, st.st_ino, false, FindAndCount(fp, head, n, true, size, &err));
  } else {
    err = CountWindows(fileno(fp), size, *Glyphs.Body);
  }
  if (!err && (fstat(fileno(fp), &st) != 0 || static_cast<uint64_t>(st.st_size) < size)) err = ENODATA;
  if (err) ReadFailed(name, err);
  fclose(fp);
}

// Standard input held: memory first, then a temporary file.
struct Held {
  unsigned char* mem = nullptr;
  size_t len = 0, pos = 0;
  int fd = -1;
  int err = 0;  // the read error that ended standard input, given back at the end
};

ssize_t HeldRead(void* cookie, char* buf, size_t size) {
  Held* h = static_cast<Held*>(cookie);
  if (h->fd >= 0) {
    ssize_t n = read(h->fd, buf, size);
    if (n != 0) return n;
  } else if (h->pos < h->len) {
    size_t n = std::min(size, h->len - h->pos);
    memcpy(buf, h->mem + h->pos, n);
    h->pos += n;
    return static_cast<ssize_t>(n);
  }
  if (!h->err) return 0;
  errno = h->err;
  return -1;
}

// The conversion reads the held input again from its start after the
// count of its pages.
int HeldSeek(void* cookie, off64_t* offset, int whence) {
  Held* h = static_cast<Held*>(cookie);
  if (h->fd >= 0) {
    off64_t at = lseek64(h->fd, *offset, whence);
    if (at < 0) return -1;
    *offset = at;
    return 0;
  }
  off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off64_t>(h->pos)
                                                             : static_cast<off64_t>(h->len);
  off64_t at = base + *offset;
  if (at < 0 || static_cast<uint64_t>(at) > h->len) {
    errno = EINVAL;
    return -1;
  }
  h->pos = static_cast<size_t>(at);
  *offset = at;
  return 0;
}

int HeldClose(void* cookie) {
  Held* h = static_cast<Held*>(cookie);
  if (h->fd >= 0) close(h->fd);
  free(h->mem);
  delete h;
  return 0;
}

[[noreturn]] void HoldFailed(const char* name, int err) {
  Say("%sCould not hold standard input in the temporary file %s %s (%s)\n", Out.VerString, ArrowR,
      name, strerror(err ? err : EIO));
  MyExit(1, 0);
}

void WriteAll(int fd, const unsigned char* p, size_t n, const char* name) {
  while (n) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) HoldFailed(name, errno);
    p += w;
    n -= static_cast<size_t>(w);
  }
}

int HeldKeep(void*) { return 0; }

// Standard input held; with `scan` its characters counted (and, when no
// option names the encoding, its encoding found) as the scan counts a file.
void HoldStdin(bool scan = true) {
  if (Glyphs.HeldStdin || Out.bStdinClosed) return;  // read once; a closed one is reported later
  Held* h = new Held;
  size_t cap = 0;
  std::string name;
  const bool find = !Cfg.bUtf8Input;
  InputEncoding enc = kUtf8;
  auto keep = [&](const unsigned char* p, size_t n) {
    if (n == 0) return;
    if (h->fd < 0 && h->len + n > kHeldInMemory) {
      h->fd = MakeTempFile("zebo-stdin", &name);
      if (h->fd < 0) HoldFailed(name.c_str(), errno);
      WriteAll(h->fd, h->mem, h->len, name.c_str());
      free(h->mem);
      h->mem = nullptr;
    }
    if (h->fd >= 0) {
      WriteAll(h->fd, p, n, name.c_str());
      return;
    }
    if (h->len + n > cap) {
      cap = std::max(h->len + n, 2 * cap);
      h->mem = static_cast<unsigned char*>(GrowBuffer(h->mem, cap));
    }
    memcpy(h->mem + h->len, p, n);
    h->len += n;
  };
  h->err = scan ? ScanStream(stdin, *Glyphs.Body, find, &enc, keep) : ReadStream(stdin, keep);
  if (h->fd >= 0 && lseek(h->fd, 0, SEEK_SET) != 0) HoldFailed(name.c_str(), errno);
  if (scan && (enc == kUtf16LE || enc == kUtf16BE)) {
    // Counted from the held copy, read once more as the conversion will.
    FILE* again = fopencookie(h, "r", {HeldRead, nullptr, nullptr, HeldKeep});
    if (again) {
      CountUtf16(again, enc == kUtf16BE, *Glyphs.Body);
      fclose(again);
    }
    h->pos = 0;
    if (h->fd >= 0 && lseek(h->fd, 0, SEEK_SET) != 0) HoldFailed(name.c_str(), errno);
  }
  if (scan && find) RememberEncoding(0, 0, true, enc);
  Glyphs.HeldStdin = fopencookie(h, "r", {HeldRead, nullptr, HeldSeek, HeldClose});
  if (!Glyphs.HeldStdin) {
    HeldClose(h);
    Say("%sNot enough free memory available!\n", Out.VerString);
    MyExit(1, 0);
  }
  // The temporary file is read back in blocks as large as it was written in.
  setvbuf(Glyphs.HeldStdin, nullptr, _IOFBF, kBlock);
}

}  // namespace

// The n bytes at off, all of them: 0, or the error of the read; ENODATA
// when the file ends before them.
int ReadWindow(int fd, unsigned char* buf, size_t n, uint64_t off) {
  while (n) {
    ssize_t got = pread(fd, buf, n, static_cast<off_t>(off));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno ? errno : EIO;
    if (got == 0) return ENODATA;
    buf += got;
    n -= static_cast<size_t>(got);
    off += static_cast<uint64_t>(got);
  }
  return 0;
}

// A regular file of `size` bytes counted a window at a time, read at its
// offset into one buffer (so that the run's memory never holds more of
// it; a mapping would be no faster, and a file that shrinks under a
// mapping ends the program with a bus error). Each window counts the
// sequences whose first byte it holds, reading up to three bytes into the
// next window for the last of them: the bytes it counts from are never
// part of another sequence, so the windows can go in any order. They go
// from the file's end to its start, so that the start, which the
// conversion reads first, is what the cache still holds of a file larger
// than it.
int CountWindows(int fd, uint64_t size, CharCounts& counts) {
  constexpr size_t kWindow = kScanWindow;
  if (size == 0) return 0;
  unsigned char* buf = static_cast<unsigned char*>(GrowBuffer(nullptr, kWindow + 3));
  int err = 0;
  for (uint64_t k = (size - 1) / kWindow + 1; k-- > 0;) {
    const uint64_t off = k * kWindow;
    size_t leads = static_cast<size_t>(std::min<uint64_t>(kWindow, size - off));
    size_t len = static_cast<size_t>(std::min<uint64_t>(kWindow + 3, size - off));
    if ((err = ReadWindow(fd, buf, len, off)) != 0) break;
    const unsigned char* p = buf;
    size_t from = off == 0 && len >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
    from += CountUtf8(counts, p + from, leads - from, leads == len);
    // What is left starts a sequence that may reach into the next window.
    while (from < leads) {
      size_t used = 1;
      int cp = p[from] < counts.first_lead ? -1 : Utf8DecodeFast(p + from, len - from, &used);
      if (cp >= 0) CountChar(counts, static_cast<uint32_t>(cp));
      from += used;
    }
  }
  free(buf);
  return err;
}

// CountWindows that checks the text: each window checks the sequences
// whose first byte it holds, after the continuation bytes it begins with,
// which must be those that the last sequence of the window before it
// takes. The first byte that is no part of a valid sequence ends it.
int CheckWindows(int fd, uint64_t size, CharCounts& counts, bool* utf8, bool* beyond) {
  constexpr size_t kWindow = kScanWindow;
  *utf8 = true;
  if (size == 0) return 0;
  unsigned char* buf = static_cast<unsigned char*>(GrowBuffer(nullptr, kWindow + 3));
  int err = 0;
  size_t taken = 0;  // the continuation bytes the window after this one began with
  for (uint64_t k = (size - 1) / kWindow + 1; k-- > 0;) {
    const uint64_t off = k * kWindow;
    size_t leads = static_cast<size_t>(std::min<uint64_t>(kWindow, size - off));
    size_t len = static_cast<size_t>(std::min<uint64_t>(kWindow + 3, size - off));
    if ((err = ReadWindow(fd, buf, len, off)) != 0) break;
    size_t from = 0;
    if (off > 0)
      while (from < 3 && from < leads && (buf[from] & 0xC0) == 0x80) ++from;
    size_t end = CheckUtf8(counts, buf + from, leads - from, len - from, beyond);
    if (end == SIZE_MAX || from + end - leads != taken) {
      *utf8 = false;
      break;
    }
    taken = from;
  }
  free(buf);
  return err;
}

namespace {
// The inputs of the run, for a plan that reads them once more.
int InputsCount = 0;
char** Inputs = nullptr;

// The held standard input, read and rewound.
void ReadHeldAgain(void (*read)(FILE* fp)) {
  FILE* held = Glyphs.HeldStdin;
  if (!held || fseeko(held, 0, SEEK_SET) != 0) return;
  read(held);
  clearerr(held);
  fseeko(held, 0, SEEK_SET);
}

}  // namespace

void ReadInputsAgain(void (*read)(FILE* fp)) {
  if (Job.ArgNum >= InputsCount) ReadHeldAgain(read);
  for (int i = Job.ArgNum; i < InputsCount; ++i) {
    if (strcmp(Inputs[i], "-") == 0) {
      ReadHeldAgain(read);
      continue;
    }
    if (!MyFindFirst(Inputs[i])) continue;
    do {
      if (FILE* fp = OpenRegular(Job.FndFile.fname.c_str())) {
        read(fp);
        fclose(fp);
      }
    } while (MyFindNext());
  }
}

void ScanInputs(int argc, char** argv) {
  InputsCount = argc;
  Inputs = argv;
  Glyphs.Body = new CharCounts;
  Glyphs.Body->first_lead = FirstCountedLead();
  Glyphs.Head = new CharCounts;
  // The normal banner shows the file's name (or the -fn text) in the head
  // font; the gaudy one has fonts of its own. The texts of the options
  // count when they are read as UTF-8, a file's name when it is.
  const bool texts = Lay.bUtf8Texts;
  bool names = Cfg.bBannerOn && !Cfg.bGaudyMode && !Cfg.bGaudy1;
  if (texts && names && Cfg.bFNSpecified) CountText(*Glyphs.Head, Cfg.AltFileNameRaw.c_str());
  if (texts && Cfg.bBackText) {
    Glyphs.Own[kBackText] = new CharCounts;
    CountText(*Glyphs.Own[kBackText], Lay.BackTextRaw.c_str());
  }
  if (texts && Cfg.bBannerOn && Cfg.bGaudyMode && !Cfg.FileCommentRaw.empty()) {
    Glyphs.Own[kCommentText] = new CharCounts;
    CountText(*Glyphs.Own[kCommentText], RawWithId(Cfg.FileCommentRaw).c_str());
  }
  // The gaudy banner's names, in Times-Roman.
  CharCounts* gaudy = nullptr;
  if (Cfg.bBannerOn && Cfg.bGaudyMode) {
    gaudy = Glyphs.Own[kNameText] = new CharCounts;
    if (texts && Cfg.bFNSpecified) CountText(*gaudy, RawWithId(Cfg.AltFileNameRaw).c_str());
  }
  auto name = [names, gaudy](const char* n) {
    if (Cfg.bFNSpecified || !Utf8Name(n)) return;
    if (names) CountText(*Glyphs.Head, n);
    if (gaudy) CountText(*gaudy, n);
  };
  if (Job.ArgNum == argc) HoldStdin();
  for (int i = Job.ArgNum; i < argc; ++i) {
    if (strcmp(argv[i], "-") == 0) {
      HoldStdin();
      continue;
    }
    if (!MyFindFirst(argv[i])) continue;  // the conversion reports it
    do {
      name(Job.FndFile.fname.c_str());
      CountFile(Job.FndFile.fname.c_str());
    } while (MyFindNext());
  }
  PlanGlyphs(ReadInputsAgain);
}

FILE* StdinForReading() {
  // The count of "page n of m" reads the input twice: a regular file can
  // be, any other standard input is held.
  struct stat st;
  if (Cfg.bPageOfTotal && Job.bBannerOn &&
      (fstat(STDIN_FILENO, &st) != 0 || !S_ISREG(st.st_mode) || ftello(stdin) < 0))
    HoldStdin(false);
  FILE* held = Glyphs.HeldStdin;
  if (!held) return stdin;
  Glyphs.HeldStdin = nullptr;  // standard input is read once, as without the scan
  return held;
}

// The least a converter of this text must do, as one tuned loop: read it,
// cut it into lines of at most COLUMNS characters, drop each line's
// trailing blanks, escape it for a PostScript string and write it as zebo
// writes a line, "y (text)B", with y going down the page by PITCH from TOP
// and back after LINES lines. No pages, headers, fonts or options: for
// scripts/bench, to set zebo's default job against. It is meant for plain
// text without tabs, form feeds or carriage returns (the bench corpus); such
// bytes are escaped like any other control character.
//
//   escape_loop TEXT OUT [COLUMNS LINES TOP PITCH]   (default 89 70 15390 210)
//
// Sixteen bytes are looked at and stored at once (SSE2): a block without a
// line end or a byte to escape costs a load, two compares and a store.
#include <emmintrin.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kIn = 1 << 16, kOut = 1 << 17;
unsigned char In[kIn + 16];   // a line carried over from the last read, then the new bytes
unsigned char Out[kOut + 512];  // room past the flush point for one piece of a line
size_t OutLen = 0;
int OutFd = -1;

void Flush() {
  for (size_t done = 0; done < OutLen;) {
    ssize_t n = write(OutFd, Out + done, OutLen - done);
    if (n <= 0) {
      perror("write");
      exit(1);
    }
    done += static_cast<size_t>(n);
  }
  OutLen = 0;
}

// The bytes of 16 that a string does not hold as they are, and the line feeds.
inline unsigned EscapeMask(__m128i v) {
  __m128i low = _mm_cmplt_epi8(v, _mm_set1_epi8(32));  // controls and 128 up
  __m128i paren = _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(1)), _mm_set1_epi8(')'));
  __m128i back = _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, _mm_or_si128(paren, back))));
}

// One byte of a string, escaped: returns the bytes written.
inline size_t PutByte(unsigned char c, unsigned char* o) {
  if (c == '(' || c == ')' || c == '\\') {
    o[0] = '\\';
    o[1] = c;
    return 2;
  }
  if (c >= 32 && c < 128) {
    o[0] = c;
    return 1;
  }
  o[0] = '\\';
  o[1] = static_cast<unsigned char>('0' + (c >> 6));
  o[2] = static_cast<unsigned char>('0' + ((c >> 3) & 7));
  o[3] = static_cast<unsigned char>('0' + (c & 7));
  return 4;
}

struct Head {
  char text[16];
  size_t len;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 7) {
    fprintf(stderr, "usage: escape_loop TEXT OUT [COLUMNS LINES TOP PITCH]\n");
    return 2;
  }
  const size_t columns = argc == 7 ? strtoul(argv[3], nullptr, 10) : 89;
  const size_t lines = argc == 7 ? strtoul(argv[4], nullptr, 10) : 70;
  const long top = argc == 7 ? strtol(argv[5], nullptr, 10) : 15390;
  const long pitch = argc == 7 ? strtol(argv[6], nullptr, 10) : 210;
  if (columns == 0 || columns > 100 || lines == 0 || lines > 1000) {
    fprintf(stderr, "escape_loop: COLUMNS 1 to 100, LINES 1 to 1000\n");
    return 2;
  }
  int in = open(argv[1], O_RDONLY);
  OutFd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || OutFd < 0) {
    perror("open");
    return 1;
  }
  // The baselines of a page, formatted once.
  Head* heads = new Head[lines];
  for (size_t k = 0; k < lines; ++k)
    heads[k].len = static_cast<size_t>(
        snprintf(heads[k].text, sizeof heads[k].text, "%ld (", top - static_cast<long>(k) * pitch));
  size_t slot = 0;  // the line's place on the page
  size_t have = 0;  // bytes in In, from its start
  for (bool eof = false; !eof;) {
    ssize_t got = read(in, In + have, kIn - have);
    if (got < 0) {
      perror("read");
      return 1;
    }
    eof = got == 0;
    have += static_cast<size_t>(got);
    memset(In + have, '\n', 16);  // the end of what is read stops every scan
    size_t pos = 0;
    while (pos < have) {
      // One piece: a line, or the part of one that fits the columns.
      const unsigned char* p = In + pos;
      const size_t left = have - pos;
      unsigned char* o = Out + OutLen;
      const Head& h = heads[slot];
      memcpy(o, h.text, 16);
      unsigned char* text = o + h.len;
      unsigned char* t = text;
      size_t i = 0;
      for (;;) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        __m128i feeds = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
        unsigned nl = static_cast<unsigned>(_mm_movemask_epi8(feeds));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(t), v);
        size_t stop = nl ? static_cast<size_t>(__builtin_ctz(nl)) : 16;
        if (i + stop > columns) stop = columns - i;
        if (EscapeMask(v) & ((1u << stop) - 1)) {
          for (size_t k = 0; k < stop; ++k) t += PutByte(p[i + k], t);
        } else {
          t += stop;
        }
        i += stop;
        if (i == columns || stop < 16) break;
      }
      // A piece that reaches the end of what is read may go on (or have its
      // line feed) in the next read, unless there is none.
      if (i == left && !eof) break;
      const bool feed = i < left && p[i] == '\n';
      while (t > text && t[-1] == ' ') --t;
      if (t > text) {
        memcpy(t, ")B\n", 3);
        OutLen += static_cast<size_t>(t + 3 - o);
        if (OutLen >= kOut) Flush();
      }
      slot = slot + 1 == lines ? 0 : slot + 1;
      pos += i + feed;
    }
    // What is left starts a line that the next read completes.
    memmove(In, In + pos, have - pos);
    have -= pos;
  }
  Flush();
  close(OutFd);
  close(in);
  delete[] heads;
  return 0;
}

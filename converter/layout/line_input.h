// The line engine's input: the block of bytes read from the file, and the
// runs of ordinary bytes and UTF-8 letters taken from it whole.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lineinput {

// The input is read in blocks; the engine looks at the bytes in place. Up
// to 64 bytes may be looked at past the end of what was read: the buffer
// has room for them.
constexpr size_t kInCap = 1 << 15;
extern unsigned char InBuf[kInCap + 64];
extern size_t InPos, InLen;
// Where InBuf begins in the input: the bytes read before it.
extern uint64_t InBase;

// Reads the next block into InBuf from its start; false at the end of the
// input.
bool Refill();

// The byte at InPos, taken; EOF at the end of the input.
int NextByte();

// Makes at least n bytes visible from InPos unless the input ends first.
// The test runs for each character decoded: only the move and the reads
// are a call.
void ReadAhead(size_t n);

inline void Lookahead(size_t n) {
  if (InLen - InPos < n) ReadAhead(n);
}

// For UTF-8 input, before its first run of letters.
void PreparePairTargets();

// The runs that the engine takes whole, stored on the line: the bytes of
// input taken (line_input.cpp says which).
size_t TakeLetters(const unsigned char* q, const unsigned char* end);
size_t TakeRun(const unsigned char* p, const unsigned char* end, bool utf8);

}  // namespace lineinput

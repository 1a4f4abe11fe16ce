// Page streams compressed on several cores come out as on one: the same
// streams, whole and in the order handed over, written at the same points
// between the caller's own writes.
#include "pdf_compress.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// What the writer sees, in order: "stream n dict text" (the text inflated
// again) and the caller's own "object n" writes between the handings over.
std::vector<std::string> Compressed(unsigned threads, int pages) {
  std::vector<std::string> log;
  PdfCompressor pages_out(
      [&log](uint32_t n, const std::string& dict, const std::vector<unsigned char>& packed) {
        std::string text(1 << 20, '\0');
        uLongf size = static_cast<uLongf>(text.size());
        int rc = uncompress(reinterpret_cast<Bytef*>(&text[0]), &size, packed.data(),
                            static_cast<uLong>(packed.size()));
        text.resize(rc == Z_OK ? size : 0);
        log.push_back("stream " + std::to_string(n) + dict + " " + text);
      },
      threads);
  std::string page;
  for (int k = 0; k < pages; ++k) {
    // Pages of different sizes, so that workers finish out of order.
    page.assign(static_cast<size_t>(1000 + (k * 7919) % 50000), static_cast<char>('a' + k % 26));
    page += std::to_string(k);
    pages_out.Submit(static_cast<uint32_t>(100 + k), page, k % 2 ? " /Odd true" : "");
    EXPECT_TRUE(page.empty());
    log.push_back("object " + std::to_string(k));
  }
  pages_out.Drain();
  return log;
}

TEST(PdfCompressor, SameStreamsAtTheSamePointsOnAnyNumberOfCores) {
  const std::vector<std::string> one = Compressed(1, 40);
  ASSERT_EQ(one.size(), 80u);
  // Every page comes back whole, each once, in the order handed over.
  size_t next = 0;
  for (const std::string& line : one) {
    if (line.rfind("stream ", 0) != 0) continue;
    const std::string head = "stream " + std::to_string(100 + next) + (next % 2 ? " /Odd true" : "") + " ";
    ASSERT_EQ(line.compare(0, head.size(), head), 0) << line.substr(0, 40);
    EXPECT_EQ(line.substr(line.size() - std::to_string(next).size()), std::to_string(next));
    ++next;
  }
  EXPECT_EQ(next, 40u);
  // The first stream is written once kInFlight pages wait, not before.
  EXPECT_EQ(one[PdfCompressor::kInFlight - 1].rfind("stream 100 ", 0), 0u);
  EXPECT_EQ(one[PdfCompressor::kInFlight - 2], "object " + std::to_string(PdfCompressor::kInFlight - 2));
  for (unsigned threads : {2u, 4u, 8u}) EXPECT_EQ(Compressed(threads, 40), one) << threads << " threads";
}

}  // namespace

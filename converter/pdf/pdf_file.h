// The PDF file as it is written: objects in order through the output
// writer, each one's offset kept for the cross-reference table, streams
// compressed (pdf_deflate).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pdf_compress.h"

class PdfFile {
 public:
  void Put(const char* text, size_t len);
  void Put(const std::string& text) { Put(text.data(), text.size()); }
  template <size_t N>
  void Put(const char (&literal)[N]) { Put(literal, N - 1); }
  void PutF(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // A new object number, and the start of object n ("n 0 obj").
  uint32_t NewObject() { return next_++; }
  void BeginObject(uint32_t n);
  // A whole object of the dictionary or other text.
  void Object(uint32_t n, const std::string& body);
  // A stream object of data, compressed; `dict` goes into its dictionary.
  void Stream(uint32_t n, const char* data, size_t len, const char* dict = "");
  void Stream(uint32_t n, const std::string& data) { Stream(n, data.data(), data.size()); }
  // The same, not compressed (small streams, which zlib would enlarge).
  void PlainStream(uint32_t n, const std::string& data);
  // A page's stream, compressed on another core and written later (by
  // Close at the latest); data is taken, and comes back emptied.
  void PageStream(uint32_t n, std::string& data, const char* dict = "");

  // The cross-reference table and trailer of the objects written.
  void Close(uint32_t root, uint32_t info);

  // Numbers below n are taken (by pages numbered in advance).
  void Reserve(uint32_t n) {
    if (next_ < n) next_ = n;
  }
  void Reset(uint32_t first_free);

 private:
  std::vector<uint64_t> offsets_;  // of object n at n
  uint64_t pos_ = 0;
  uint32_t next_ = 1;
  std::vector<unsigned char> packed_;
  static constexpr size_t kKeptRoom = 1 << 16;
  std::unique_ptr<PdfCompressor> pages_;
  void WritePacked(uint32_t n, const std::string& dict, const unsigned char* data, size_t size);
};

// A text as a PDF string: the parentheses, the backslash and the bytes
// outside printable ASCII escaped.
std::string PdfString(const std::string& text);

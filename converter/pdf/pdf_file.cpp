// Writing PDF objects: the offsets of the cross-reference table are counted
// as the bytes go out, so nothing is held back but the page being made.
#include "pdf_file.h"


#include <cstdarg>
#include <cstdio>

#include "pdf_deflate.h"
#include "platform.h"
#include "zebo.h"

// All output has to pass through here, PutF included: pos_ is the source of the offsets, so bytes
// written past it would shift every later entry of the cross-reference table.
void PdfFile::Put(const char* text, size_t len) {
  Out.Writer.Write(text, len);
  pos_ += len;
}

void PdfFile::PutF(const char* format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  // vsnprintf returns the length it wanted, not what fitted, so longer text is cut to 511 bytes;
  // names and dictionaries of open length go through Put.
  if (n > 0) Put(buf, static_cast<size_t>(n) < sizeof buf ? static_cast<size_t>(n) : sizeof buf - 1);
}

// Objects may come in any order of number: n = 7 on an empty table makes eight entries, with 0 to
// 6 at zero until their own turn.
void PdfFile::BeginObject(uint32_t n) {
  if (offsets_.size() <= n) offsets_.resize(n + 1, 0);
  offsets_[n] = pos_;
  PutF("%u 0 obj\n", n);
}

void PdfFile::Object(uint32_t n, const std::string& body) {
  BeginObject(n);
  Put(body);
  Put("\nendobj\n");
}

// Must come before the first PageStream, since it makes the compressor that one submits to.
void PdfFile::Reset(uint32_t first_free) {
  offsets_.clear();
  pos_ = 0;
  next_ = first_free;
  pages_.reset(new PdfCompressor([this](uint32_t n, const std::string& dict, const std::vector<unsigned char>& packed) {
    WritePacked(n, dict, packed.data(), packed.size());
  }));
}

void PdfFile::WritePacked(uint32_t n, const std::string& dict, const unsigned char* data, size_t size) {
  // Even empty data packs to a zlib header and checksum, so a size of zero can only mean failure.
  if (size == 0) {  // the compressor has no room to work in
    Say("%sNot enough free memory available!\n", Out.VerString);
    MyExit(1, 0);
  }
  BeginObject(n);
  PutF("<< /Length %lu /Filter /FlateDecode%s >>\nstream\n", static_cast<unsigned long>(size), dict.c_str());
  Put(reinterpret_cast<const char*>(data), size);
  Put("\nendstream\nendobj\n");
}

void PdfFile::Stream(uint32_t n, const char* data, size_t len, const char* dict) {
  PdfDeflate(data, len, &packed_);
  WritePacked(n, dict, packed_.data(), packed_.size());
  // A font file's room is not kept for the small streams after it.
  if (packed_.capacity() > kKeptRoom) std::vector<unsigned char>().swap(packed_);
}

void PdfFile::PageStream(uint32_t n, std::string& data, const char* dict) { pages_->Submit(n, data, dict); }

void PdfFile::PlainStream(uint32_t n, const std::string& data) {
  BeginObject(n);
  PutF("<< /Length %lu >>\nstream\n", static_cast<unsigned long>(data.size()));
  Put(data);
  Put("\nendstream\nendobj\n");
}

void PdfFile::Close(uint32_t root, uint32_t info) {
  // Pages still waiting are written first, as they move pos_ and fill in offsets_.
  if (pages_) pages_->Drain();
  uint64_t xref = pos_;
  if (offsets_.size() < next_) offsets_.resize(next_, 0);
  PutF("xref\n0 %lu\n0000000000 65535 f \n", static_cast<unsigned long>(offsets_.size()));
  // Each entry must be exactly 20 bytes, the space before the newline included, because readers
  // seek to entry n by multiplication.
  for (size_t n = 1; n < offsets_.size(); ++n)
    PutF("%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[n]));
  PutF("trailer\n<< /Size %lu /Root %u 0 R /Info %u 0 R >>\nstartxref\n%llu\n%%%%EOF\n",
       static_cast<unsigned long>(offsets_.size()), root, info,
       static_cast<unsigned long long>(xref));
}

std::string PdfString(const std::string& text) {
  std::string out = "(";
  for (char byte : text) {
    const unsigned char c = static_cast<unsigned char>(byte);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c > 126) {
      char oct[8];
      // Always three digits, so a digit following in the text is not read into the escape: byte
      // 233 becomes \351.
      snprintf(oct, sizeof oct, "\\%03o", c);
      out += oct;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + ")";
}

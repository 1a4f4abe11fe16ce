// libdeflate's fastest level: on the pages of 21 MB of text it takes half
// the time of zlib's fastest, for 5 % fewer bytes (zlib's default level
// takes three times as long for 2 % fewer). A compressor for each thread,
// made on its first stream.
#include <libdeflate.h>

#include "pdf_deflate.h"

namespace {

struct Compressor {
  libdeflate_compressor* c = libdeflate_alloc_compressor(1);
  ~Compressor() {
    if (c) libdeflate_free_compressor(c);
  }
};

}  // namespace

void PdfDeflate(const char* data, size_t len, std::vector<unsigned char>* out) {
  thread_local Compressor compressor;
  size_t size = 0;
  if (compressor.c) {
    out->resize(libdeflate_zlib_compress_bound(compressor.c, len));
    size = libdeflate_zlib_compress(compressor.c, data, len, out->data(), out->size());
  }
  out->resize(size);
}

const char* DeflateLibraryMissing() { return nullptr; }

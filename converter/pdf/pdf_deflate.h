// The compression of a PDF's streams (FlateDecode: zlib's format), by
// libdeflate where the build has it, zlib's own otherwise.
#pragma once

#include <cstddef>
#include <vector>

// Compresses data into *out (resized to the bytes written; empty when
// compression failed). Safe to call from several threads at once.
void PdfDeflate(const char* data, size_t len, std::vector<unsigned char>* out);
// What this build lacks here (nullptr with libdeflate), for --version.
const char* DeflateLibraryMissing();

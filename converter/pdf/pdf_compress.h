// Page streams compressed on the machine's cores. Pages compress
// independently: each is handed to a worker and written when it is done,
// in the order handed over, the oldest first once kInFlight are waiting,
// so the file's bytes are the same however the threads run and however
// many there are. A machine of one core compresses in the caller's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PdfCompressor {
 public:
  // What a finished stream is handed to: its object number, the extra
  // entries of its dictionary, the compressed bytes (empty: compression failed).
  using Writer = std::function<void(uint32_t, const std::string&, const std::vector<unsigned char>&)>;
  static constexpr size_t kInFlight = 16;

  // threads: the workers (none below 2); by default the machine's cores,
  // at most 8.
  explicit PdfCompressor(Writer write, unsigned threads = DefaultThreads());
  static unsigned DefaultThreads();
  ~PdfCompressor();
  PdfCompressor(const PdfCompressor&) = delete;
  PdfCompressor& operator=(const PdfCompressor&) = delete;

  // Compresses data (taken: the caller gets back an emptied buffer that
  // keeps room) into object n.
  void Submit(uint32_t n, std::string& data, const char* dict);
  // Writes every stream handed over.
  void Drain();

 private:
  struct Job {
    uint32_t n = 0;
    std::string dict, data;
    std::vector<unsigned char> packed;
    bool done = false;
  };
  void Work();
  void WriteOldest();
  static void Compress(Job& job);

  Writer write_;
  std::deque<std::unique_ptr<Job>> jobs_;  // handed over, not yet written
  size_t started_ = 0;                     // of jobs_, taken by a worker
  std::vector<std::unique_ptr<Job>> spare_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  bool stop_ = false;
};

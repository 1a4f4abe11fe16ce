// Workers take the jobs in order; the caller waits only for the oldest,
// when kInFlight are waiting and at the end. Buffers go round: a written
// job's buffers serve the next page.
#include "pdf_compress.h"

#include <algorithm>

#include "pdf_deflate.h"

unsigned PdfCompressor::DefaultThreads() { return std::min(std::thread::hardware_concurrency(), 8u); }

PdfCompressor::PdfCompressor(Writer write, unsigned threads) : write_(std::move(write)) {
  if (threads < 2) return;
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

PdfCompressor::~PdfCompressor() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  work_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void PdfCompressor::Compress(Job& job) { PdfDeflate(job.data.data(), job.data.size(), &job.packed); }

void PdfCompressor::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stop_ || started_ < jobs_.size(); });
    if (stop_) return;
    Job& job = *jobs_[started_++];
    lock.unlock();
    Compress(job);
    lock.lock();
    job.done = true;
    done_.notify_all();
  }
}

void PdfCompressor::Submit(uint32_t n, std::string& data, const char* dict) {
  std::unique_ptr<Job> job;
  if (!spare_.empty()) {
    job = std::move(spare_.back());
    spare_.pop_back();
  } else {
    job.reset(new Job);
  }
  job->n = n;
  job->dict = dict;
  job->done = false;
  job->data.swap(data);
  data.clear();
  if (workers_.empty()) {
    // Done at once, and written when it would be with workers: the bytes
    // do not depend on the cores.
    Compress(*job);
    job->done = true;
    jobs_.push_back(std::move(job));
    ++started_;
  } else {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    work_.notify_one();
  }
  if (jobs_.size() >= kInFlight) WriteOldest();
}

void PdfCompressor::WriteOldest() {
  std::unique_ptr<Job> job;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return jobs_.front()->done; });
    job = std::move(jobs_.front());
    jobs_.pop_front();
    --started_;
  }
  write_(job->n, job->dict, job->packed);
  spare_.push_back(std::move(job));
}

void PdfCompressor::Drain() {
  while (!jobs_.empty()) WriteOldest();
}

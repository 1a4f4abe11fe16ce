#include "output_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A file in memory and what it holds.
struct MemFile {
  int fd = memfd_create("writer-test", MFD_CLOEXEC);
  ~MemFile() { close(fd); }
  std::string Bytes() const {
    std::string s(static_cast<size_t>(lseek(fd, 0, SEEK_END)), '\0');
    if (pread(fd, &s[0], s.size(), 0) != static_cast<ssize_t>(s.size())) return "short read";
    return s;
  }
};

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 23);
  return s;
}

// Small writes wait in the buffer; a text longer than the buffer, a
// formatted text longer than the room left and one longer than the buffer
// all come out in the order given once flushed.
TEST(OutputWriter, KeepsTheOrderOfSmallLargeAndFormattedTexts) {
  MemFile f;
  OutputWriter w;
  w.Attach(f.fd);
  const std::string big = Pattern(3 * OutputWriter::kCapacity + 7);
  const std::string mid = Pattern(OutputWriter::kCapacity - 5);
  w.Write("head\n");
  EXPECT_EQ(f.Bytes(), "") << "nothing is written before the buffer fills";
  w.Write(big.data(), big.size());
  w.Printf("%s|%d\n", mid.c_str(), 42);
  w.Printf("%s", big.c_str());
  w.Put('!');
  std::string expected = "head\n" + big + mid + "|42\n" + big + "!";
  EXPECT_NE(f.Bytes(), expected);
  EXPECT_TRUE(w.Flush());
  EXPECT_EQ(f.Bytes(), expected);
  EXPECT_EQ(w.Error(), 0);
}

// Text composed where it is claimed goes out with what was written
// before, also when the claim needs the buffer written out first.
TEST(OutputWriter, ClaimedTextIsWrittenWhereItStands) {
  MemFile f;
  OutputWriter w;
  w.Attach(f.fd);
  const std::string before = Pattern(OutputWriter::kCapacity - 3);
  w.Write(before.data(), before.size());
  memcpy(w.Claim(10), "0123456789", 10);
  memcpy(w.Claim(2), "ab", 2);
  ASSERT_TRUE(w.Flush());
  EXPECT_EQ(f.Bytes(), before + "0123456789ab");
  // With nothing attached the claim is dropped, as a failure.
  OutputWriter none;
  memcpy(none.Claim(4), "lost", 4);
  EXPECT_EQ(none.Error(), EBADF);
}

// The writes start small and grow, but a claim or a reservation of up to
// the whole buffer is had at any time, and what follows it still fits.
TEST(OutputWriter, ClaimsUpToTheCapacityAtAnyWrite) {
  MemFile f;
  OutputWriter w;
  w.Attach(f.fd);
  std::string expected;
  for (size_t len : {OutputWriter::kCapacity, OutputWriter::kFirstWrite + 1, size_t{10},
                     OutputWriter::kCapacity / 2 + 1, OutputWriter::kFirstWrite * 3}) {
    const std::string text = Pattern(len);
    memcpy(w.Claim(len), text.data(), len);
    char* room = w.Reserve(len);
    ASSERT_NE(room, nullptr) << len;
    memcpy(room, text.data(), len / 2);
    w.Commit(len / 2);
    w.Write("|");
    expected += text + text.substr(0, len / 2) + "|";
  }
  ASSERT_TRUE(w.Flush());
  EXPECT_TRUE(f.Bytes() == expected)
      << f.Bytes().size() << " bytes, " << expected.size() << " expected";
}

void Ignore(int) {}

// What a writer sends through a pipe that takes 4 KiB at a time, read by a
// reader that interrupts the writer with a signal (installed without
// SA_RESTART) while it waits: write returns early, with a part written or
// with EINTR. `write` fills and flushes the writer, and says whether the
// flush went through.
std::string ThroughInterruptedPipe(const std::function<bool(OutputWriter&)>& write, bool* flushed,
                                   int* error) {
  int p[2];
  if (pipe(p) != 0) return "pipe failed";
  fcntl(p[1], F_SETPIPE_SZ, 4096);
  struct sigaction sa = {}, old = {};
  sa.sa_handler = Ignore;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGUSR1, &sa, &old);
  std::string got;
  pthread_t writer_thread = pthread_self();
  std::atomic<bool> done{false};
  std::thread reader([&] {
    char buf[1000];
    for (int i = 0;; ++i) {
      if (i % 4 == 0 && !done) {
        pthread_kill(writer_thread, SIGUSR1);
        usleep(200);
      }
      ssize_t n = read(p[0], buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
  });
  OutputWriter w;
  w.Attach(p[1]);
  *flushed = write(w);
  *error = w.Error();
  done = true;
  close(p[1]);
  reader.join();
  close(p[0]);
  sigaction(SIGUSR1, &old, nullptr);
  return got;
}

// The writer goes on after short writes and signals until every byte is
// through.
TEST(OutputWriter, GoesOnAfterShortWritesAndSignals) {
  const std::string text = Pattern(5 * OutputWriter::kCapacity + 11);
  bool flushed = false;
  int error = 0;
  const std::string got = ThroughInterruptedPipe(
      [&](OutputWriter& w) {
        w.Write(text.data(), text.size());
        return w.Flush();
      },
      &flushed, &error);
  EXPECT_TRUE(flushed) << strerror(error);
  EXPECT_EQ(got.size(), text.size());
  EXPECT_TRUE(got == text);
}

// A full device: the failure is kept with its cause, and what follows is
// not written after the gap.
TEST(OutputWriter, ReportsAFullDevice) {
  int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  OutputWriter w;
  w.Attach(fd);
  w.Write("a page\n");
  EXPECT_FALSE(w.Failed()) << "still in the buffer";
  EXPECT_FALSE(w.Flush());
  EXPECT_EQ(w.Error(), ENOSPC);
  w.Write("more\n");
  EXPECT_FALSE(w.Flush());
  EXPECT_EQ(w.Error(), ENOSPC);
  close(fd);
}

// Page output diverted to the sort file: what the output had before goes
// to it first, the sort file gets the pages when diverting ends, and a
// failure of the sort file is its own, not the output's.
TEST(OutputWriter, DivertsToTheSortFileAndBack) {
  MemFile out, sort;
  OutputWriter w;
  w.Attach(out.fd);
  w.Write("header\n");
  w.Divert(sort.fd);
  EXPECT_EQ(out.Bytes(), "header\n");
  w.Write("page 1\n");
  EXPECT_EQ(w.Target(), sort.fd);
  EXPECT_TRUE(w.Undivert());
  EXPECT_EQ(sort.Bytes(), "page 1\n");
  w.Write("page 1 again\n");
  EXPECT_TRUE(w.Flush());
  EXPECT_EQ(out.Bytes(), "header\npage 1 again\n");

  int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  w.Divert(full);
  w.Write("page 2\n");
  EXPECT_FALSE(w.Undivert());
  EXPECT_EQ(w.DivertError(), ENOSPC);
  EXPECT_FALSE(w.Failed());
  w.Divert(full);
  w.Write("dropped\n");
  w.DropDivert();
  EXPECT_TRUE(w.Flush());
  EXPECT_EQ(out.Bytes(), "header\npage 1 again\n");
  close(full);
}

// Kept texts (short ones copied, long ones written from where they are)
// between written, claimed and formatted ones, more of them than one
// writev takes and with the buffer filling between them, come out in the
// order given: to a file, and to a pipe that takes 4 KiB at a time with a
// reader that interrupts the writer (as above), where a writev ends inside
// a piece.
TEST(OutputWriter, KeptTextsComeOutInOrder) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < 300; ++i)
    kept.push_back(Pattern(i % 7 == 0 ? 100 : 500 + 37 * i % 5000) + std::to_string(i));
  kept.push_back(Pattern(2 * OutputWriter::kCapacity));
  auto write_all = [&](OutputWriter& w, std::string* expected) {
    for (size_t i = 0; i < kept.size(); ++i) {
      std::string head = "%%Page: " + std::to_string(i) + "\n";
      w.Write(head.data(), head.size());
      w.WriteKept(kept[i].data(), kept[i].size());
      *expected += head + kept[i];
      if (i % 50 == 0) {
        const std::string fill = Pattern(OutputWriter::kCapacity - 100);
        w.Write(fill.data(), fill.size());
        memcpy(w.Claim(3), "end", 3);
        w.Printf("|%zu|", i);
        *expected += fill + "end|" + std::to_string(i) + "|";
      }
    }
  };
  {
    MemFile f;
    OutputWriter w;
    w.Attach(f.fd);
    std::string expected;
    write_all(w, &expected);
    ASSERT_TRUE(w.Flush());
    EXPECT_FALSE(w.HoldsKept());
    EXPECT_TRUE(f.Bytes() == expected)
        << f.Bytes().size() << " bytes, " << expected.size() << " expected";
  }
  std::string expected;
  bool flushed = false;
  int error = 0;
  const std::string got = ThroughInterruptedPipe(
      [&](OutputWriter& w) {
        write_all(w, &expected);
        return w.Flush();
      },
      &flushed, &error);
  EXPECT_TRUE(flushed) << strerror(error);
  EXPECT_TRUE(got == expected) << got.size() << " bytes, " << expected.size() << " expected";
}

// With nothing attached a kept text is dropped as a failure, as a write is.
TEST(OutputWriter, KeptTextWithoutATargetFails) {
  OutputWriter w;
  const std::string page = Pattern(4000);
  w.WriteKept(page.data(), page.size());
  EXPECT_FALSE(w.HoldsKept());
  EXPECT_EQ(w.Error(), EBADF);
}

}  // namespace

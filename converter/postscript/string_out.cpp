// The one path of page output: to the page block while reverse order
// collects pages in memory, else to the output writer.
#include <cstring>

#include "platform.h"
#include "zebo.h"

namespace {

// Room for len more bytes in the page block. When it can grow no more the
// pages go on in the temporary file, and the bytes go to the writer.
bool BlockRoom(size_t len) {
  if (len < static_cast<size_t>(Job.BlockTop - Job.BlockPoint) || GrowSortBlock(len)) return true;
  MoveSortToFile();
  return false;
}

}  // namespace

void StringOutN(const char* text, size_t len) {
  SpinProp();
  Job.TotalFileBytes += len;
  if (!Job.bMemSort || !BlockRoom(len)) {
    Out.Writer.Write(text, len);
    return;
  }
  memcpy(Job.BlockPoint, text, len);
  Job.BlockPoint += len;
}

namespace {

// SpinProp's count of calls (it turns every ninth), kept here so that the
// call is made only when it turns: one a line is too many.
inline void Spin() {
  if (Out.PropCountGo < 8)
    ++Out.PropCountGo;
  else
    SpinProp();
}

}  // namespace

char* PageBytes(size_t len) {
  Spin();
  Job.TotalFileBytes += len;
  if (!Job.bMemSort || !BlockRoom(len)) return Out.Writer.Claim(len);
  char* at = Job.BlockPoint;
  Job.BlockPoint += len;
  return at;
}

void StringOut(const char* text) { StringOutN(text, strlen(text)); }

char* PageRoom(size_t most) {
  if (!Job.bMemSort) return Out.Writer.Reserve(most);
  return most < static_cast<size_t>(Job.BlockTop - Job.BlockPoint) ? Job.BlockPoint : nullptr;
}

void PageDone(size_t len) {
  Spin();
  Job.TotalFileBytes += len;
  if (!Job.bMemSort)
    Out.Writer.Commit(len);
  else
    Job.BlockPoint += len;
}

// The page range list and the page selection test.
#include <new>

#include "platform.h"
#include "settings_write.h"
#include "zebo.h"

void InsertRange(uint32_t start, uint32_t end) {
  Cfg.NewRange = new (std::nothrow) pr{start, end, nullptr};
  if (!Cfg.NewRange) {
    Say("%sCouldn't get memory for linked list.\n%sYou must be very short of memory - free some "
        "up and try again.\n",
        ZEBO_VERSION, ZEBO_VERSION);
    MyExit(1, 0);
  }
  if (!Cfg.Range_1 || Cfg.Range_1->StartPage > start) {
    Cfg.NewRange->NextRange = Cfg.Range_1;
    Cfg.Range_1 = Cfg.NewRange;
    return;
  }
  // Among equal starts the newer range goes after the older ones.
  Cfg.PRange = Cfg.Range_1;
  while (Cfg.PRange->NextRange && Cfg.PRange->NextRange->StartPage <= start)
    Cfg.PRange = Cfg.PRange->NextRange;
  Cfg.NewRange->NextRange = Cfg.PRange->NextRange;
  Cfg.PRange->NextRange = Cfg.NewRange;
}

void CompressRange() {
  Cfg.Range = Cfg.Range_1;
  if (!Cfg.Range) return;
  Cfg.NRange = Cfg.Range->NextRange;
  while (Cfg.NRange) {
    // Separate unless they overlap or touch; compared in 64 bits so that a
    // range ending at the end of the file cannot wrap.
    if (static_cast<uint64_t>(Cfg.Range->EndPage) + 1 < Cfg.NRange->StartPage) {
      Cfg.Range = Cfg.NRange;
      Cfg.NRange = Cfg.Range->NextRange;
      continue;
    }
    if (Cfg.NRange->EndPage > Cfg.Range->EndPage) Cfg.Range->EndPage = Cfg.NRange->EndPage;
    Cfg.DRange = Cfg.NRange;
    Cfg.Range->NextRange = Cfg.NRange->NextRange;
    Cfg.NRange = Cfg.NRange->NextRange;
    delete Cfg.DRange;
  }
  Cfg.DRange = nullptr;
}

void ClearRange() {
  while (Cfg.Range_1) {
    Cfg.Range = Cfg.Range_1->NextRange;
    delete Cfg.Range_1;
    Cfg.Range_1 = Cfg.Range;
  }
  Cfg.Range = Cfg.NRange = Cfg.PRange = Cfg.NewRange = Cfg.DRange = nullptr;
}

uint16_t PageSelected(uint32_t page) {
  uint16_t selected = 1;
  if (Cfg.bRanging) {
    selected = 0;
    for (const pr* r = Cfg.Range_1; r; r = r->NextRange)
      if (r->StartPage <= page && page <= r->EndPage) {
        selected = 1;
        break;
      }
  }
  if (selected && Cfg.bPrint2nd && (page & 1) != Cfg.EvenOrOdd) selected = 0;
  return selected;
}

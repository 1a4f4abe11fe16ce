// The sheets of a PDF document: the pages the layout makes, put on sheets
// as the PostScript document's printer puts them. One page a sheet is
// the page itself; 2-up and 4-up pages are form XObjects that a sheet
// places, scaled and turned as the prolog's UpStart does. Under reverse
// order a file's pages go onto the sheets last first when the file ends;
// duplex printing gets the empty back side the PostScript document has.
// Only object numbers are kept, never a page's content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pdf_file.h"

class PdfSheets {
 public:
  void Begin(PdfFile* file, uint32_t resources, uint32_t tree);
  // What a page's content begins and ends with: one page a sheet is its
  // sheet's content, framed as StartPage frames it; a 2-up or 4-up page is
  // in its own units, which the sheet places.
  const std::string& Opening() const;
  const char* Closing() const;
  // A page of the layout, its content between Opening and Closing, with the
  // number its banner shows; content is taken and comes back emptied.
  void Page(std::string& content, uint32_t label);
  // The first page of a file is about to be made: its bookmark's title.
  void FileBegins(const std::string& title);
  void EndFile();
  // After the last file: the sheet begun and an empty back side.
  void Close();
  // The page tree's object; the catalog's entries for the page labels
  // and the bookmarks, written as objects first.
  void WriteTree();
  std::string CatalogEntries();
  uint32_t Sheets() const { return static_cast<uint32_t>(sheets_.size()); }

 private:
  struct Placed {
    uint32_t obj;
    uint32_t label;  // 0: an empty back side
  };
  struct Mark {
    std::string title;
    uint32_t sheet;
  };
  void Place(const Placed& page);
  void PrintSheet();
  void BlankBackSide();
  std::string SheetBase() const;
  std::string SlotStep(size_t slot) const;

  PdfFile* file_ = nullptr;
  uint32_t resources_ = 0, tree_ = 0;
  std::vector<Placed> sheets_;    // the document's pages, in order
  std::vector<Placed> slots_;     // the pages of the sheet begun
  std::vector<Placed> reversed_;  // a file's pages under reverse order
  std::vector<Mark> marks_;
  std::string pending_title_;
  std::string opening_;
  bool title_pending_ = false;
  bool odd_side_ = false;
  uint32_t outline_ = 0, labels_ = 0;
};

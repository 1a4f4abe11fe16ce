// The seam between the layout and the document's format. The layout (the
// line engine, page breaking, banners, decorations) decides what goes
// where on which page and hands it to a PageWriter: the document's
// beginning and end, page and column boundaries, positioned lines of text,
// font changes and the drawings that decorate a page. It never writes the
// format itself, so a second format (PDF) is another PageWriter behind the
// same calls. The PostScript writer (ps_writer.cpp) turns them into the
// bytes the document has always had, through StringOut for page output.
//
// A line or banner that holds characters of other fonts comes as runs of
// one font each (RunLine), which the glyph stage finds. Still written as
// PostScript outside the seam: PostScript inputs copied whole (StreamFile,
// which only the PostScript writer takes).
//
// One virtual call per line or page event: nothing here runs per byte.
#pragma once

#include <cstddef>
#include <cstdint>

// What a page's text block is, in 1/20 point: the left edge of the text,
// the line pitch, the height of the first line, the bottom line, the
// width of a column and of the text across the page.
struct PageFrame {
  uint16_t Left;
  int32_t YDecrement;
  uint16_t THeight, BottomLine, Width, GWidth;
};

// The drawings a page or column can have, each with up to two numbers.
enum class Decor : uint8_t {
  kBoxPage,      // a box round the column's text
  kShadePage,    // the shaded bands behind the column's lines
  kWatermark,    // the watermark text across the page
  kTag,          // the identification tag of -id
  kGaudyBanner,  // the gaudy banner: a = the page number, b = its baseline
  kWrapMark,     // the mark of a line that goes on on the next (-wwm): a = its baseline
};

// A run of one font in a line of several: its font slot, its bytes and
// its colour. A run in the line's own font (own; under highlighting, in
// one of its companions) holds bytes of the document's set, which the
// writer escapes as it escapes a line's; any other holds codes of its
// slot's font, each naming one of that font's glyphs (a backspace, code 8,
// steps back over one column, in man page mode). The colour, 0xRRGGBB, is
// 0 (black) but for highlighting in colour (-hc).
struct FontRun {
  uint16_t slot;
  bool own;
  const char* bytes;
  size_t len;
  uint32_t colour = 0;
};

class PageWriter {
 public:
  virtual ~PageWriter() = default;

  // The document's beginning (header, prolog, setup; title: the first
  // input's name) and its end (the trailer).
  virtual void BeginDocument(const char* title) = 0;
  virtual void EndDocument() = 0;

  // A page of the current input (PageNo_PS) begins and ends; the second
  // column of a two-column page begins at `left`. The end of an input's
  // pages is EndFile.
  virtual void BeginPage(const PageFrame& frame) = 0;
  virtual void BeginColumn(uint16_t left) = 0;
  virtual void EndPage() = 0;
  virtual void EndFile() = 0;

  // A line of text at baseline y, in the current font, from the text's
  // left edge; the text comes escaped as for a PostScript string. ShowOn
  // goes on from where the last text ended, overstruck in man page mode.
  virtual void Line(int32_t y, const char* text, size_t len) = 0;
  virtual void ShowOn(const char* text, size_t len, bool overstrike) = 0;
  // A collected line as read, bytes of the document's set without its
  // trailing blanks, which the writer escapes where it needs to (plain: no
  // byte of it needs escaping in a PostScript string).
  virtual void TextLine(int32_t y, const char* text, size_t len, bool plain) = 0;
  // The font of the slot (0 body, 1 bold body, 2 banner, 3 tag, more for
  // other characters) for what follows.
  virtual void Font(unsigned slot) = 0;
  // A line of n runs at baseline y, each shown from where the one before
  // it ended; every cell is as wide as the body font's. `base` is the
  // slot of the line's own font, the current font before and after; the
  // colour is black before and after.
  virtual void RunLine(int32_t y, const FontRun* runs, size_t n, unsigned base) = 0;
  // Makes the next RunLine a line set flush right (a right-to-left line in
  // a proportional font): its first `lead` bytes (the line number field,
  // in its first run) stay at the column's left edge, and the runs after
  // them are measured in their fonts and shown so that they end at `right`
  // (1/20 point from that edge). For that one line only (a `right` below 0
  // takes it back); a writer that cannot measure the line leaves it flush
  // left.
  virtual void EndNextLineAt(size_t, int32_t) {}
  virtual void Decoration(Decor what, int32_t a = 0, int32_t b = 0) = 0;
  // The colour of the text that follows, 0xRRGGBB (0 black), for
  // highlighting in colour (-hc); a format without colour ignores it.
  virtual void Colour(uint32_t) {}
  // Whether the writer puts the pages in reverse order itself (-in), so
  // that none is collected for it.
  virtual bool ReversesPages() const { return false; }
};

// The PostScript writer (Out.Pages unless a run chooses another format).
PageWriter* PostScriptPages();

/*
 * Reads the structuring comments of a PostScript document and records where its pages lie and
 * which rules it breaks. ParseDsc finds the "%!PS-Adobe-3.0" line and then takes line after line,
 * with a state that moves from header through prolog, setup and pages to the trailer and the end.
 * Header and trailer comments go through Keep into their maps, split by Comment. A broken rule
 * adds a fault and reading goes on, so one call can report several, and DscFaults joins them. The
 * page count is checked last, since the trailer may hold it.
 */
#include "dsc.h"

#include <cstdlib>

namespace {

// rfind from position 0 can match just at the start, so the rest of the line is not searched.
bool Starts(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

// "%%Key: value" into key and value; false for a line that is no such comment.
bool Comment(const std::string& line, std::string* key, std::string* value) {
  // "%%+" continues the comment before it and has no key of its own.
  if (!Starts(line, "%%") || Starts(line, "%%+")) return false;
  size_t colon = line.find(':');
  // Without a colon the whole rest is the key: "%%EOF" gives "EOF" and an empty value.
  size_t end = colon == std::string::npos ? line.size() : colon;
  *key = line.substr(2, end - 2);
  *value = colon == std::string::npos ? "" : line.substr(colon + 1);
  size_t first = value->find_first_not_of(' ');
  *value = first == std::string::npos ? "" : value->substr(first);
  return true;
}

// A comment of the header or trailer into its map: the first value of a
// keyword counts, later ones are ignored as readers do.
void Keep(std::map<std::string, std::string>& comments, const std::string& line,
          std::string* last) {
  std::string key, value;
  if (Starts(line, "%%+")) {
    if (!last->empty()) comments[*last] += "\n" + line.substr(line.find_first_not_of(' ', 3));
    return;
  }
  if (!Comment(line, &key, &value)) return;
  if (comments.count(key)) {
    // Forgetting the key makes "%%+" lines after a repeated keyword fall away too, instead of
    // being added to the first value.
    last->clear();
    return;
  }
  comments[key] = value;
  *last = key;
}

}  // namespace

DscDocument ParseDsc(const std::string& text) {
  DscDocument doc;
  auto fault = [&](const std::string& f) { doc.faults.push_back(f); };
  const std::string start = "%!PS-Adobe-3.0\n";
  size_t at = text.rfind(start, 0) == 0 ? 0 : text.find("\n" + start);
  if (at == std::string::npos) {
    fault("no line \"%!PS-Adobe-3.0\"");
    return doc;
  }
  if (at) ++at;
  doc.begin = at;

  // The order counts: the trailer check compares with part < Pages.
  enum { Header, AfterHeader, Prolog, AfterProlog, Setup, Pages, Trailer, Done } part = Header;
  int nested = 0, resources = 0;
  bool page_open = false;
  std::string last;
  size_t pos = at + start.size();
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    size_t next = eol == std::string::npos ? text.size() : eol + 1;
    std::string line = text.substr(pos, (eol == std::string::npos ? text.size() : eol) - pos);
    const size_t line_at = pos;
    pos = next;
    if (part == Done) {
      // After %%EOF a last line holding Ctrl-D, the end-of-job mark of PostScript printers, is
      // accepted.
      if (!(line == "\x04" && pos >= text.size())) fault("text after %%EOF: " + line);
      break;
    }
    if (part == Header) {
      if (line == "%%EndComments") {
        part = AfterHeader;
      } else if (!Starts(line, "%")) {
        fault("header ends without %%EndComments at: " + line);
        part = AfterHeader;
      } else {
        Keep(doc.header, line, &last);
      }
      continue;
    }
    // Comments of a nested document are its own.
    if (Starts(line, "%%BeginDocument")) {
      ++nested;
      continue;
    }
    if (Starts(line, "%%EndDocument")) {
      if (--nested < 0) fault("%%EndDocument without %%BeginDocument");
      continue;
    }
    // An embedded document has its own %%Page, %%Trailer and %%EOF lines, which would otherwise
    // count as those of the outer one.
    if (nested > 0) continue;
    if (part == AfterHeader) {
      if (line != "%%BeginProlog") fault("no %%BeginProlog after %%EndComments: " + line);
      // The state moves on after a fault as well, here and below, so one missing line doesn't make
      // the later ones look misplaced.
      part = Prolog;
      continue;
    }
    if (Starts(line, "%%BeginResource")) ++resources;
    if (Starts(line, "%%EndResource") && --resources < 0) fault("%%EndResource without begin");
    if (line == "%%EndProlog") {
      if (part != Prolog) fault("%%EndProlog out of place");
      part = AfterProlog;
    } else if (line == "%%BeginSetup") {
      if (part != AfterProlog) fault("%%BeginSetup out of place");
      part = Setup;
    } else if (line == "%%EndSetup") {
      if (part != Setup) fault("%%EndSetup out of place");
      part = Pages;
      doc.setup_end = pos;
    } else if (Starts(line, "%%Page:")) {
      if (part != Pages) fault("%%Page before the end of the setup, or after the trailer");
      DscPage page;
      std::string key, value;
      Comment(line, &key, &value);
      // The last blank separates label and ordinal, so a label may hold blanks: "(a b) 2" gives
      // "(a b)" and 2. Without a blank the label is empty and the ordinal 0, and both are
      // reported.
      size_t blank = value.rfind(' ');
      page.label = blank == std::string::npos ? "" : value.substr(0, blank);
      page.ordinal = blank == std::string::npos ? 0 : atol(value.c_str() + blank + 1);
      page.begin = line_at;
      if (page.label.empty()) fault("page without label: " + line);
      if (page.ordinal != static_cast<long>(doc.pages.size()) + 1)
        fault("ordinal out of sequence: " + line);
      // A page ends where the next %%Page line or the trailer begins, so its end is known just
      // then.
      if (page_open) doc.pages.back().end = line_at;
      doc.pages.push_back(page);
      page_open = true;
    } else if (line == "%%Trailer") {
      if (part == Trailer) fault("a second %%Trailer");
      if (part < Pages) fault("%%Trailer before the end of the setup");
      if (page_open) doc.pages.back().end = line_at;
      page_open = false;
      part = Trailer;
      // Otherwise a "%%+" line at the start of the trailer would be added under the last keyword
      // of the header.
      last.clear();
    } else if (line == "%%EOF") {
      if (part != Trailer) fault("%%EOF without %%Trailer before it");
      part = Done;
    } else if (part == Trailer) {
      Keep(doc.trailer, line, &last);
    }
  }
  if (part != Done) fault("the document does not end with %%EOF");
  if (nested) fault("%%BeginDocument without %%EndDocument");
  if (resources) fault("%%BeginResource without %%EndResource");

  const std::string count = std::to_string(doc.pages.size());
  // "(atend)" puts the count off to the trailer. Counts are compared as text, so "03" would not
  // match 3 pages.
  auto pages = doc.header.find("Pages");
  if (pages == doc.header.end()) {
    fault("no %%Pages in the header");
  } else if (pages->second == "(atend)") {
    auto at_end = doc.trailer.find("Pages");
    if (at_end == doc.trailer.end())
      fault("%%Pages: (atend) without %%Pages in the trailer");
    else if (at_end->second != count)
      fault("%%Pages: " + at_end->second + " for " + count + " page sections");
  } else if (pages->second != count) {
    fault("%%Pages: " + pages->second + " for " + count + " page sections");
  }
  return doc;
}

// The text is empty for a document without faults, so a test can compare it with "" and show the
// faults when it fails.
std::string DscFaults(const DscDocument& doc) {
  std::string all;
  for (const auto& f : doc.faults) all += f + "\n";
  return all;
}

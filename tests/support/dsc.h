// A small reader of the Document Structuring Conventions (DSC 3.0): the
// comments of a document and its page sections, and the faults against the
// structure that page tools (psselect, psnup, psbook, viewers, spoolers)
// rely on.
#pragma once
#include <map>
#include <string>
#include <vector>

struct DscPage {
  std::string label;
  long ordinal = 0;
  size_t begin = 0, end = 0;  // the section's bytes: its %%Page line up to the next section
};

struct DscDocument {
  size_t begin = 0;  // where the "%!PS-Adobe-3.0" line starts; what precedes is another job
  // Header and trailer comments by keyword ("Pages", "BoundingBox"): the
  // first value given, with the values of "%%+" lines after it, one a line.
  std::map<std::string, std::string> header, trailer;
  std::vector<DscPage> pages;
  size_t setup_end = 0;  // where the first page section may begin
  std::vector<std::string> faults;
};

// Reads the document in `text` (the first job that begins with a line
// "%!PS-Adobe-3.0" exactly). The faults checked: the header ends with
// %%EndComments and is followed by %%BeginProlog; prolog, setup, resources
// and nested documents are balanced and in order; every %%Page comment
// outside a nested document has a label and the next ordinal, and comes
// after the setup; %%Pages (in the header or, when it says "(atend)", in
// the trailer) equals the number of page sections; %%Trailer follows the
// last page and %%EOF is the last line (a Ctrl-D may follow it).
DscDocument ParseDsc(const std::string& text);

// The faults, one a line, for a test's failure message.
std::string DscFaults(const DscDocument& doc);


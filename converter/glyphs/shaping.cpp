// Runs of characters of the scripts whose letters join, stack or reorder,
// shaped by HarfBuzz in the face of the body family that covers them. The
// glyphs of one cluster (a letter in its joining form, a ligature such as
// lam-alef, a consonant cluster with its vowel signs, a Thai consonant
// with its marks) are drawn as one glyph of the body family's Type 3
// fonts, in the columns its characters take. The document defines its
// fonts before its pages, so the plan reads the inputs once more and
// shapes their words; the line engine shapes its runs again (most from
// the cache of words) and finds those clusters. Every joining form of
// each joining letter is planned too, for words cut at a line's end; a
// cluster the plan did not see (a conjunct cut in two) prints as its
// characters.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "complex_text.h"
#include "input.h"
#include "text_libraries.h"
#include "zebo.h"

bool ComplexText = false;
bool RightLinesByWidth = false;

namespace {

// The longest run shaped at once, and the most characters of a cluster
// that gets a glyph of its own (its name stays within PostScript's).
constexpr size_t kMaxRun = 512;
constexpr size_t kMaxClusterChars = 24;
constexpr size_t kMaxDrawn = (kGlyphFonts - 2) * kExtraCodes;

struct Cluster {
  int face;
  int columns;
  std::vector<ClusterGlyph> glyphs;
  std::u32string text;
  uint32_t variant;
};

struct FaceFile {
  std::string file;
  int index = 0;
  hb_font_t* font = nullptr;
  bool tried = false;
};

// The words shaped so far and their clusters, in one block of numbers
// (per word: its face, its length, its characters, its clusters' count and
// two numbers for each: characters and columns, place) found through an
// open-addressed table of hashes: no allocation for a word once the block
// has grown, and nothing to free. It starts again when full.
class WordCache {
 public:
  static uint32_t Hash(int face, const uint32_t* cps, size_t n) {
    uint32_t h = 0x811C9DC5u ^ static_cast<uint32_t>(face);
    for (size_t i = 0; i < n; ++i) h = (h ^ cps[i]) * 0x01000193u;
    return h ^ (h >> 15);
  }
  // The clusters of the word (their count first), or nullptr.
  const uint32_t* Find(uint32_t hash, int face, const uint32_t* cps, size_t n) const {
    if (slots_.empty()) return nullptr;
    for (size_t k = hash & mask_;; k = (k + 1) & mask_) {
      const Slot& slot = slots_[k];
      if (!slot.at) return nullptr;
      if (slot.hash != hash) continue;
      const uint32_t* w = &words_[slot.at - 1];
      if (w[0] == static_cast<uint32_t>(face) && w[1] == n && std::equal(cps, cps + n, w + 2)) return w + 2 + n;
    }
  }
  void Add(uint32_t hash, int face, const uint32_t* cps, size_t n, const ShapedPiece* pieces, size_t count) {
    if (n + 2 * count + 3 > kMaxNumbers / 64) return;  // a run of a very long line: not a word
    if (slots_.empty() || used_ * 2 >= slots_.size() || words_.size() + n + 2 * count + 3 > kMaxNumbers) Reset();
    size_t k = hash & mask_;
    while (slots_[k].at) k = (k + 1) & mask_;
    slots_[k] = {hash, static_cast<uint32_t>(words_.size() + 1)};
    ++used_;
    words_.push_back(static_cast<uint32_t>(face));
    words_.push_back(static_cast<uint32_t>(n));
    words_.insert(words_.end(), cps, cps + n);
    words_.push_back(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
      words_.push_back(pieces[i].chars | static_cast<uint32_t>(pieces[i].columns) << 16);
      words_.push_back(pieces[i].place);
    }
  }

 private:
  // At most 64K words in 4 MB: the vocabulary of a long text.
  static constexpr size_t kSlots = 1 << 17;
  static constexpr size_t kMaxNumbers = 1 << 20;
  struct Slot {
    uint32_t hash, at;  // at: where the word begins + 1; 0 for none
  };
  void Reset() {
    slots_.assign(kSlots, Slot{0, 0});
    mask_ = kSlots - 1;
    used_ = 0;
    words_.clear();
    words_.reserve(kMaxNumbers);  // grown in place, never copied
  }
  std::vector<Slot> slots_;
  std::vector<uint32_t> words_;
  size_t mask_ = 0, used_ = 0;
};

// A cluster of a shaped run: its first character, its glyphs [first, end).
struct Group {
  uint32_t from;
  unsigned first, end;
};

struct Shaper {
  const ShapingLibrary* hb = nullptr;
  hb_buffer_t* buffer = nullptr;
  std::vector<FaceFile> faces;  // by the body family's face index
  WordCache words;
  std::unordered_map<std::string, uint32_t> clusters;  // the cluster's glyphs and text: its place
  std::unordered_map<std::u32string, uint32_t> variants;  // the shapes of a text so far
  std::vector<Cluster> table;
  bool planning = false;
  std::string cluster_key;      // room for the key of a cluster
  std::vector<Group> groups;     // room for the clusters of a run
  std::vector<ClusterGlyph> glyphs;
};

Shaper* Shaping = nullptr;

// Where each code of a drawn font stands among ExtraCodes.
struct CodeIndexTable {
  uint16_t at[256] = {};
  CodeIndexTable() {
    for (size_t i = 0; i < kExtraCodes; ++i) at[ExtraCodes[i]] = static_cast<uint16_t>(i);
  }
};
const CodeIndexTable CodeIndex;

// The body family's drawn glyph at a place, or nullptr.
const DrawnGlyph* DrawnAt(uint32_t v) {
  uint32_t f = GlyphFont(v, false);
  if (f < 2) return nullptr;
  const DrawnFamily& family = Glyphs.Drawn[Glyphs.RoleFamily[kBodyRole]];
  size_t n = (f - 2) * kExtraCodes + CodeIndex.at[GlyphCode(v, false)];
  return n < family.glyphs.size() ? &family.glyphs[n] : nullptr;
}

hb_font_t* FontOf(int face) {
  if (!Shaping || face < 0 || static_cast<size_t>(face) >= Shaping->faces.size()) return nullptr;
  FaceFile& f = Shaping->faces[static_cast<size_t>(face)];
  if (!f.tried) {
    f.tried = true;
    const ShapingLibrary& hb = *Shaping->hb;
    hb_blob_t* blob = hb.hb_blob_create_from_file(f.file.c_str());
    hb_face_t* hface = hb.hb_face_create(blob, static_cast<unsigned>(f.index));
    f.font = hb.hb_font_create(hface);  // holds the face, which holds the blob
    hb.hb_face_destroy(hface);
    hb.hb_blob_destroy(blob);
  }
  return f.font;
}

// The place of a cluster's glyph: found, or (while the plan runs) added to
// the body family's drawn glyphs; 0 when it has none.
uint32_t ClusterPlace(int face, const uint32_t* cps, size_t n, int columns, const ClusterGlyph* glyphs,
                      size_t count) {
  Shaper& s = *Shaping;
  std::string& key = s.cluster_key;
  key.assign(reinterpret_cast<const char*>(&face), sizeof face);
  key.append(reinterpret_cast<const char*>(cps), n * sizeof *cps);
  key.append(reinterpret_cast<const char*>(glyphs), count * sizeof *glyphs);
  auto found = s.clusters.find(key);
  if (found != s.clusters.end()) return found->second;
  if (!s.planning || n > kMaxClusterChars) return 0;
  DrawnFamily& family = Glyphs.Drawn[Glyphs.RoleFamily[kBodyRole]];
  if (family.glyphs.size() >= kMaxDrawn) return 0;
  Cluster c{face, columns, std::vector<ClusterGlyph>(glyphs, glyphs + count),
            std::u32string(cps, cps + n), 0};
  c.variant = ++s.variants[c.text];
  DrawnGlyph d{cps[0], static_cast<int16_t>(face), static_cast<uint8_t>(std::min(columns, 255)),
               static_cast<int32_t>(s.table.size())};
  s.table.push_back(std::move(c));
  family.glyphs.push_back(d);
  size_t k = family.glyphs.size() - 1;
  uint32_t place = PackGlyph(2 + static_cast<uint32_t>(k / kExtraCodes), ExtraCodes[k % kExtraCodes], 0, 0,
                             std::min(columns, 3));
  s.clusters.emplace(key, place);
  return place;
}

// Shapes the run with HarfBuzz into its clusters, in logical order.
bool ShapeAnew(hb_font_t* font, int face, const uint32_t* cps, size_t n, std::vector<ShapedPiece>* out) {
  Shaper& s = *Shaping;
  const ShapingLibrary& hb = *s.hb;
  hb.hb_buffer_clear_contents(s.buffer);
  hb.hb_buffer_add_utf32(s.buffer, cps, static_cast<int>(n), 0, static_cast<int>(n));
  hb.hb_buffer_guess_segment_properties(s.buffer);
  hb.hb_shape(font, s.buffer, nullptr, 0);
  unsigned len = hb.hb_buffer_get_length(s.buffer);
  const hb_glyph_info_t* info = hb.hb_buffer_get_glyph_infos(s.buffer, nullptr);
  const hb_glyph_position_t* pos = hb.hb_buffer_get_glyph_positions(s.buffer, nullptr);
  if (len == 0) return false;
  // The clusters: the glyphs of each follow one another (in visual order,
  // left to right); in logical order by their first characters.
  s.groups.clear();
  for (unsigned i = 0; i < len;) {
    unsigned j = i + 1;
    while (j < len && info[j].cluster == info[i].cluster) ++j;
    s.groups.push_back({info[i].cluster, i, j});
    i = j;
  }
  std::sort(s.groups.begin(), s.groups.end(), [](const Group& a, const Group& b) { return a.from < b.from; });
  std::vector<ClusterGlyph>& glyphs = s.glyphs;
  for (size_t k = 0; k < s.groups.size(); ++k) {
    uint32_t from = s.groups[k].from;
    uint32_t to = k + 1 < s.groups.size() ? s.groups[k + 1].from : static_cast<uint32_t>(n);
    if (from >= n || to <= from) return false;
    glyphs.clear();
    for (unsigned i = s.groups[k].first; i < s.groups[k].end; ++i)
      glyphs.push_back({info[i].codepoint, pos[i].x_offset, pos[i].y_offset, pos[i].x_advance});
    int columns = 0;
    for (uint32_t i = from; i < to; ++i) columns += CharColumns(cps[i]);
    uint32_t place = 0;  // none: a glyph the face lacks, the characters print as they are
    hb_codepoint_t nominal = 0;
    bool missing = false;
    for (const ClusterGlyph& g : glyphs) missing = missing || g.gid == 0;
    if (missing) {
    } else if (to - from == 1 && glyphs.size() == 1 && glyphs[0].x == 0 && glyphs[0].y == 0 &&
               hb.hb_font_get_nominal_glyph(font, cps[from], &nominal) && nominal == glyphs[0].gid) {
      place = GlyphOf(cps[from]);  // the character's own glyph, as it is drawn without shaping
    } else {
      place = ClusterPlace(face, cps + from, to - from, columns, glyphs.data(), glyphs.size());
    }
    out->push_back({static_cast<uint16_t>(to - from), static_cast<uint8_t>(std::min(columns, 255)), place});
  }
  return true;
}

// The plan's read of an input: its runs shaped, line by line.
void ShapeStream(FILE* fp) {
  static unsigned char buf[(1 << 16) + 4];
  std::vector<uint32_t> run;
  std::vector<ShapedPiece> pieces;
  int face = -1;
  auto flush = [&] {
    if (!run.empty()) {
      pieces.clear();
      ShapeRun(face, run.data(), run.size(), &pieces);
    }
    run.clear();
  };
  // A UTF-16 input (found by its byte order mark, as the scan finds it) is
  // read made UTF-8, as the conversion reads it.
  unsigned char head[2];
  size_t n = fread(head, 1, 2, fp);
  InputEncoding enc = Cfg.bUtf8Input ? kBytes : MarkedEncoding(head, n);
  const bool utf16 = enc == kUtf16LE || enc == kUtf16BE;
  rewind(fp);
  if (utf16) ResetUtf16(enc == kUtf16BE);
  size_t carry = 0;
  for (;;) {
    size_t got = utf16 ? ReadUtf16(fp, buf + carry, 1 << 16) : fread(buf + carry, 1, 1 << 16, fp);
    size_t len = carry + got, i = 0;
    bool last = got == 0;
    while (i < len) {
      if (!last && len - i < 4 && buf[i] >= 0x80) break;  // a sequence the next block completes
      size_t used = 1;
      int cp = buf[i] < 0x80 ? buf[i] : Utf8DecodeFast(buf + i, len - i, &used);
      i += used;
      uint32_t v = cp >= 0x80 ? GlyphOf(static_cast<uint32_t>(cp)) : 0;
      int f = -1;
      if (v) CharOfPlace(v, &f);
      uint32_t c = static_cast<uint32_t>(cp);
      if (f >= 0 && (ShapedChar(c) || (!run.empty() && CharColumns(c) == 0))) {
        if (!run.empty() && f != face) flush();
        face = f;
        run.push_back(c);
        if (run.size() >= kMaxRun) flush();
      } else {
        flush();
      }
    }
    carry = len - i;
    memmove(buf, buf + i, carry);
    if (last) break;
  }
  flush();
}

}  // namespace

namespace {

// The character and face of a place, remembered for the places seen last:
// a text of one script has few, and each line looks at every one.
struct PlaceMemo {
  uint32_t place = 0, cp = 0;
  int face = -1;
};
PlaceMemo Memo[256];

uint32_t CharOfPlaceAnew(uint32_t v, int* face) {
  *face = -1;
  uint32_t f = GlyphFont(v, false);
  if (f == 1) {
    const ExtraEncoding& enc = Glyphs.Resident;
    for (size_t i = 0; i < enc.codes.size(); ++i)
      if (enc.codes[i] == GlyphCode(v, false)) return enc.cps[i];
    return 0;
  }
  const DrawnGlyph* d = DrawnAt(v);
  if (!d || d->shape >= 0) return 0;
  *face = d->face;
  return d->cp;
}

// The scripts whose letters join their neighbours (Arabic, Syriac, NKo).
bool Joining(uint32_t cp) { return (cp >= 0x0600 && cp <= 0x08FF) || (cp >= 0xFB50 && cp <= 0xFDFF); }

// Every joining form of each joining letter of the text, shaped beside a
// tatweel (the joining stroke) on either side or both: a word cut at the
// end of a line shows a letter in a form its whole words may not have.
void AddJoiningForms(const std::vector<uint32_t>& body) {
  std::vector<ShapedPiece> pieces;
  for (uint32_t cp : body) {
    int face;
    CharOfPlace(GlyphOf(cp), &face);
    if (face < 0 || !Joining(cp) || CharColumns(cp) == 0) continue;
    const uint32_t forms[3][3] = {{cp, 0x0640, 0}, {0x0640, cp, 0x0640}, {0x0640, cp, 0}};
    for (const uint32_t* form : forms) {
      pieces.clear();
      ShapeRun(face, form, form[2] ? 3 : 2, &pieces);
    }
  }
}

}  // namespace

uint32_t CharOfPlace(uint32_t v, int* face) {
  PlaceMemo& m = Memo[(v ^ v >> 7 ^ v >> 15) & 0xFF];
  if (m.place != v) {
    m.place = v;
    m.cp = CharOfPlaceAnew(v, &m.face);
  }
  *face = m.face;
  return m.cp;
}

bool ShapeRun(int face, const uint32_t* cps, size_t n, std::vector<ShapedPiece>* out) {
  if (!Shaping || n == 0) return false;
  Shaper& s = *Shaping;
  const uint32_t hash = WordCache::Hash(face, cps, n);
  if (const uint32_t* w = s.words.Find(hash, face, cps, n)) {
    size_t at = out->size();
    out->resize(at + w[0]);
    ShapedPiece* p = out->data() + at;
    for (uint32_t i = 0; i < w[0]; ++i)
      p[i] = {static_cast<uint16_t>(w[1 + 2 * i] & 0xFFFF), static_cast<uint8_t>(w[1 + 2 * i] >> 16), w[2 + 2 * i]};
    return true;
  }
  hb_font_t* font = FontOf(face);
  if (!font) return false;
  size_t first = out->size();
  if (!ShapeAnew(font, face, cps, n, out)) {
    out->resize(first);
    return false;
  }
  s.words.Add(hash, face, cps, n, out->data() + first, out->size() - first);
  return true;
}

void PlanComplexText(const std::vector<uint32_t>& body, InputsReader read_again) {
  bool rtl = false, shaped = false;
  int faces = 0;
  for (uint32_t cp : body) {
    int face;
    CharOfPlace(GlyphOf(cp), &face);
    if (face < 0) continue;
    rtl = rtl || RightToLeftChar(cp);
    if (ShapedChar(cp)) {
      shaped = true;
      faces = std::max(faces, face + 1);
    }
  }
  if (!rtl && !shaped) return;
  ComplexText = (rtl && LoadBidiLibrary()) || shaped;
  RightLinesByWidth = rtl && LoadBidiLibrary() && !Cfg.bRtlFlushLeft && !StyleOfFont(Cfg.Font[1]).monospaced;
  const ShapingLibrary* hb = shaped ? LoadShapingLibrary() : nullptr;
  const DrawnFamily& family = Glyphs.Drawn[Glyphs.RoleFamily[kBodyRole]];
  if (!hb || !family.search) return;
  Shaping = new Shaper;
  Shaping->hb = hb;
  Shaping->buffer = hb->hb_buffer_create();
  Shaping->faces.resize(static_cast<size_t>(faces));
  for (int f = 0; f < faces; ++f) {
    const SystemFace& sf = FaceOf(family.search, f);
    Shaping->faces[static_cast<size_t>(f)].file = sf.file;
    Shaping->faces[static_cast<size_t>(f)].index = sf.index;
  }
  Shaping->planning = true;
  if (read_again) read_again(ShapeStream);
  AddJoiningForms(body);
  Shaping->planning = false;
}

bool ReadShapedOutline(FontSearch* search, const DrawnGlyph& d, GlyphOutline* out) {
  if (!Shaping || d.shape < 0 || static_cast<size_t>(d.shape) >= Shaping->table.size()) return false;
  const Cluster& c = Shaping->table[static_cast<size_t>(d.shape)];
  // A right-to-left cluster names its characters in the order they stand
  // on the page: a PDF reader turns a right-to-left run round character by
  // character, its glyphs' names with it, and gets them back as typed.
  out->cp = c.text[0];
  out->text = c.text;
  if (RightToLeftChar(c.text[0])) std::reverse(out->text.begin(), out->text.end());
  out->variant = c.variant;
  out->columns = c.columns;
  if (!ReadClusterOutline(search, c.face, c.glyphs.data(), c.glyphs.size(), c.columns, out)) {
    // Unreadable: a blank of its width keeps the codes after it.
    out->ops.clear();
    out->pts.clear();
    out->advance = -1;
  }
  return true;
}

bool PlaceShaped(FontSearch* search, const DrawnGlyph& d, std::vector<ClusterPart>* out, double* advance,
                 std::u32string* text) {
  if (!Shaping || d.shape < 0 || static_cast<size_t>(d.shape) >= Shaping->table.size()) return false;
  const Cluster& c = Shaping->table[static_cast<size_t>(d.shape)];
  *text = c.text;
  return PlaceCluster(search, c.face, c.glyphs.data(), c.glyphs.size(), c.columns, out, advance);
}

void ReleaseComplexText() {
  ComplexText = false;
  RightLinesByWidth = false;
  for (PlaceMemo& m : Memo) m = PlaceMemo();
  if (!Shaping) return;
  const ShapingLibrary& hb = *Shaping->hb;
  for (FaceFile& f : Shaping->faces)
    if (f.font) hb.hb_font_destroy(f.font);
  hb.hb_buffer_destroy(Shaping->buffer);
  delete Shaping;
  Shaping = nullptr;
}

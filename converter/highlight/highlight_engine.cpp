// The highlighting module: KDE's syntax-highlighting library reads each
// line in the language of the file and tells the format of each stretch of
// it, which becomes a style by the library's default theme. Built as
// zebo-highlight.so, which a run that highlights loads (highlight_loader.cpp).
#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Format>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/State>
#include <KSyntaxHighlighting/Theme>
#include <QString>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "highlight_module.h"

namespace ksh = KSyntaxHighlighting;

namespace {

using Style = ksh::Theme::TextStyle;

// Keywords, types and preprocessor lines print bold, comments oblique,
// whatever colours the theme gives them; and so does what the theme
// itself marks bold or italic.
bool BoldStyle(Style s) {
  return s == Style::Keyword || s == Style::ControlFlow || s == Style::DataType ||
         s == Style::Preprocessor || s == Style::Import;
}

bool ObliqueStyle(Style s) {
  return s == Style::Comment || s == Style::Documentation || s == Style::CommentVar ||
         s == Style::Annotation;
}

class Highlighter final : public ksh::AbstractHighlighter {
 public:
  Highlighter() { setTheme(repo_.defaultTheme(ksh::Repository::LightTheme)); }

  ksh::Repository& Repo() { return repo_; }

  void Use(const ksh::Definition& d) {
    setDefinition(d);
    state_ = ksh::State();
  }

  // Each unit's style of the line, by applyFormat.
  void Line(const uint16_t* units, size_t n, uint8_t* styles) {
    styles_ = styles;
    if (n) memset(styles, 0, n);  // an empty line may come with no buffer
    state_ = highlightLine(QStringView(reinterpret_cast<const QChar*>(units), static_cast<qsizetype>(n)),
                           state_);
  }

  uint8_t StyleOf(const ksh::Format& f);
  std::vector<uint32_t> colours{0};

 protected:
  void applyFormat(int offset, int length, const ksh::Format& format) override {
    if (length <= 0) return;
    const uint8_t s = StyleOf(format);
    if (s) memset(styles_ + offset, s, static_cast<size_t>(length));
  }

 private:
  ksh::Repository repo_;
  ksh::State state_;
  uint8_t* styles_ = nullptr;          // the line's, by UTF-16 unit
  std::vector<int16_t> format_style_;  // by format id: -1 not yet known
};

uint8_t Highlighter::StyleOf(const ksh::Format& f) {
  const quint16 id = f.id();
  if (id >= format_style_.size()) format_style_.resize(id + 1u, -1);
  int16_t& known = format_style_[id];
  if (known >= 0) return static_cast<uint8_t>(known);
  const ksh::Theme t = theme();
  unsigned s = 0;
  if (BoldStyle(f.textStyle()) || f.isBold(t)) s |= kStyleBold;
  if (ObliqueStyle(f.textStyle()) || f.isItalic(t)) s |= kStyleOblique;
  if (f.hasTextColor(t) && !f.isDefaultTextStyle(t)) {
    const uint32_t rgb = f.textColor(t).rgb() & 0xFFFFFFu;
    size_t i = 1;
    while (i < colours.size() && colours[i] != rgb) ++i;
    if (i == colours.size() && i < (256u >> kStyleColourShift)) colours.push_back(rgb);
    if (i < colours.size()) s |= static_cast<unsigned>(i) << kStyleColourShift;
  }
  known = static_cast<int16_t>(s);
  return static_cast<uint8_t>(s);
}

std::unique_ptr<Highlighter> TheHighlighter;

Highlighter& Engine() {
  if (!TheHighlighter) TheHighlighter = std::make_unique<Highlighter>();
  return *TheHighlighter;
}

// A language by its name in any case, or by an extension as a file name
// with it would show it.
ksh::Definition Named(const char* name) {
  ksh::Repository& repo = Engine().Repo();
  const QString wanted = QString::fromUtf8(name);
  for (const ksh::Definition& d : repo.definitions())
    if (d.name().compare(wanted, Qt::CaseInsensitive) == 0) return d;
  ksh::Definition d = repo.definitionForFileName(QStringLiteral("file.") + wanted);
  return d.isValid() ? d : repo.definitionForFileName(QStringLiteral("file.") + wanted.toLower());
}

// The interpreters a first line "#!" names whose language has another name.
struct Interpreter {
  const char* program;
  const char* language;
};
constexpr Interpreter kInterpreters[] = {
    {"sh", "Bash"},     {"bash", "Bash"},   {"dash", "Bash"},  {"ksh", "Bash"},
    {"ash", "Bash"},    {"mksh", "Bash"},   {"zsh", "Zsh"},    {"python", "Python"},
    {"perl", "Perl"},   {"ruby", "Ruby"},   {"make", "Makefile"}, {"gmake", "Makefile"},
    {"awk", "AWK"},     {"gawk", "AWK"},    {"mawk", "AWK"},   {"nawk", "AWK"},
    {"node", "JavaScript"}, {"nodejs", "JavaScript"}, {"tclsh", "Tcl/Tk"}, {"wish", "Tcl/Tk"},
    {"php", "PHP/PHP"}, {"lua", "Lua"},     {"Rscript", "R Script"}, {"fish", "Fish"},
};

// The language of a first line "#!/path/program" or "#!/usr/bin/env program",
// the program's version digits left out ("python3.11" is Python's).
ksh::Definition FromFirstLine(const unsigned char* head, size_t n) {
  if (n < 3 || head[0] != '#' || head[1] != '!') return {};
  std::string line(reinterpret_cast<const char*>(head) + 2, n - 2);
  line = line.substr(0, line.find_first_of("\r\n"));
  std::vector<std::string> words;
  for (size_t at = 0; (at = line.find_first_not_of(" \t", at)) != std::string::npos;) {
    size_t end = line.find_first_of(" \t", at);
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  size_t w = 0;
  auto base = [&](size_t i) { return words[i].substr(words[i].rfind('/') + 1); };
  if (words.empty()) return {};
  std::string program = base(0);
  if (program == "env") {
    for (w = 1; w < words.size() && words[w][0] == '-';) ++w;  // env's options
    if (w == words.size()) return {};
    program = base(w);
  }
  program = program.substr(0, program.find_last_not_of("0123456789.") + 1);
  for (const Interpreter& i : kInterpreters)
    if (program == i.program) return Named(i.language);
  return program.empty() ? ksh::Definition() : Named(program.c_str());
}

}  // namespace

int zebo_hl_known(const char* named) { return Named(named).isValid(); }

int zebo_hl_choose(const char* named, const char* file, const unsigned char* head, size_t n) {
  ksh::Definition d;
  if (named && *named) {
    d = Named(named);
  } else {
    d = Engine().Repo().definitionForFileName(QString::fromLocal8Bit(file));
    if (!d.isValid()) d = FromFirstLine(head, n);
  }
  if (!d.isValid()) return 0;
  Engine().Use(d);
  return 1;
}

void zebo_hl_line(const uint16_t* units, size_t n, uint8_t* styles) { Engine().Line(units, n, styles); }

uint32_t zebo_hl_colour(unsigned index) {
  const std::vector<uint32_t>& c = Engine().colours;
  return index < c.size() ? c[index] : 0;
}

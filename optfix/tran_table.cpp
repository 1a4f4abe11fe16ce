// The translation table from the old one-letter arguments to the current
// ones, with compile-time checks of its order.
#include "optfix.h"

// Rows are tried from the top by MatchAt and the first old argument that begins the text wins, so
// row order is part of the conversion: "-mm5" becomes "-mo15", but with "-m" above "-mm" it would
// become "-mfm5". Matching is case-sensitive, hence separate rows for both cases. The empty last
// row stops the scan, and the static_asserts below check count and order during compilation.
constexpr TT TranTable[kTranCount + 1] = {
    {"-l", "-ls"},      {"-L", "-ls"},      {"-?", "-he"},      {"-#", "-ln"},
    {"-a", "-ap"},      {"-A", "-ap"},      {"-b", "-nb"},      {"-B", "-nb"},
    {"-c", "-tr"},      {"-C", "-tr"},      {"-d1", "-dt1"},    {"-D1", "-dt1"},
    {"-d2", "-dt2"},    {"-D2", "-dt2"},    {"-d3", "-dt3"},    {"-D3", "-dt3"},
    {"-db", "-eh"},     {"-Db", "-eh"},     {"-df", "-df"},     {"-Df", "-df"},
    {"-di", "-id"},     {"-Di", "-id"},     {"-dl", "-dl"},     {"-Dl", "-dl"},
    {"-dp", "-dp"},     {"-Dp", "-dp"},     {"-dr", "-wmDRAFT"}, {"-Dr", "-wmDRAFT"},
    {"-dt", "-pt"},     {"-Dt", "-pt"},     {"-e", "-ma"},      {"-E", "-ma"},
    {"-f", "-fo"},      {"-F", "-fo"},      {"-g", "-ga"},      {"-G", "-ga"},
    {"-h", "-ty"},      {"-H", "-ty"},      {"-i", "-in"},      {"-I", "-in"},
    {"-k", "-wm"},      {"-K", "-wm"},      {"-mm", "-mo1"},    {"-MM", "-mo1"},
    {"-m", "-mf"},      {"-M", "-mf"},      {"-n", "-lp"},      {"-N", "-lp"},
    {"-o", "-of"},      {"-O", "-of"},      {"-p", "-pp"},      {"-P", "-pp"},
    {"-q", "-qu"},      {"-Q", "-qu"},      {"-r", "-ro"},      {"-R", "-ro"},
    {"-2", "-2c"},      {"-s", "-sz"},      {"-S", "-sz"},      {"-t", "-tb"},
    {"-T", "-tb"},      {"-u", "-ll"},      {"-U", "-ll"},      {"-v", "-pr"},
    {"-V", "-pr"},      {"-x", "-cd"},      {"-X", "-cd"},      {"-y", "-lf"},
    {"-Y", "-lf"},      {"-z", "-sm"},      {"-Z", "-sm"},      {"", ""},
};

namespace {

// Rows left out of the initializer are zero-filled and look like the terminator, so a short table
// gives a count below kTranCount.
constexpr std::size_t CountEntries() {
  std::size_t n = 0;
  while (TranTable[n].OldArg[0] != '\0') ++n;
  return n;
}

// The terminator must come right after the last translation, and a prefix
// must never shadow a longer old argument that follows it.
constexpr bool PrefixShadows() {
  for (std::size_t a = 0; a < kTranCount; ++a)
    for (std::size_t b = a + 1; b < kTranCount; ++b) {
      const char* p = TranTable[a].OldArg;
      const char* q = TranTable[b].OldArg;
      while (*p != '\0' && *p == *q) ++p, ++q;
      // Reaching the end of p means the later row starts with the whole earlier one, so exact
      // duplicates are caught too. "-mm" before "-m" passes, because p still has an "m" left.
      if (*p == '\0') return true;
    }
  return false;
}

static_assert(CountEntries() == kTranCount, "TranTable must hold exactly 71 translations");
static_assert(!PrefixShadows(), "an old argument is hidden behind a shorter one before it");

}  // namespace

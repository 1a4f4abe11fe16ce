// zebo: plain text to PostScript.
//
// All settings and job state live in four records, each member named as the
// program's documentation names it: the settings, read-only once the
// options are read; the layout, derived from them once by GetReady; the job
// state, which changes as the run goes; and the output state. Flags are 16-bit words holding 0 or 1;
// counters are 16-bit unsigned and wrap as such, except where noted: page
// numbers and page counts are 32-bit, so that no file has too many pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "output_writer.h"
#include "page_writer.h"

// ZEBO_VERSION, the version "8.10", is the project's and comes from the build.
#ifndef ZEBO_VERSION
#error "ZEBO_VERSION is defined by the build"
#endif

using Flag = uint16_t;

// A Level 1 printer's strings hold at most 65,535 characters.
constexpr size_t kMaxString = 65535;

// The line length of `-ll` without a number: lines are never cut.
constexpr uint32_t NoLineLimit = UINT32_MAX;

// The body font size of two columns when no size is given, in tenths of a point.
constexpr uint16_t TwoColumnSizeBy10 = 70;

// The page number that "$" in a page range stands for: the end of the file.
constexpr uint32_t LastPage = UINT32_MAX;

// A paper: a row of the paper table, or one that libpaper knows. Sizes
// in 1/20 point as the layout has them (a side fits 16 bits), the medium's
// in points as the document asks for it.
struct PaperSize {
  char name[24] = "a4";     // shown in the summary and in %%DocumentMedia
  char keyword[24] = "A4";  // its PageSize keyword in PPD files
  uint16_t height = 16840, width = 11840;
  uint16_t mediaheight = 842, mediawidth = 595;
  char scale[6] = ".7";  // of a page printed 2-up
};

// One page range of -pr: its first and its last page.
struct PageRange {
  uint32_t StartPage;
  uint32_t EndPage;  // LastPage stands for the end of the file
};

// Page list nodes of reverse order: stacks, newest page first. The page
// number labels the page's sheet when the page comes to begin one.
struct pm {
  char* pageptr;
  pm* prevpageptr;
  uint32_t pageno;
};
// The fast method's list keeps its pages in blocks of 4 KiB, eight bytes a
// page rather than a node each: where each page begins in the temporary
// file, counted from the block's base, and its number. A new block begins
// when one is full or an offset would pass 32 bits.
struct pf {
  static constexpr uint32_t kMarks = 508;
  uint64_t base;
  pf* prevpageptr;
  uint32_t count;
  uint32_t offset[kMarks];
  uint32_t pageno[kMarks];
};
static_assert(sizeof(pf) <= 4096, "a block in 4 KiB");

// The found-file record of the file search: the current input.
struct FoundFile {
  std::string fname;
  uint16_t fsecs, fmins, fhour, fday, fmonth, fyear;
  int64_t fsize;
};

// An input to delete once the document is complete: its name, the device
// and inode of the file that was read under it, and its size and
// modification time when its reading ended.
struct Deletion {
  std::string name;
  uint64_t dev, ino;
  int64_t size;
  int64_t mtime_sec, mtime_nsec;
};

// Settings. Written only while the options and argument files are read
// (ProcessArg and its parsers, the argument files, SetDefaults), read-only
// from GetReady on; what is derived from them is in the Layout, and what
// changes during the run in the JobState. Each initialiser is the
// setting's default: SetDefaults and the minus forms of the options put
// back the values of DefaultSettings.
struct Settings {
  // Output and console
  std::string OName = "LPT2";  // "stdout" while standard output is redirected
  Flag bQuiet = 0, bNoDisplay = 0;
  Flag bControlD = 0, bExtendErr = 0, bPSTiming = 0;
  Flag bPdf = 0;  // a PDF document in place of PostScript (-pd, or an output named *.pdf)
  uint16_t PrinterPassword = 6173;
  std::string PPFName = "$";

  // Paper and page layout
  PaperSize Paper;  // -sz's or the system's
  std::string PaperWarning;  // why the system's paper was not taken, said once the options are read
  Flag bLandscape = 0, bTwoCol = 0;
  // A landscape page is drawn unturned, on a page as wide as the paper is
  // long: CUPS's filters after zebo turn a landscape job's pages themselves.
  Flag bTurnedLater = 0;
  uint16_t PagesUp = 1;
  uint16_t NewLeft = 0, NewRight = 0, NewTop = 0, NewBot = 0;
  Flag bManMargin = 0;
  uint16_t NewMarg = 0;
  Flag bSwap = 0;
  uint16_t SwapEO = 0;
  Flag bBoxPage = 0, bShade = 0;
  uint16_t Shade = 0, ShadeLines = 0;
  Flag bDuplex = 0, bTumble = 0, bManualFeed = 0, bManualFeedPage1 = 0, bTray = 0;
  uint16_t Tray1 = 0, Tray2 = 0;
  // A tray's number (one or two digits) or the paper table's tray name,
  // each of which fits.
  char PaperTray1[20] = "", PaperTray2[20] = "";
  Flag bTrayName = 0;
  uint16_t TraySwPage = 0;
  uint16_t Copies = 1;
  Flag bFlushPage = 1;

  // Fonts and character encoding
  // Names and codes of the font table, each of which fits; a longer code
  // is none of the table's and is refused.
  char Font[2][30] = {"Courier-Bold", "IBMPCFont"};  // [0] header (bold) font, [1] body font
  char FontCode[6] = "";
  uint16_t FontSizeBy10 = 100;  // two columns without a size given: TwoColumnSizeBy10
  Flag bManualFontSize = 0;
  uint16_t IDFontSizeBy10 = 40;
  Flag bIBMPCFont = 1, bISO8859 = 1;
  Flag bDanishFix = 0, bPrintCZ = 1;
  // How the inputs are read: UTF-8 decoded to the document's set (-enu),
  // byte by byte (-enb), or, when neither is given, as each input shows
  // itself (InputEncoding).
  Flag bUtf8Input = 0, bByteInput = 0;

  // Text handling
  uint16_t TabSpace = 8;
  Flag bSpaceTabs = 1;
  uint32_t MaxLineLength = 0;  // -ll's; NoLineLimit: no limit
  Flag bLineLimitSpecified = 0, bWrapLine = 1;
  // Wrapped lines are cut at the last blank that fits (-ww), and marked
  // with an arrow in the margin (-wwm).
  Flag bWordWrap = 0, bWrapMark = 0;
  // Lines of right-to-left base direction stay flush left (-rl), not right.
  Flag bRtlFlushLeft = 0;
  uint16_t LinesPerPage = 65535;  // as many as fit
  uint16_t LineSpace = 105;  // per cent of the font size
  Flag bLineNumbers = 0;
  uint16_t LineNumberWidth = 0;  // -ln's; the run's own grows (JobState)
  Flag bManMode = 0, bMailMode = 0;
  // Syntax highlighting (-hl), in the theme's colours (-hc): in the
  // language named, or when none is, the one each input's name or first
  // line shows.
  Flag bHighlight = 0, bHighlightColour = 0;
  std::string HighlightLang;

  // Banners, identification and watermark. The user texts are held in full:
  // escaping can make them up to four times longer. The comment and the
  // file name come escaped, the watermark as given.
  Flag bBannerOn = 1, bGaudyMode = 0, bGaudy1 = 0;
  std::string FileComment, AltFileName, BackText;
  std::string FileCommentRaw, AltFileNameRaw;  // the same before escaping
  Flag bFNSpecified = 0, bBackText = 0;
  std::string Title;  // the document's title (a CUPS job's); when empty, the first input's name
  Flag bPrintName = 0;
  uint8_t DateFormat = 1;
  Flag bPageOfTotal = 0;  // the banner's page number is "n of m", m the file's pages (-pn)

  // Page selection and ordering
  Flag bRanging = 0;
  uint32_t HighPage = 0;
  // Ordered by StartPage; no two ranges overlap or touch (InsertRange merges).
  std::vector<PageRange> Ranges;
  Flag bPrint2nd = 0;
  uint16_t EvenOrOdd = 0;
  Flag bPrintInv = 0, bMemSortAllow = 1, bNewRev = 0;

  // Input handling
  uint8_t DefAction = 0;
  Flag bDeleteInput = 0;
};

struct FontWidths;

// The layout: what is derived from the settings, written once by GetReady
// (layout_write.h) and read-only from then on. Lengths in 1/20 point.
struct Layout {
  // The settings' paper, its height and width in the page's orientation,
  // and the scale of a page printed 2-up or 4-up.
  const char* PaperName = "";
  uint16_t PaperH = 0, PaperW = 0;
  const char* ScaleUp = "";
  // The margins in effect: those of -ma, else the orientation's.
  uint16_t Left = 0, Right = 0, Top = 0, Bot = 0;
  // The text's width in a column and across the page, the height above the
  // top margin and the banner's room; the line pitch.
  uint16_t Width = 0, GWidth = 0, GHeight = 0, BannerGap = 0;
  int32_t YDecrement = 0;
  uint32_t MaxLineLength = 0;  // the characters of a line: -ll's, else what fits; NoLineLimit: none
  char LineStr[4] = "";  // what ends a line's string: ")B\n", or ")W\n" in man page mode
  // The widths of the banner's font; none for a font whose glyphs are all 600 wide.
  const FontWidths* BannerWidths = nullptr;

  // The user's identity (GetName), "user@host" and the tag of -id.
  std::string UserID = "???", Host = "???";
  std::string IDString, TMString;
  // The texts as the document shows them: under -enu decoded from UTF-8,
  // and with "##id" copied in. The comment and the file name are escaped,
  // the watermark not yet; BackTextRaw is the watermark before decoding,
  // "##id" copied in (under -enu only).
  std::string FileComment, AltFileName, BackText, BackTextRaw;
  // The encoding vector and the procedure that re-encode the text fonts,
  // and the prefix of each font's name in the document ([0] header, [1]
  // body): "ZEBO" for a re-encoded font, none for the PC font.
  char ReEncArray[20] = "", ReEncFunc[20] = "";
  char FontPrefix[2][5] = {"", ""};
  // The texts above (and the -id tag) are read as UTF-8: under -enu, and
  // without an encoding option when they are UTF-8 text (Utf8Text).
  Flag bUtf8Texts = 0;
};

// How an input is read: byte by byte, as UTF-8, or as UTF-16 (made UTF-8
// as it is read) with the byte order its mark gives.
enum InputEncoding : uint8_t { kBytes, kUtf8, kUtf16LE, kUtf16BE };

// The encoding the scan before the setup found for an input: the file's
// device and inode, or standard input (`stdin_`).
struct EncodingFound {
  uint64_t dev, ino;
  bool stdin_;
  InputEncoding enc;
};

// Job state: written by the routines that own each piece (file processing,
// line engine, page emission, banners, reverse order); GetReady gives the
// pieces that come from the settings their start values.
struct JobState {
  int ArgNum = 0;  // wider than 16 bits so no argument count can wrap it
  std::string Argum;
  FILE* InputFP = nullptr;
  std::string FNamePS;   // escaped input name
  std::string FNameRaw;  // the input's name as given ("stdin" for standard input)
  uint32_t PageNo_Doc = 0, PageNo_PS = 0, PagesPrinted = 0;
  // Under -pn: the file's pages, counted before its first page is written,
  // and set while they are counted (every page laid out, none written).
  uint32_t FilePages = 0;
  Flag bCounting = 0;
  uint16_t Column = 1, XLine = 0, BottomLine = 0;
  int32_t YLine = 0;
  // The banner in force, the settings' until the gaudy first-page mode
  // turns it off after a file's first page and on again for the next file,
  // and where the first line of a page goes, which moves with it.
  Flag bGaudyMode = 0, bBannerOn = 1;
  uint16_t THeight = 0;
  // The width of the line numbers: -ln's, grown to the widest number so far.
  uint16_t LineNumberWidth = 0;
  uint16_t LineNoOnPage = 0;
  uint32_t LinePos = 0;  // wider than any line limit, so the limit 65535 cuts too
  int32_t CurrentLineNumber = 0;
  uint16_t WrapCount = 0, TrunCount = 0;
  uint32_t Unprintable = 0;  // UTF-8 characters of the file printed as "?"
  Flag bWrapping = 0, bWasteRest = 0, bFFJustSent = 0, bSkipToEnd = 0;
  Flag bUncounted = 0;   // the line begins with the uncounted character of a cut
  Flag bFullPageFF = 0;  // a form feed has ended the page that was full
  // A form feed's page is begun by the text after it, the blank lines
  // between held until then: a file that ends there begins no page.
  Flag bPageHeld = 0;
  uint64_t HeldLines = 0;
  Flag bPrintPage = 1, bStartPageIssued = 0, bSwapThisPage = 0;
  char SwapText[6] = "";
  Flag bMailBold = 0, bMailBoldNextLine = 0;
  std::string Banner;
  // The normal banner's width in its font (thousandths of the font size),
  // and the length and width of the name it begins with.
  uint32_t BannerWidth = 0, BannerNameWidth = 0;
  size_t BannerNameLen = 0;
  char FileDateString[24] = "", FileTimeString[24] = "";

  // Reverse order; sizes and offsets are 64-bit so no page or file is too big.
  Flag bMemSort = 0;
  char *Block = nullptr, *BlockPoint = nullptr, *BlockTop = nullptr;
  int64_t MemReq = 0;
  uint64_t MaxPageBytes = 0;
  uint64_t TotalFileBytes = 0;
  pm* PPtrM_curr = nullptr;
  pf* PPtrF_curr = nullptr;
  uint32_t PagesLeft = 0, PageCount = 0;

  // Sheets (what one showpage prints) in the order the pages reach the
  // document, over all files: the slot the next page takes on the current
  // sheet and whether an odd number of duplex sides has been printed, as
  // the printer will count them, and the sheets begun so far.
  uint32_t SheetNo = 0;
  uint16_t SheetSlot = 1;
  Flag bOddSide = 0;

  FoundFile FndFile = {};

  // The file being read (its device and inode) and the cause of a read
  // error on it, 0 while it reads well.
  uint64_t InputDev = 0, InputIno = 0;
  int ReadErr = 0;
  // At the end of its reading: its size and modification time.
  int64_t InputReadSize = -1, InputMtimeSec = 0, InputMtimeNsec = 0;
  // Inputs printed whole under -dl, deleted once the output is closed.
  std::vector<Deletion> Deletions;
  // An input was missing, unreadable or refused: the run goes on with the
  // others and ends with status 1.
  Flag bRunFailed = 0;

  // The encodings the scan found, without an encoding option; the current
  // input's, and whether it was found rather than given by an option. A
  // UTF-16 input is decoded as UTF-8 (bUtf8File) once it is made UTF-8.
  std::vector<EncodingFound> Encodings;
  InputEncoding Encoding = kBytes;
  Flag bUtf8File = 0, bEncodingDetected = 0;
};

// Output streams, console state and the work buffers (set at start-up).
struct OutputState {
  // The document output as the platform layer opened it (or stdout). Its
  // bytes are written by Writer to its descriptor, never through the stream.
  FILE* OutputFP = nullptr;
  OutputWriter Writer;
  // The document's format, which the layout hands its pages to.
  PageWriter* Pages = PostScriptPages();
  FILE* Display = nullptr;
  Flag Stdin_Tty = 0, Stdout_Tty = 0;
  // Standard input or output was closed at start-up (now on /dev/null).
  Flag bStdinClosed = 0, bStdoutClosed = 0;
  // The output is a regular file with this device and inode: no input may be it.
  Flag bOutputIsFile = 0;
  uint64_t OutputDev = 0, OutputIno = 0;
  // Run as a CUPS filter: the document goes to standard output, messages
  // to CUPS's log, and only the installation's support files are read.
  Flag bCupsFilter = 0;
  // The last -of of the command line set aside for redirected standard
  // output, for the warning that says so.
  std::string IgnoredOutput;
  char VerString[30] = "";
  uint16_t Rows = 25;
  Flag bPrologDone = 0;
  int64_t Elapsedtime = 0;

  // The line buffer grows (doubling) when a line needs more room; it always
  // holds four times the collected text plus the line's end, so escaping
  // fits in place, and it has room before it for the baseline (NewTextBuf).
  char* TextBuf = nullptr;
  char* TextPtr = nullptr;
  // Every byte collected since ResetLine stands in a string as itself, so
  // the line needs no escaping (the line engine keeps it).
  Flag bPlainText = 1;
  char* TextLimit = nullptr;  // collecting stops here and the buffer grows
  size_t TextCap = 0;
  char* MiscBuf = nullptr;    // 1024 bytes
  char* StreamBuf = nullptr;  // 4096 bytes

  uint16_t PropCount = 0, PropCountGo = 0;
};

// The settings and the layout, read-only: only the option-reading stage
// writes the settings (settings_write.h), only GetReady the layout
// (layout_write.h). The views are bound where they are declared, so that
// reading through them costs nothing.
namespace records {
extern Settings WritableSettings;
extern Layout WritableLayout;
}  // namespace records
inline const Settings& Cfg = records::WritableSettings;
inline const Layout& Lay = records::WritableLayout;
extern const Settings DefaultSettings;  // the defaults, as Settings' initialisers give them
extern JobState Job;
extern OutputState Out;

// The one way out: MyExit throws it, main returns its level.
struct ZeboExit {
  int level;
};

#define ZEBO_PRINTF(f, a) __attribute__((format(printf, f, a)))

// Job control
int ZeboMain(int argc, char** argv);
void DoStartup(int argc);
void FileLoop(int argc, char** argv);
void ProcessFile(const char* name);  // one input converted into the document
[[noreturn]] void MyExit(uint16_t level, uint16_t flag);
void SetDefaults();
void ResetProgram();  // back to the start state of a fresh process (tests use it)

// The stages' routines.
#include "arguments.h"
#include "input.h"
#include "layout.h"
#include "output.h"
#include "postscript.h"

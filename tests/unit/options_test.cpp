// The option forms applied to the settings, in process.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sandbox.h"
#include "texts.h"

namespace {

// Joins the held page ranges as start-end pairs, in the order Cfg.Ranges keeps them, so a case can
// check sorting and merging as well as the numbers: -pr10-12 and then -pr1-5 must read 1-5,10-12,
// and -pr1-3,4-6 must read 1-6. A single page shows both its ends, as 33-33. The text must stay
// free of blanks, because the table test splits its expectations at whitespace.
std::string Ranges() {
  std::string s;
  // An empty s marks the first range, which takes no comma before it. With no ranges held the
  // result is the empty text that "Ranges=" expects.
  for (const PageRange& r : Cfg.Ranges)
    s += (s.empty() ? "" : ",") + std::to_string(r.StartPage) + "-" + std::to_string(r.EndPage);
  return s;
}

// The settings an option can change, by name, as text.
std::string Setting(const std::string& name) {
// #f makes the key out of the member's own name, so a key cannot drift from the field it reads.
// The lambda captures nothing and reads the global Cfg when it is called, not when the table is
// built. Flags come out as 1 or 0.
#define NUM(f) {#f, [] { return std::to_string(Cfg.f); }}
// The same for texts. The conversion to std::string copies the text, so the result stays valid
// when the setting changes afterwards.
#define TXT(f) {#f, [] { return std::string(Cfg.f); }}
  // Built once, on the first call, and kept for the whole run. That works across sandboxes because
  // the entries are getters and not values. The entries written out by hand are those whose key is
  // not simply a member's name or whose value needs translating: DefAction gives "0" when unset
  // and otherwise its character, as "s" after -dfs, and OutputFP gives a state that can be
  // compared, since a pointer's value cannot be written in a table.
  static const std::map<std::string, std::function<std::string()>> fields = {
      NUM(bPrint2nd), NUM(EvenOrOdd), NUM(bBoxPage), NUM(bControlD), NUM(Copies),
      NUM(bPrintCZ), NUM(bDanishFix), NUM(bIBMPCFont), NUM(bDeleteInput), NUM(bDuplex),
      NUM(bTumble), NUM(DateFormat), NUM(bExtendErr), NUM(bISO8859), NUM(bFNSpecified),
      TXT(AltFileName), TXT(FontCode), NUM(FontSizeBy10), NUM(bManualFontSize), NUM(bGaudyMode),
      NUM(bGaudy1), NUM(bBannerOn), TXT(FileComment), NUM(bPrintName), NUM(IDFontSizeBy10),
      NUM(bPrintInv), NUM(bMemSortAllow), NUM(bNewRev), NUM(LineSpace), NUM(bLineLimitSpecified),
      NUM(MaxLineLength), NUM(bLineNumbers), NUM(LineNumberWidth), NUM(LinesPerPage),
      NUM(bManMargin), NUM(NewLeft), NUM(NewRight), NUM(NewTop), NUM(NewBot), NUM(bManualFeed),
      NUM(bManualFeedPage1), NUM(bManMode), NUM(bMailMode), NUM(bFlushPage), TXT(OName),
      TXT(PPFName), NUM(bRanging), NUM(HighPage), NUM(bPSTiming), NUM(bQuiet), NUM(bNoDisplay),
      NUM(bLandscape), NUM(bTwoCol), NUM(bShade), NUM(Shade), NUM(ShadeLines), NUM(bSwap),
      NUM(SwapEO), NUM(bSpaceTabs), NUM(TabSpace), NUM(bWrapLine), NUM(bTray), NUM(bTrayName),
      NUM(Tray1), NUM(Tray2), TXT(PaperTray1), TXT(PaperTray2), NUM(TraySwPage), NUM(PagesUp),
      NUM(bBackText), TXT(BackText), NUM(bWordWrap), NUM(bWrapMark), NUM(bPageOfTotal),
      {"DefAction", [] { return Cfg.DefAction ? std::string(1, char(Cfg.DefAction)) : "0"; }},
      {"Font0", [] { return std::string(Cfg.Font[0]); }},
      {"Font1", [] { return std::string(Cfg.Font[1]); }},
      {"PaperName", [] { return std::string(Cfg.Paper.name); }},
      {"PaperH", [] { return std::to_string(Cfg.Paper.height); }},
      {"PaperW", [] { return std::to_string(Cfg.Paper.width); }},
      {"ScaleUp", [] { return std::string(Cfg.Paper.scale); }},
      {"Ranges", Ranges},
      {"OutputFP", [] { return std::string(!Out.OutputFP ? "null" : Out.OutputFP == stdout ? "stdout" : "other"); }},
  };
#undef NUM
#undef TXT
  auto it = fields.find(name);
  // An unknown name gives a text that names it. A misspelt setting in a case then fails its
  // comparison with a readable message and does not pass by accident.
  return it == fields.end() ? "<no setting " + name + ">" : it->second();
}

// The whole console output for a refused argument, with the argument quoted just as it was given.
// The tests compare it for equality, so a missing line or an extra message fails them too. The
// blank after \x10 also ends that escape: a hex escape runs on for as long as hex digits follow
// it.
std::string Refusal(const std::string& arg) {
  return "ZEBO V8.10:Invalid argument \xCD\x10 \"" + arg +
         "\"\n\nZEBO V8.10:Enter \"zebo -he\" for help.\n";
}

// Applies the arguments in order; the level of the one that ended the
// program, or -1 when all were accepted.
int Apply(const std::vector<std::string>& args) {
  // Later arguments act on the settings the earlier ones left, and nothing after a refused
  // argument is applied.
  for (const std::string& a : args) {
    // ProcessArg works on a copy, so it cannot change the strings of the case. The buffer holds
    // 139 characters and the terminating null, and snprintf cuts anything longer without a word. A
    // test with a longer argument would therefore not be testing what it spells out.
    char buf[140];
    snprintf(buf, sizeof buf, "%s", a.c_str());
    // ExitLevel turns an exit inside ProcessArg into a return value, so a refusal does not end the
    // test program. A negative level means that the call came back normally.
    int level = ExitLevel([&] { ProcessArg(buf); });
    if (level >= 0) return level;
  }
  return -1;
}

// The mark for a case that must be refused. Case::expect is a std::string, so comparing it with
// this pointer compares the characters and not the addresses.
const char* const Refused = "refused";

// One row of the table: arguments to apply in order, and what must hold afterwards. Only the
// settings named in expect are checked, so a side effect on another setting goes unnoticed unless
// the row names it.
struct Case {
  std::vector<std::string> args;
  // Pairs are split at whitespace, so a value cannot contain a blank. It may be empty:
  // "FileComment=" demands an empty text.
  std::string expect;  // "refused", or space-separated name=value pairs
};

// Runs each row in its own sandbox and checks either the refusal or the named settings. Rows with
// several arguments show how forms act on each other: what a minus form restores, and whether a
// later option overrides an earlier one or leaves it alone.
TEST(ProcessArg, EveryOptionFormOnTheSettings) {
  // Used by the -wm row near the end of the table: of 50 characters given, 40 are kept.
  const std::string w50(50, 'w'), w40(40, 'w');
  // Several settings are held in scaled units, and the limits follow from that. Font sizes are in
  // tenths: 10.55 is held as 105, the second decimal dropped; 6553.5 gives 65535, the most 16 bits
  // hold, and 6553.6 would be 65536 and is refused. Margins are multiplied by 20: 72 becomes 1440
  // and 3276 becomes 65520. A size set by -fo outlives -2c, which picks 70 only when no size was
  // given by hand.
  const Case cases[] = {
      // Recognition: bit 0x20 folds the code; anything unlisted is refused.
      {{"-TR"}, "bWrapLine=0"},
      {{"-Tr"}, "bWrapLine=0"},
      {{"-trx"}, "bWrapLine=0"},
      {{"-tr", "-tr-x"}, "bWrapLine=1"},
      {{"-2C"}, "bTwoCol=1"},

      // Word wrap, with the mark as a value; page n of m.
      {{"-ww"}, "bWordWrap=1 bWrapMark=0 bWrapLine=1"},
      {{"-wwm"}, "bWordWrap=1 bWrapMark=1"},
      {{"-WWM", "-ww"}, "bWordWrap=1 bWrapMark=0"},
      {{"-wwm", "-ww-"}, "bWordWrap=0 bWrapMark=0"},
      {{"-wwx"}, Refused},
      {{"-tr", "-ww"}, "bWordWrap=1 bWrapLine=0"},
      {{"-pn"}, "bPageOfTotal=1"},
      {{"-pn", "-pn-"}, "bPageOfTotal=0"},
      {{"-x"}, Refused},
      {{"-"}, Refused},
      {{"-t"}, Refused},
      {{"-zz"}, Refused},
      {{"-2"}, Refused},

      {{"-apo"}, "bPrint2nd=1 EvenOrOdd=1"},
      {{"-apodd"}, "bPrint2nd=1 EvenOrOdd=1"},
      {{"-apO", "-apE"}, "bPrint2nd=1 EvenOrOdd=0"},
      {{"-ap"}, Refused},
      {{"-apx"}, Refused},
      {{"-apo", "-ap-"}, "bPrint2nd=0"},

      {{"-bxyz"}, "bBoxPage=1"},
      {{"-bx", "-bx-"}, "bBoxPage=0"},
      {{"-cd"}, "bControlD=1"},
      {{"-cd", "-cd-"}, "bControlD=0"},

      {{"-cp"}, "Copies=1"},
      {{"-cp3x"}, "Copies=3"},
      {{"-cp+7"}, "Copies=7"},
      {{"-cp" + std::string(30, '0') + "3"}, "Copies=3"},
      {{"-cp65535"}, "Copies=65535"},
      {{"-cp0"}, Refused},
      {{"-cpx"}, Refused},
      // A number the 16-bit setting cannot hold is refused, never wrapped.
      {{"-cp65536"}, Refused},
      {{"-cp70000"}, Refused},
      {{"-cp" + std::string(25, '9')}, Refused},
      {{"-cp -5"}, Refused},
      {{"-cp3", "-cp-"}, "Copies=1"},

      {{"-cz"}, "bPrintCZ=0"},
      {{"-cz", "-cz-"}, "bPrintCZ=1"},

      {{"-dfs"}, "DefAction=s"},
      {{"-dfOx"}, "DefAction=O"},
      {{"-dfP"}, "DefAction=P"},
      {{"-df"}, Refused},
      {{"-dfx"}, Refused},
      {{"-dfs", "-df-"}, "DefAction=0"},

      {{"-foTR", "-dk"}, "bDanishFix=1 bIBMPCFont=1 Font1=IBMPCFont Font0=IBMPCFont"},
      {{"-dk", "-dk-"}, "bDanishFix=0 Font1=IBMPCFont Font0=IBMPCFont"},
      {{"-dk", "-foTR"}, "bDanishFix=1 bIBMPCFont=0 Font1=Times-Roman Font0=Times-Bold"},

      {{"-dl"}, "bDeleteInput=1"},
      {{"-dl", "-dl-"}, "bDeleteInput=0"},

      {{"-dp"}, "bDuplex=1 bTumble=0"},
      {{"-dpT"}, "bDuplex=1 bTumble=1"},
      {{"-dpt", "-dp"}, "bDuplex=1 bTumble=1"},
      {{"-dpt", "-dp-"}, "bDuplex=0 bTumble=0"},

      {{"-dt2"}, "DateFormat=2"},
      {{"-dt3"}, "DateFormat=3"},
      {{"-dt3", "-dt1"}, "DateFormat=1"},
      {{"-dt3", "-dt-"}, "DateFormat=1"},
      {{"-dt"}, Refused},
      {{"-dt0"}, Refused},
      {{"-dt4"}, Refused},

      {{"-eh"}, "bExtendErr=1"},
      {{"-eh", "-eh-"}, "bExtendErr=0"},

      {{"-ene"}, "bISO8859=0"},
      {{"-ene", "-enI"}, "bISO8859=1"},
      {{"-en-"}, "bISO8859=0"},
      {{"-en"}, Refused},
      {{"-enx"}, Refused},

      {{"-fnMy\"Na\"me"}, "bFNSpecified=1 AltFileName=MyName"},
      {{"-fn(a)\\"}, "AltFileName=\\(a\\)\\\\"},
      {{"-fn\xC4"}, "AltFileName=\\304"},
      {{"-foC", "-ene", "-fn\xC4"}, "AltFileName=-"},  // escaped with the encoding of its time
      {{"-fn\""}, "bFNSpecified=1 AltFileName="},
      {{"-fn"}, Refused},
      {{"-fnx", "-fn-"}, "bFNSpecified=0"},

      {{"-fo"}, "Font1=IBMPCFont Font0=Courier-Bold FontSizeBy10=100 bManualFontSize=0"},
      {{"-fotr"}, "FontCode=TR Font1=Times-Roman Font0=Times-Bold bIBMPCFont=0"},
      {{"-foTr10.55"}, "Font1=Times-Roman FontSizeBy10=105 bManualFontSize=1"},
      {{"-foTR", "-fo12"}, "Font1=Times-Roman FontSizeBy10=120 bManualFontSize=1"},
      {{"-foZCMI"}, "Font1=ZapfChancery-MediumItalic Font0=ZapfChancery-MediumItalic"},
      {{"-foC", "-foibm"}, "Font1=IBMPCFont Font0=Courier-Bold bIBMPCFont=1"},
      {{"-fo6553.5"}, "FontSizeBy10=65535"},
      {{"-fo6553.6"}, Refused},
      {{"-fo6554"}, Refused},
      {{"-fo0"}, Refused},
      {{"-foC0.5"}, Refused},
      {{"-foTR12", "-fo-"},
       "bManualFontSize=0 bIBMPCFont=1 Font1=IBMPCFont Font0=Courier-Bold FontSizeBy10=100"},
      {{"-2c", "-fo12", "-fo-"}, "FontSizeBy10=70"},

      {{"-nb", "-gaMy\"list\""}, "bGaudyMode=1 bBannerOn=1 bGaudy1=0 FileComment=Mylist"},
      {{"-gax", "-ga"}, "bGaudyMode=1 FileComment="},
      {{"-ga(x)"}, "FileComment=\\(x\\)"},
      {{"-ga", "-ga-"}, "bGaudyMode=0"},
      {{"-g1x"}, "bGaudy1=1 bGaudyMode=1 bBannerOn=1 FileComment=x"},
      {{"-g1", "-ga"}, "bGaudy1=1 bGaudyMode=1"},
      {{"-g1", "-ga-"}, "bGaudy1=0 bGaudyMode=0"},
      {{"-g1", "-g1-"}, "bGaudy1=0 bGaudyMode=0"},

      {{"-id"}, "bPrintName=1 IDFontSizeBy10=40"},
      {{"-id3"}, "IDFontSizeBy10=30"},
      {{"-id5.5"}, "IDFontSizeBy10=55"},
      {{"-id6554"}, Refused},
      {{"-id2"}, Refused},
      {{"-id2.9"}, Refused},
      {{"-idx"}, Refused},
      {{"-id5", "-id-"}, "bPrintName=0 IDFontSizeBy10=40"},

      {{"-in"}, "bPrintInv=1 bMemSortAllow=1 bNewRev=1"},
      {{"-inf"}, "bPrintInv=1 bMemSortAllow=0 bNewRev=1"},
      {{"-inO"}, "bPrintInv=1 bMemSortAllow=0 bNewRev=0"},
      {{"-inx"}, Refused},
      {{"-in", "-in-"}, "bPrintInv=0"},

      {{"-lf120"}, "LineSpace=120"},
      {{"-lf"}, Refused},
      {{"-lf0"}, Refused},
      {{"-lf65536"}, Refused},
      {{"-lf120", "-lf-"}, "LineSpace=105"},

      {{"-ll"}, "bLineLimitSpecified=1 MaxLineLength=4294967295"},
      {{"-ll80"}, "bLineLimitSpecified=1 MaxLineLength=80"},
      {{"-ll65535"}, "MaxLineLength=65535"},
      {{"-ll0"}, Refused},
      {{"-ll65537"}, Refused},
      {{"-ll80", "-ll-"}, "bLineLimitSpecified=0"},

      {{"-ln"}, "bLineNumbers=1 LineNumberWidth=4"},
      {{"-ln2"}, "LineNumberWidth=2"},
      {{"-ln0"}, Refused},
      {{"-ln65542"}, Refused},  // would wrap to 6 unseen
      {{"-ln", "-ln-"}, "bLineNumbers=0"},

      {{"-lp60"}, "LinesPerPage=60"},
      {{"-lp"}, Refused},
      {{"-lp65536"}, Refused},
      {{"-lp60", "-lp-"}, "LinesPerPage=65535"},

      {{"-mal72", "-mar36"}, "bManMargin=1 NewLeft=1440 NewRight=720 NewTop=0 NewBot=0"},
      {{"-mal72", "-ma-", "-mar36"}, "NewLeft=0 NewRight=720"},
      {{"-maT0"}, "bManMargin=1 NewTop=0"},
      {{"-mab10", "-mab"}, "NewBot=0"},
      {{"-mal72", "-ma-"}, "bManMargin=0 NewLeft=0"},
      {{"-mal3276"}, "NewLeft=65520"},
      {{"-ma"}, Refused},
      {{"-mal3277"}, Refused},  // 65540 twentieths of a point
      {{"-mar-5"}, Refused},
      {{"-max10"}, Refused},

      {{"-mf"}, "bManualFeed=1 bManualFeedPage1=0"},
      {{"-mf1"}, "bManualFeed=0 bManualFeedPage1=1"},
      {{"-mf2"}, Refused},
      {{"-mf", "-mf1", "-mf-"}, "bManualFeed=0 bManualFeedPage1=0"},

      {{"-mo1"}, "bManMode=1 bMailMode=0 LinesPerPage=66 bIBMPCFont=0 Font1=Courier Font0=Courier-Bold"},
      {{"-mo2"}, "bManMode=0 bMailMode=1 LinesPerPage=65535 Font1=Courier"},
      {{"-mo1", "-lp60"}, "LinesPerPage=60"},
      {{"-foH", "-mo1"}, "Font1=Courier Font0=Courier-Bold"},
      {{"-mo2", "-foH", "-mo1"}, "bManMode=1 bMailMode=0 Font1=Helvetica"},
      {{"-mo1", "-foCB"}, "Font1=Courier-Bold Font0=Courier-BoldOblique"},
      {{"-mo1", "-mo-"},
       "bManMode=0 bMailMode=0 bIBMPCFont=1 Font1=IBMPCFont Font0=Courier-Bold LinesPerPage=65535"},
      {{"-mo"}, Refused},
      {{"-mo3"}, Refused},

      {{"-nb"}, "bBannerOn=0"},
      {{"-nb", "-nb-"}, "bBannerOn=1"},
      {{"-nf"}, "bFlushPage=0"},
      {{"-nf", "-nf-"}, "bFlushPage=1"},

      {{"-ofout.ps"}, "OName=out.ps"},
      {{"-of"}, "OName="},
      {{"-ofout.ps", "-of-"}, "OName=LPT2 OutputFP=null"},

      {{"-pp"}, "PPFName="},
      {{"-ppa.ppf"}, "PPFName=a.ppf"},
      {{"-ppa.ppf", "-pp-"}, "PPFName="},
      {{"-pp-", "-pp$"}, "PPFName=$"},

      {{"-pr1-20,33,45-$"}, "bRanging=1 Ranges=1-20,33-33,45-4294967295 HighPage=4294967295"},
      {{"-pr3,-5"}, "Ranges=1-5 HighPage=5"},
      {{"-pr10-12", "-pr1-5"}, "Ranges=1-5,10-12 HighPage=12"},
      {{"-pr50", "-pr3"}, "Ranges=3-3,50-50 HighPage=50"},
      {{"-pr1-3,4-6"}, "Ranges=1-6"},
      {{"-pr1-3,5-6"}, "Ranges=1-3,5-6"},
      {{"-pr2-4-9"}, "Ranges=2-9 HighPage=9"},
      {{"-pr5-"}, "Ranges=5-5"},
      {{"-pr5$"}, "Ranges=5-4294967295"},
      {{"-pr65539"}, "Ranges=65539-65539 HighPage=65539"},
      {{"-pr70000-4294967295"}, "Ranges=70000-4294967295 HighPage=4294967295"},
      {{"-pr4294967296"}, Refused},
      {{"-pr1-99999999999"}, Refused},
      {{"-pr50", "-pr-"}, "bRanging=0 Ranges= HighPage=0"},
      {{"-pr50", "-pr-5"}, "bRanging=0 Ranges= HighPage=0"},
      {{"-pr"}, Refused},
      {{"-pr0"}, Refused},
      {{"-pr0-3"}, Refused},
      {{"-pr5-3"}, Refused},
      {{"-pr1,,3"}, Refused},
      {{"-pr$"}, Refused},
      {{"-pr1 3"}, Refused},
      {{"-pr1,"}, Refused},

      {{"-pt"}, "bPSTiming=1"},
      {{"-pt", "-pt-"}, "bPSTiming=0"},

      {{"-qu"}, "bQuiet=1 bNoDisplay=0"},
      {{"-quT"}, "bQuiet=1 bNoDisplay=1"},
      {{"-qux"}, Refused},
      {{"-qut", "-qu-"}, "bQuiet=0 bNoDisplay=0"},

      {{"-ro"}, "bLandscape=1"},
      {{"-ro", "-ro-"}, "bLandscape=0"},

      {{"-2c"}, "bTwoCol=1 FontSizeBy10=70 bLandscape=0"},
      {{"-2cR"}, "bTwoCol=1 bLandscape=1"},
      {{"-fo12", "-2c"}, "FontSizeBy10=120"},
      {{"-2c", "-fo12"}, "FontSizeBy10=120"},
      {{"-2c", "-2c-"}, "bTwoCol=0 FontSizeBy10=100"},
      {{"-fo12", "-2c", "-2c-"}, "FontSizeBy10=120"},

      {{"-sh"}, "bShade=1 Shade=96 ShadeLines=1"},
      {{"-shs50l2"}, "Shade=50 ShadeLines=2"},
      {{"-shl2s50"}, "Shade=50 ShadeLines=2"},
      {{"-shL5S1"}, "Shade=1 ShadeLines=5"},
      {{"-shs10s20"}, "Shade=20"},
      {{"-shs" + std::string(20, '0') + "7"}, "Shade=7"},
      {{"-shl6"}, Refused},
      {{"-shs100"}, Refused},
      {{"-shs"}, Refused},
      {{"-shs0"}, Refused},
      {{"-shx"}, Refused},
      {{"-shs65537"}, Refused},  // would wrap to 1
      {{"-shl65538"}, Refused},
      {{"-sh", "-sh-"}, "bShade=0"},

      {{"-smo"}, "bSwap=1 SwapEO=1"},
      {{"-smO", "-sme"}, "bSwap=1 SwapEO=0"},
      {{"-sm"}, Refused},
      {{"-smo", "-sm-"}, "bSwap=0"},

      {{"-szlt"}, "PaperName=letter PaperH=15840 PaperW=12240 ScaleUp=.65"},
      {{"-szco"}, "PaperName=com10envelope PaperH=13680 PaperW=5940 ScaleUp=.43"},
      {{"-szmo"}, "PaperName=monarcenvelope PaperH=10800 PaperW=5580 ScaleUp=.52"},
      {{"-szd1"}, "PaperName=d1envelope PaperH=12472 PaperW=6236 ScaleUp=.50"},
      {{"-szlt", "-sz-"}, "PaperName=a4 PaperH=16840 PaperW=11840 ScaleUp=.7"},
      // Codes and names in any case (paper_test has the other papers and
      // the refusals, which say why).
      {{"-szlt", "-szA4"}, "PaperName=a4 PaperH=16840 PaperW=11840 ScaleUp=.7"},
      {{"-szLT"}, "PaperName=letter PaperH=15840 PaperW=12240 ScaleUp=.65"},
      {{"-szLetter"}, "PaperName=letter PaperH=15840 PaperW=12240 ScaleUp=.65"},

      {{"-tb4"}, "bSpaceTabs=1 TabSpace=4"},
      {{"-tb4", "-tb-"}, "bSpaceTabs=0 TabSpace=4"},
      {{"-tb4", "-tb-", "-tb"}, "bSpaceTabs=1 TabSpace=8"},
      {{"-tb0"}, Refused},
      {{"-tb65537"}, Refused},

      {{"-ty1"}, "bTray=1 bTrayName=0 Tray1=1 PaperTray1=1 TraySwPage=0"},
      {{"-ty0,5,2"}, "Tray1=0 PaperTray1=0 TraySwPage=5 Tray2=2 PaperTray2=2"},
      {{"-ty2,9,15"}, "Tray1=2 TraySwPage=9 Tray2=15 PaperTray2=15"},
      {{"-tylt,3,a4"}, "bTrayName=1 PaperTray1=lettertray TraySwPage=3 PaperTray2=a4tray"},
      {{"-tyd1"}, "bTrayName=1 PaperTray1=d1envelopetray"},
      {{"-ty1,5,2,junk"}, "TraySwPage=5 Tray2=2"},
      {{"-ty1,5,2", "-ty2"}, "Tray1=2 TraySwPage=0"},
      {{"-ty1", "-ty-"}, "bTray=0"},
      {{"-ty"}, Refused},
      {{"-ty3"}, Refused},
      {{"-ty10"}, Refused},
      {{"-tyxx"}, Refused},
      {{"-tyLT"}, Refused},
      {{"-ty1,"}, Refused},
      // A switch after a page count needs the tray to switch to.
      {{"-ty1,3"}, Refused},
      {{"-tyco,2"}, Refused},
      {{"-ty1,-5,2"}, Refused},
      {{"-ty1,0,2"}, Refused},
      {{"-ty1,100,2"}, Refused},
      {{"-ty1,5,"}, Refused},
      {{"-ty1,5,3"}, Refused},
      {{"-ty1,5,a4"}, Refused},
      {{"-tylt,3,1"}, Refused},

      {{"-up2"}, "PagesUp=2"},
      {{"-up4"}, "PagesUp=4"},
      {{"-up24"}, "PagesUp=2"},
      {{"-up4", "-up-"}, "PagesUp=1"},
      {{"-up"}, Refused},
      {{"-up3"}, Refused},

      {{"-wmDRAFT"}, "bBackText=1 BackText=DRAFT"},
      {{"-wm" + w50}, "BackText=" + w40},
      {{"-wm\"(a)\""}, "BackText=\"(a)\""},
      {{"-wmx", "-wm-"}, "bBackText=0"},
      {{"-wm"}, Refused},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const auto& a : c.args) what += a + " ";
    // Adds the arguments to every failure reported until the end of this pass, since the check
    // itself would not tell which row it belongs to.
    SCOPED_TRACE(what);
    // The expectations count on starting settings. The row "-2c", "-2c-" expects a font size of
    // 100, which would fail if the 120 and the manual size flag of the row before it were still
    // set.
    Sandbox sb;
    int level = Apply(c.args);
    if (c.expect == Refused) {
      EXPECT_EQ(level, 1);
      // Apply stops at the first refusal, so the argument that is to be refused must be the last
      // of its row. If an earlier one were refused, the console would quote that one and the
      // comparison would fail.
      EXPECT_EQ(sb.Console(), Refusal(c.args.back()));
      // "refused" is not a name=value pair and must not reach the parsing below.
      continue;
    }
    EXPECT_EQ(level, -1) << sb.Console();
    // An accepted form must also be silent. One that is accepted with a warning, such as -ln9,
    // cannot be a row here and has its own test.
    EXPECT_EQ(sb.Console(), "");
    std::istringstream pairs(c.expect);
    std::string pair;
    while (pairs >> pair) {
      size_t eq = pair.find('=');
      // Without an equals sign eq is npos, and npos + 1 wraps to 0, so the whole word would serve
      // as both name and value. The assertion leaves the test function, so the rows after a
      // malformed one are not run.
      ASSERT_NE(eq, std::string::npos) << pair;
      // The split is at the first equals sign, so a value may contain further ones.
      EXPECT_EQ(Setting(pair.substr(0, eq)), pair.substr(eq + 1)) << pair.substr(0, eq);
    }
  }
}

// A width above six is accepted and lowered, unlike 0 or a number too big for 16 bits, which the
// table above expects to be refused.
TEST(ProcessArg, LineNumberWidthAboveSixIsWarnedAndCut) {
  Sandbox sb;
  EXPECT_EQ(Apply({"-ln9"}), -1);
  EXPECT_EQ(Cfg.LineNumberWidth, 6);
  EXPECT_EQ(sb.Console(), "9 digit line numbers!!  Don't be unrealistic!!  Set to 6 digits...\n");
  // A warning: total quiet does not hide it.
  Cfg.bNoDisplay = 1;
  EXPECT_EQ(Apply({"-ln12"}), -1);
  EXPECT_EQ(Cfg.LineNumberWidth, 6);
  // Searches for the new number and does not compare the whole text, so the check holds whether or
  // not Console() still returns the first warning.
  EXPECT_NE(sb.Console().find("12 digit"), std::string::npos);
}

TEST(ProcessArg, OutputNameIgnoredWhileRedirectedUntilMinusForm) {
  Sandbox sb;
  // These two lines set up by hand the state of a run whose standard output is redirected: an open
  // stream and the name that goes with it.
  Out.OutputFP = stdout;
  Cfg.OName = "stdout";
  // The option is accepted, not refused, yet neither the name nor the stream may change.
  EXPECT_EQ(Apply({"-ofout.ps"}), -1);
  EXPECT_EQ(Cfg.OName, "stdout");
  EXPECT_EQ(Out.OutputFP, stdout);
  // Order matters here: -of- drops the stream first, and only then does the -of after it take
  // effect. The final null shows that naming a file does not open it at this point.
  EXPECT_EQ(Apply({"-of-", "-ofout.ps"}), -1);
  EXPECT_EQ(Cfg.OName, "out.ps");
  EXPECT_EQ(Out.OutputFP, nullptr);
}

// Only an -of of the command line is named as set aside: an argument
// file's is a default that the redirection overrides. After -of- nothing
// is set aside, and the warning would not be true.
TEST(ProcessArg, IgnoredOutputIsNamedForTheCommandLineOnly) {
  // Names b.ps alone, although the first case also gives a.ps: the last output asked for is the
  // one reported.
  const std::string warning =
      "ZEBO V8.10:Output b.ps ignored: standard output is redirected, and the document goes there (put -of- "
      "before the -of to send it to b.ps instead)\n";
  struct OfCase {
    int arg_num;  // 0 while argument files are read
    std::vector<std::string> args;
    std::string console;
  };
  // The rows differ in where the option came from and in what follows it. Two outputs on the
  // command line give one warning, an argument file's output gives none, and a later -of- takes
  // back the warning for the -of before it.
  for (const OfCase& c : {OfCase{1, {"-ofa.ps", "-ofb.ps"}, warning}, OfCase{0, {"-ofb.ps"}, ""},
                          OfCase{1, {"-ofb.ps", "-of-"}, ""}}) {
    Sandbox sb;
    Out.OutputFP = stdout;
    Cfg.OName = "stdout";
    // Set before the arguments are applied, so that both ProcessArg and WarnIgnoredOutput run with
    // it.
    Job.ArgNum = c.arg_num;
    EXPECT_EQ(Apply(c.args), -1);
    // The warning is a step of its own after the last argument. Given while -of was being
    // processed, it could not be withdrawn by an -of- that comes later, as the third row requires.
    WarnIgnoredOutput();
    EXPECT_EQ(sb.Console(), c.console) << c.args.front();
    // Takes stdout out of the global state again before sb is destroyed at the end of this pass.
    Out.OutputFP = nullptr;
  }
}

// A bar followed by nothing but blanks or tabs names no command. The refusal quotes the argument
// with its trailing blanks, exactly as given.
TEST(ProcessArg, EmptyPrintCommandIsRefused) {
  for (const char* arg : {"-of|", "-of| ", "-of|\t\t"}) {
    Sandbox sb;
    EXPECT_EQ(Apply({arg}), 1);
    EXPECT_EQ(sb.Console(), Refusal(arg));
  }
  Sandbox sb;
  EXPECT_EQ(Apply({"-of| lp"}), -1);
  // The blank after the bar stays in the stored name; it is not trimmed.
  EXPECT_EQ(Cfg.OName, "| lp");
}

// -qut sets bNoDisplay before -cp0 is reached, so the message has to come through total quiet.
TEST(ProcessArg, TotalQuietStillSaysWhatIsRefused) {
  Sandbox sb;
  EXPECT_EQ(Apply({"-qut", "-cp0"}), 1);
  // Spelled out without Refusal, so the wording is also checked independently of that helper.
  EXPECT_EQ(sb.Console(), "ZEBO V8.10:Invalid argument \xCD\x10 \"-cp0\"\n\nZEBO V8.10:Enter \"zebo -he\" for help.\n");
}

// Escaping makes 544 characters out of 136 bytes, and all of them must be kept.
TEST(ProcessArg, EscapedTextsAreHeldInFull) {
  Sandbox sb;
  // 136 bytes that each escape to four: far beyond the 140 of the fields.
  std::string value(136, '\xFF'), escaped;
  // 377 is 255 in octal (3 * 64 + 7 * 8 + 7), the value of the byte 0xFF. Under the starting
  // encoding high bytes are written this way; the table shows that -ene changes the result.
  for (int i = 0; i < 136; ++i) escaped += "\\377";
  // Each code has three characters, so code and value come to 139, which with the null exactly
  // fills the buffer in Apply. One byte more would be cut there, and the comparison below would
  // fail.
  for (const char* code : {"-fn", "-ga", "-g1"}) {
    EXPECT_EQ(Apply({code + value}), -1);
  }
  EXPECT_EQ(Cfg.AltFileName, escaped);
  EXPECT_EQ(Cfg.FileComment, escaped);
}

}  // namespace

// The help screen: its head, the options' lines from the option table, and
// its notes.
#include <cstring>
#include <string>
#include <vector>

#include "options.h"
#include "texts.h"

const char* const HelpHead[] = {
    "\tUsage: zebo [-arg1 -arg2 ... -argn] [input_file(s)]<cr>",
    "",
    " [input_file(s)] = Pathname of input text file(s) (Wildcards allowed)",
    "                   If no file names are specified, input is taken from stdin",
    "",
    " [-arg1...-argn] = Optional arguments as listed below.  Fields enclosed in []",
    "                   are optional but they are mandatory when enclosed in <> ",
    "",
    nullptr,
};

const char* const HelpNotes[] = {
    "",
    " NOTES:",
    " (1)Should ZEBO detect that its output is being piped to another program, it",
    "    will automatically send the PostScript output to stdout and will ignore",
    "    and all \"-of\" arguments except when \"-of-\" is used to cancel this feature.",
    "",
    " (2)To specify paper size or to select paper tray, use one of the following:",
    "    Paper: \"a4\" = A4, \"lt\" = US letter, \"lg\" = legal, \"ex\" = executive.",
    "    Envelopes: \"co\" = COM10, \"mo\" = Monarch, and \"d1\" = D1.",
    "    For -sz, with libpaper, also the names \"paperconf -a\" lists: a3, tabloid...",
    "    Alternatively, numbers (0-2) may be specified for paper tray selection.",
    "",
    " (3)Text attached to an argument (-fn, -ga, -g1 or -wm) may just follow the",
    "    argument if one word (E.g. -gaHello), or the whole argument must be quoted",
    "    (E.g. \"-fnOutput from yesterday\").  Also, if the character sequence \"##id\"",
    "    is included anywhere in any of these texts, it will be replaced by the",
    "    \"user@host\" identification as used in the \"-id\" argument.",
    "",
    " All arguments except \"-ls\" and \"-he\" can be overidden back to their defaults",
    " by issuing the \"minus\" argument (Eg. -tr- or -dp- etc.)",
    "",
    " ZEBO also supports two external files:",
    "",
    "*zebo.cfg - default argument file.  Arguments contained in zebo.cfg can be",
    " overidden or reversed by command line arguments including the \"minus\"",
    " arguments as mentioned above.  All arguments are read and processed",
    " sequentially, first from zebo.cfg and then from the command line.",
    "",
    "*zebo.ppf - Printer Preparation File.  Whatever is contained in this file is",
    " sent to the output file prior to the PostScript output of this program.",
    "",
    " Normally, both of these files are first sought in the directories specified",
    " by the environment variables ZEBOCFG and ZEBOPPF.  If this is unsuccessful,",
    " the current directory is checked, and finally the directory from where ZEBO",
    " originated.  The user can however, specify a different printer preparation",
    " file with \"-pp<path>\" or disable this feature completely with \"-pp-\".",
    "",
    " EXAMPLES OF USAGE:",
    "      zebo -2c -ro -ga -foc16 -inf -tb4 -mal72 -mar36 -ll90 -ofoutfile *.c",
    "      zebo -2cr -id -dp -nb- -fo7.5 -tb- -ln *.asm *.doc hello.txt",
    "      zebo -szlt -pr1-20,33,45-$ \"-gaA program to say hello\" -ln hello.c",
    nullptr,
};

namespace {

void AddLines(std::vector<std::string>& lines, const char* const* text) {
  for (; *text; ++text) lines.emplace_back(*text);
}

}  // namespace

// Each option's usage right-aligned in 16 columns, " = " and its first help
// line; its further lines under the first.
std::vector<std::string> HelpLines() {
  std::vector<std::string> lines;
  AddLines(lines, HelpHead);
  for (const OptionRow& row : OptionTable) {
    std::string prefix = std::string(16 - strlen(row.usage), ' ') + row.usage + " = ";
    for (const char* text = row.help;;) {
      const char* end = strchr(text, '\n');
      if (!end) end = text + strlen(text);
      lines.push_back(prefix + std::string(text, end));
      if (!*end) break;
      text = end + 1;
      prefix.assign(19, ' ');
    }
  }
  AddLines(lines, HelpNotes);
  return lines;
}

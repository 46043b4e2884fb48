/*
 * Answers a command tail that consists of one question and nothing else with fixed text, either
 * the usage text held here or the header's VersionLine. The tail is compared whole and byte for
 * byte, so no trimming or case folding happens on the way. An empty answer means that no question
 * was asked. The views returned point into string literals, so they stay valid for the whole run
 * and nobody has to free them.
 */
#include "conversion/command_line_query.h"

namespace quarnel {
namespace {

// The adjacent literals join into one string, so each line needs its own \n or it would run into
// the next. The unit test pins the first line and the closing "man quarnel"; a change to either
// must be made there too.
constexpr std::string_view UsageText =
    "Usage: quarnel [/Q] [/LFN] [/KEEP] [--for=NAME]\n"
    "Run in the directory of a file area: checks that every file that\n"
    "DESCRIPT.ION lists exists, and writes the listing FILES.BBS and the error\n"
    "list FILESBBS.ERR there, both from scratch. Anything but spaces after the\n"
    "program name, such as /Q, skips the one-minute wait for a key at the end.\n"
    "/LFN or --long-names reads the list as today's file managers write it:\n"
    "long and quoted names, paths beneath the area, LF line ends, a byte order\n"
    "mark, TABs, descriptions of many lines; names match in any letter case and\n"
    "are listed as the directory spells them.\n"
    "/KEEP or --keep-on-failure keeps FILES.BBS and FILESBBS.ERR as they were\n"
    "when the run ends through the failure screen or Ctrl-C.\n"
    "--for=NAME or /FOR:NAME writes FILES.BBS in the form that a BBS package's\n"
    "import reads whole; then import it so:\n"
    "  synchronet  column 14 (66 with /LFN), '| ' lines:\n"
    "              jsexec addfiles.js CODE FILES.BBS 13   (65 with /LFN)\n"
    "  enigma      one line a file, column 34:\n"
    "              oputil.js fb scan AREA --desc-file FILES.BBS\n"
    "  htick       column 14, 13-space lines: FileDescPos 13\n"
    "  mystic      the same: mutil FILES.BBS import, description character a\n"
    "              space at column 1, text from column 14\n"
    "  wwiv        column 14, '|' lines, 8.3 names without capitals:\n"
    "              the sysop's FILES.BBS upload command\n"
    "  maximus     column 14, '|' lines, 8.3 names without small letters: fb\n"
    "A file the reader cannot take whole goes to FILESBBS.ERR as \"NAME cannot\n"
    "be read by READER\". Exit status 2: no such reader, nothing done.\n"
    "Alone, --help, -h or /? print this text and --version the version; then\n"
    "nothing is read or written.\n"
    "Exit status: 0 the run ended normally, missing files included; 1 it ended\n"
    "through the failure screen; 130 Ctrl-C before the listing was complete;\n"
    "255 the plain failure report; 128 plus the signal's number when a signal\n"
    "(SIGTERM, SIGHUP, SIGQUIT, SIGXCPU) ended it.\n"
    "The manual: man quarnel\n";

}  // namespace

std::string_view AnswerToQuery(std::string_view CommandTail) {
  // "--help /Q" matches none of these, as the comparison covers the length as well.
  if (CommandTail == "--help" || CommandTail == "-h" || CommandTail == "/?") return UsageText;
  if (CommandTail == "--version") return VersionLine;
  // A default view has size 0 and compares equal to "", as the empty tail's answer does too.
  return {};
}

}  // namespace quarnel

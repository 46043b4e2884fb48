#include "conversion/command_line_query.h"

namespace quarnel {
namespace {

constexpr std::string_view UsageText =
    "Usage: quarnel [/Q] [/LFN] [/KEEP]\n"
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
    "Alone, --help, -h or /? print this text and --version the version; then\n"
    "nothing is read or written.\n"
    "Exit status: 0 the run ended normally, missing files included; 1 it ended\n"
    "through the failure screen; 130 Ctrl-C before the listing was complete;\n"
    "255 the plain failure report; 128 plus the signal's number when a signal\n"
    "(SIGTERM, SIGHUP, SIGQUIT, SIGXCPU) ended it.\n"
    "The manual: man quarnel\n";

}  // namespace

std::string_view AnswerToQuery(std::string_view CommandTail) {
  if (CommandTail == "--help" || CommandTail == "-h" || CommandTail == "/?") return UsageText;
  if (CommandTail == "--version") return VersionLine;
  return {};
}

}  // namespace quarnel

#pragma once

namespace dayvell {

// What `dayvell --help` prints; the manual page is made from the same text.
inline constexpr char kProgramUsage[] =
    "Usage: dayvell [--help | --version]\n"
    "Opens the Dayvell diary on today's page: one formatted entry for every calendar date, kept in an\n"
    "xBase table (DAYVELL.DBF, DAYVELL.FPT, DAYVELL.CDX) with the password file DV.INI, the user\n"
    "dictionary dayvellu.dct and the dated copies in Backups. Its Help menu tells the rest.\n"
    "The diary folder is $DAYVELL_HOME, else the program's own folder when it may be written and is\n"
    "not a package's (whose files lie in ../share/dayvell), as the run command installs it in ~/Dayvell,\n"
    "else $XDG_DATA_HOME/Dayvell (~/.local/share/Dayvell when XDG_DATA_HOME is unset).\n"
    "  --help     show this text and exit\n"
    "  --version  show the program's version and exit\n"
    "Exit status: 0 ended normally, 2 could not start.\n";

}  // namespace dayvell

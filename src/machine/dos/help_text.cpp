// HELP and "/?": one entry per command, with the line HELP lists it with and the usage text its
// "/?" shows. A command added to the interpreter adds its entry here, in the order of the names.
#include <algorithm>
#include <iterator>

#include "machine/dos/console.h"
#include "machine/dos/system_commands.h"
#include "util/ascii_case.h"

namespace zef {

namespace {

// Kept in order of name, because CommandHelp lists the entries as they stand. Each name must be in
// capitals: FindHelpText compares it with a name already folded to capitals and does not fold this
// side. A command with two names has one entry, under one of them; the summary gives the other
// after "also". The usage texts break their lines with \r\n but do not end in one, since Line is
// given the whole text. They are shown without a pause, so one must fit a screen; the longest,
// PROMPT's, has 15 lines.
constexpr CommandHelpText kHelp[] = {
    {"BREAK", "Turns the extended checking for Ctrl+C on or off.",
     "Turns the extended checking for Ctrl+C on or off, or shows it.\r\n\r\n"
     "BREAK [ON | OFF]\r\n\r\n"
     "Without ON or OFF, BREAK shows whether the checking is on."},
    {"CALL", "Runs one batch file from another.",
     "Runs one batch file from another, and goes on with the first when it ends.\r\n\r\nCALL [drive:][path]filename [parameters]\r\n\r\n  parameters   What the called batch file reads as %1 to %9."},
    {"CD", "Shows or changes the current directory (also CHDIR).",
     "Shows the name of the current directory or changes to another one.\r\n\r\n"
     "CHDIR [drive:][path]\r\nCHDIR[..]\r\nCD [drive:][path]\r\nCD[..]\r\n\r\n"
     "  ..   Moves up to the directory that holds the current one.\r\n\r\n"
     "CD drive: alone shows that drive's current directory.\r\n"
     "CD alone shows the current drive and directory."},
    {"CHCP", "Shows the number of the active code page.",
     "Shows the number of the active code page, or changes it.\r\n\r\n"
     "CHCP [nnn]\r\n\r\n"
     "  nnn   The code page to use. This machine prepares only 437."},
    {"CLS", "Clears the screen.", "Clears the screen and puts the cursor at its top.\r\n\r\nCLS"},
    {"COPY", "Copies files to another place, or joins them into one.",
     "Copies one or more files to another place, or joins files into one.\r\n\r\n"
     "COPY [/A | /B] source [/A | /B] [+ source [/A | /B] [+ ...]]\r\n"
     "     [destination [/A | /B]] [/V]\r\n\r\n"
     "  source       The file or files to copy (wildcards allowed).\r\n"
     "  /A           The file is text: it ends at its first Ctrl+Z.\r\n"
     "  /B           The file is binary: all of it is copied.\r\n"
     "  destination  The directory or the name for the new file or files.\r\n"
     "  /V           Checks that the new files are written correctly.\r\n\r\n"
     "To join files, name one destination after several sources joined with +,\r\n"
     "or give a source with wildcards and a single file as the destination."},
    {"CTTY", "Changes the device the commands are typed on.",
     "Changes the device the commands are typed on and shown on.\r\n\r\n"
     "CTTY device\r\n\r\n"
     "  device   The device to use, such as CON. This machine has no other console."},
    {"DATE", "Shows the date or sets it.",
     "Shows the date, or sets it.\r\n\r\n"
     "DATE [date]\r\n\r\n"
     "Without a date, DATE shows the current one and asks for a new one;\r\n"
     "press ENTER to keep it. The date is typed as mm-dd-yy or mm-dd-yyyy."},
    {"DEL", "Deletes one or more files (also ERASE).",
     "Deletes one or more files.\r\n\r\n"
     "DEL [drive:][path]filename\r\nERASE [drive:][path]filename\r\n\r\n"
     "  [drive:][path]filename  The file or files to delete (wildcards allowed).\r\n\r\n"
     "Deleting all files of a directory asks first."},
    {"DIR", "Lists the files and subdirectories of a directory.",
     "Lists the files and subdirectories of a directory.\r\n\r\n"
     "DIR [drive:][path][filename] [/P] [/W] [/A[[:]attributes]] [/B]\r\n\r\n"
     "  [drive:][path][filename]  The drive, directory or files to list.\r\n"
     "  /P   Pauses after every screenful.\r\n"
     "  /W   Lists the names alone, several to a line.\r\n"
     "  /A   Lists only the entries with these attributes:\r\n"
     "       D directories   R read-only files   - before one means not\r\n"
     "  /B   Lists the names alone, one to a line, with nothing else."},
    {"ECHO", "Shows a message, or turns the showing of commands on or off.",
     "Shows a message, or turns the showing of commands on or off.\r\n\r\n"
     "ECHO [ON | OFF]\r\nECHO [message]\r\nECHO.\r\n\r\n"
     "ECHO alone shows whether the showing of commands is on.\r\nECHO. shows an empty line."},
    {"EXIT", "Ends the command interpreter.",
     "Ends the command interpreter and goes back to the program that started it.\r\n\r\nEXIT"},
    {"FOR", "Runs a command once for each of a set of files or words.",
     "Runs a command once for each file or word of a set.\r\n\r\nFOR %variable IN (set) DO command [parameters]\r\n\r\n  %variable   One letter; in a batch file write it %%variable.\r\n  (set)       Files (wildcards allowed) or words, between brackets.\r\n  command     The command to run, where %variable stands for each in turn."},
    {"GOTO", "Goes on at a labelled line of a batch file.",
     "Goes on at the line of a batch file that holds the label.\r\n\r\nGOTO label\r\n\r\n  label   A line of the batch file that begins with a colon and the label."},
    {"HELP", "Lists the commands, or shows what one of them does.",
     "Lists the commands with a line about each, or shows what one command does.\r\n\r\n"
     "HELP [command]\r\n\r\n"
     "  command   The command to show the usage text of, as command /? shows it."},
    {"IF", "Runs a command only when a condition holds, in batch files.",
     "Runs a command only when a condition holds.\r\n\r\nIF [NOT] ERRORLEVEL number command\r\nIF [NOT] string1==string2 command\r\nIF [NOT] EXIST filename command\r\n\r\n  NOT                The command runs when the condition does not hold.\r\n  ERRORLEVEL number  Holds when the last program returned number or more.\r\n  string1==string2   Holds when the two texts are the same.\r\n  EXIST filename     Holds when the file is there."},
    {"LOADHIGH", "Loads a program into upper memory (also LH).",
     "Loads a program into upper memory, where there is some.\r\n\r\n"
     "LOADHIGH [drive:][path]filename [parameters]\r\n"
     "LH [drive:][path]filename [parameters]\r\n\r\n"
     "  parameters   What the program is given.\r\n\r\n"
     "This machine has no upper memory: the program runs where it always does."},
    {"MD", "Makes a directory (also MKDIR).",
     "Makes a directory.\r\n\r\nMKDIR [drive:]path\r\nMD [drive:]path"},
    {"MORE", "Shows text a screen at a time.",
     "Shows what it reads a screen at a time.\r\n\r\n"
     "MORE [drive:][path]filename\r\nMORE < [drive:][path]filename\r\ncommand | MORE\r\n\r\n"
     "After each screen, \"-- More --\": press a key for the next one, Ctrl+C to stop."},
    {"PATH", "Shows or sets where programs are looked for.",
     "Shows or sets the directories that programs are looked for in.\r\n\r\n"
     "PATH [[drive:]path[;...]]\r\nPATH ;\r\n\r\n"
     "PATH ; clears the list, so that only the current directory is searched.\r\n"
     "PATH alone shows the list."},
    {"PAUSE", "Waits for a key before going on.",
     "Waits for a key before the batch file goes on.\r\n\r\nPAUSE\r\n\r\n"
     "It shows \"Press any key to continue . . .\" and waits."},
    {"PROMPT", "Changes the prompt.",
     "Changes the prompt the command interpreter shows.\r\n\r\n"
     "PROMPT [text]\r\n\r\n"
     "  text   The new prompt: characters, and these codes:\r\n\r\n"
     "  $Q = (equal sign)         $$ $ (dollar sign)\r\n"
     "  $T current time           $D current date\r\n"
     "  $P current drive and path $V the version of DOS\r\n"
     "  $N current drive          $G > (greater-than sign)\r\n"
     "  $L < (less-than sign)     $B | (pipe)\r\n"
     "  $H backspace              $E escape\r\n"
     "  $_ a new line\r\n\r\n"
     "PROMPT alone goes back to the usual prompt."},
    {"RD", "Removes an empty directory (also RMDIR).",
     "Removes an empty directory.\r\n\r\nRMDIR [drive:]path\r\nRD [drive:]path"},
    {"REM", "Marks a comment in a batch file.",
     "Marks a comment in a batch file: the line is not run.\r\n\r\nREM [comment]"},
    {"REN", "Renames one or more files (also RENAME).",
     "Renames a file or files.\r\n\r\n"
     "RENAME [drive:][path]filename1 filename2\r\nREN [drive:][path]filename1 filename2\r\n\r\n"
     "The new name cannot name another drive or directory; wildcards rename several."},
    {"SET", "Shows, sets or removes the variables of the environment.",
     "Shows, sets or removes the variables of the environment.\r\n\r\n"
     "SET [variable=[string]]\r\n\r\n"
     "  variable   The name of the variable.\r\n"
     "  string     Its new value; nothing after = removes it.\r\n\r\n"
     "SET alone shows all the variables."},
    {"SHIFT", "Moves the parameters of a batch file down by one.",
     "Moves the parameters of a batch file down by one: %1 becomes %0, %2 becomes %1,\r\nand so on.\r\n\r\nSHIFT"},
    {"TIME", "Shows the time or sets it.",
     "Shows the time of day, or sets it.\r\n\r\n"
     "TIME [hours:[minutes[:seconds[.hundredths]]][A|P]]\r\n\r\n"
     "Without a time, TIME shows the current one and asks for a new one;\r\n"
     "press ENTER to keep it. A or P after it counts the hours to 12."},
    {"TYPE", "Shows what a text file holds.",
     "Shows what a text file holds.\r\n\r\nTYPE [drive:][path]filename"},
    {"VER", "Shows the version of DOS.", "Shows the version of DOS.\r\n\r\nVER"},
    {"VERIFY", "Turns on or off the checking that files are written correctly.",
     "Turns on or off the checking that files are written correctly, or shows it.\r\n\r\n"
     "VERIFY [ON | OFF]\r\n\r\n"
     "Without ON or OFF, VERIFY shows whether the checking is on."},
    {"VOL", "Shows the label and serial number of a drive.",
     "Shows the label and serial number of a drive.\r\n\r\nVOL [drive:]"},
};

}  // namespace

// Looks in the table twice: first for an entry of that name, then for an entry whose command runs
// the same function. The pointer leads into kHelp, so it stays good for the whole run and the
// caller frees nothing; null means neither search found an entry.
const CommandHelpText* FindHelpText(std::string_view name) {
  // Both searches use this form, so "dir", "Dir" and "DIR" find the same entry.
  const std::string upper = ToUpperAscii(name);
  const auto named = [&upper](const CommandHelpText& h) { return h.name == upper; };
  // The name has to be tried before the function: a command with an entry of its own then gets
  // that one, even if an earlier entry's command shares its function. An entry found here is
  // returned without asking whether the interpreter knows the command.
  if (const auto it = std::find_if(std::begin(kHelp), std::end(kHelp), named); it != std::end(kHelp)) return &*it;
  // Another name of a command shares its text.
  const InternalCommand* command = FindCommand(upper);
  // Neither an entry nor a command, such as a mistyped word. The search below reads command->run,
  // so it must not be reached with null.
  if (!command) return nullptr;
  // Two names count as one command when their run functions are equal. MKDIR has no entry, for
  // example; if it runs the same function as MD, MD's entry answers for it.
  const auto same = [command](const CommandHelpText& h) {
    const InternalCommand* other = FindCommand(h.name);
    // An entry can name a command the interpreter does not have, and FindCommand then gives null,
    // so `other` is tested before its function is read.
    return other && other->run == command->run;
  };
  // The first match in table order wins, so of two entries whose commands share a function, a
  // further name gets the earlier one.
  const auto it = std::find_if(std::begin(kHelp), std::end(kHelp), same);
  return it == std::end(kHelp) ? nullptr : &*it;
}

// Answers whether the usage text was shown. On false nothing has been written, either because "/?"
// was not asked for or because there is no text to show.
bool ShowUsage(const CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  // The switch is compared without its slash. Its place does not matter, and the other switches
  // and words are not checked here, so a wrong one beside "/?" does not keep the text from being
  // shown.
  if (std::find(a.switches.begin(), a.switches.end(), "?") == a.switches.end()) return false;
  const CommandHelpText* help = FindHelpText(ctx.name);
  // An entry with an empty usage text counts as no help, as it does in CommandHelp; showing it
  // would give a blank line and still answer true.
  if (!help || help->usage.empty()) return false;
  ctx.out.Line(help->usage);
  return true;
}

// With a word, shows the usage text FindHelpText gives for it; without one, lists the table. Both
// go to ctx.out, which need not be the screen.
void CommandHelp(CommandContext& ctx) {
  const Arguments a = SplitArguments(ctx.args);
  // HELP takes no switches and at most one word. The switches are checked first, and when they
  // fail the words are not looked at.
  if (!CheckSwitches(a, {}) || !CheckWordCount(a, 0, 1)) return;
  if (!a.words.empty()) {
    const CommandHelpText* help = FindHelpText(a.words[0]);
    // Unlike ShowUsage, which only answers false, this has to say that there is no text, since the
    // user asked for nothing else.
    if (!help || help->usage.empty()) {
      CommandMessage("Help not available for this command.");
    } else {
      ctx.out.Line(help->usage);
    }
    return;
  }
  // The list stops after every screenful when it goes to the screen.
  constexpr int kLinesPerPage = 23;
  // Asked once, before the list. Written elsewhere than the screen, the list runs through without
  // waiting for a key.
  const bool pause = ctx.out.to_screen();
  // Counts the commands listed, not the heading, so the first stop comes with 24 lines written:
  // the heading and 23 commands.
  int lines = 0;
  ctx.out.Line("For more on a command, type HELP command or command /?.");
  for (const CommandHelpText& help : kHelp) {
    // Entries for commands the interpreter does not know are left out, and as this comes before
    // the count they take no place on the page. HELP with such a name still shows its text,
    // because FindHelpText finds the entry by name alone.
    if (!FindCommand(help.name)) continue;
    std::string line(help.name);
    // Pads the name so that the summaries begin in one column: CD gets eight blanks, LOADHIGH two.
    // resize also cuts, so a name longer than 10 would lose its end, and one of exactly 10 would
    // run into its summary.
    line.resize(10, ' ');
    ctx.out.Line(line + std::string(help.summary));
    // `pause` is tested first, so lines are counted only when the list goes to the screen. If all
    // 32 entries are listed, the one stop comes after the 23rd, RD, and nine lines follow it. A
    // summary too wide for the screen would take a second row that this count does not see.
    if (pause && ++lines % kLinesPerPage == 0) PressAnyKey();
  }
}

}  // namespace zef

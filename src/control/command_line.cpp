// SPDX-License-Identifier: GPL-3.0-or-later
#include "control/command_line.h"

namespace viva {

// Recognises a request for information on the command line and builds the text that answers it.
// Just the first argument is compared, and exactly, so "4 --help" and "--HELP" both give None, as
// an empty list does. The list must start with the first real argument, not the program's name.
// The texts are returned rather than printed, which leaves the choice of output to the caller.
InfoRequest InfoArgument(const std::vector<std::string>& args) {
  if (args.empty()) return InfoRequest::None;
  if (args[0] == "--help") return InfoRequest::Help;
  if (args[0] == "--version") return InfoRequest::Version;
  return InfoRequest::None;
}

std::string UsageText(const std::string& program) {
  // Adjacent literals are joined before + applies, so all after the program's name is one literal;
  // each line needs its own \n, and a stray comma or semicolon would break the chain.
  return "Usage: " + program + " [N]\n"
         "Viva, a word-guessing game: find the secret Russian words from 10 letters down,\n"
         "in as few moves as you can, and see the hidden picture.\n"
         "\n"
         "  N          a digit 4 to 9: the length of the shortest word (default 3);\n"
         "             only the first character of the first argument counts\n"
         "  --help     this text\n"
         "  --version  the version\n"
         "\n"
         "Keys: arrows move the cursor, Enter chooses, Esc cancels the move,\n"
         "  Alt-S sound on/off, Alt-N new game, Alt-E exit.\n"
         "Mouse: the left button chooses, the right button cancels.\n"
         "  Alt+Enter full screen; PrintScreen or Ctrl+F5 saves a screenshot in your\n"
         "  pictures folder.\n"
         "\n"
         "Environment:\n"
         "  VIVA_DATA=DIR      the folder with the game's data files\n"
         "  VIVA_SCALE=N       window size as a multiple of 640 x 480\n"
         "  VIVA_FULLSCREEN=1  start in full screen\n"
         "  VIVA_ASPECT=0      square pixels (640 x 350) instead of 4:3\n"
         "  VIVA_VOLUME=0-100  speaker volume\n"
         "  VIVA_NOMOUSE=1     play without a mouse\n"
         "  VIVA_RENDERER=gl   draw with OpenGL (default: software)\n"
         "  VIVA_TRACE=FILE    write a trace of every drawing command and event\n"
         "  VIVA_RECORD=FILE   write your input as a script for viva-headless\n"
         "VIVA_SCALE to VIVA_RENDERER may also be kept in $XDG_CONFIG_HOME/viva/settings\n"
         "(~/.config/viva/settings), one NAME=VALUE a line; the environment wins.\n"
         "\n"
         "The best ten are kept in the file RECORDS: in the folder the game runs in when\n"
         "it can be written there, else in $XDG_DATA_HOME/viva (~/.local/share/viva).\n";
}

// The std::string comes first because + cannot join two C strings.
std::string VersionText() { return std::string("viva ") + VIVA_VERSION + "\n"; }

}  // namespace viva

// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game runs: the folder with its data files, and where RECORDS is kept.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace viva::platform {

// True when dir holds the files the game cannot start without.
bool HoldsGameData(const std::string& dir);

// The folder to run in: the current directory when it holds the game's data files,
// else VIVA_DATA when set, else the installed data folder. nullopt and a message
// naming every place looked at when none holds them.
std::optional<std::string> FindDataDir(const std::string& currentDir, const char* vivaData,
                                       const std::string& installedDir, std::string& error);

// The path of the running executable (/proc/self/exe, links resolved); empty when the
// system does not tell.
std::string ExecutablePath();

// The installed data folder: dataFromBin (such as "../share/viva") taken from the
// executable's folder when that holds the game's data, so an install moved to another
// prefix still finds its data; else the folder fixed at build time.
std::string InstalledDataDir(const std::string& exePath, const std::string& dataFromBin,
                             const std::string& configured);

// The folder for RECORDS: the run folder, unless it is the installed data folder or
// cannot be written; then the user's data folder ($XDG_DATA_HOME/viva, by default
// ~/.local/share/viva, the home taken from the password database when HOME is unset),
// created when first needed.
std::string RecordsDirFor(const std::string& runDir, const std::string& installedDir,
                          const char* xdgDataHome, const char* home);

// The folder LoadRecords and SaveRecords use; the run folder unless set.
void SetRecordsDir(const std::string& dir);
const std::string& RecordsDir();

// The same choices as this host makes them, so that the game asks and reads no
// environment, clock or file system itself:
// the installed data folder of the running executable and the build's settings;
std::string InstalledDataDirOfThisRun();
// the folder to run in, from the current directory and VIVA_DATA;
std::optional<std::string> FindRunDir(const std::string& installedDir, std::string& error);
// the RECORDS folder for runDir, from XDG_DATA_HOME and HOME;
std::string RecordsDirOfThisRun(const std::string& runDir, const std::string& installedDir);
// the name of the file `name` in RecordsDir() for reports: plain when that is the run
// folder, else with its whole path.
std::string RecordsFileName(const std::string& name);

}  // namespace viva::platform

// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up in its fixed order, the loop of games and moves, shut-down.
#include "control/program.h"

#include <cstdio>
#include <string>

#include "bgi/bgi.h"
#include "dictionary/dictionary.h"
#include "game/end_game.h"
#include "game/forecast.h"
#include "game/game_screen.h"
#include "game/state.h"
#include "game/turn.h"
#include "machine/files.h"
#include "machine/platform.h"
#include "machine/random.h"
#include "records/records.h"
#include "screen/driver_interface.h"
#include "screen/input.h"
#include "screen/shared.h"
#include "screen/widgets.h"
#include "screens/title.h"

namespace viva {

namespace {

constexpr int kDataMissing = 1;

// A data file the game cannot play without: said on the terminal and in the window, and
// the program ends in order, without touching RECORDS.
int EndForMissingData(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  if (platform::HasBackend()) platform::Machine().ShowError(message);
  if (DriverLoaded()) DriverStop();
  return kDataMissing;
}

void ListPictures() {
  PictureCount = 0;
  for (const platform::DirEntry& e : platform::FindFiles("*.pic", 0x3F)) {
    // The list has room for 20; further pictures are not used.
    if (PictureCount >= 20) break;
    ++PictureCount;
    PictureList[PictureCount] = PString<12>(e.name);
  }
}

// Every length of the game must have words, and every word its length in board letters;
// otherwise a word could never be solved.
std::string CheckDictionary() {
  for (int L = MinWordLength; L <= 10; ++L) {
    const int32_t count = SelectLength(static_cast<uint8_t>(L));
    if (count <= 0)
      return "The dictionary rus_word.bin has no words of " + std::to_string(L) + " letters.";
    for (int32_t k = 1; k <= count; ++k) {
      const String255 w = FetchWord(k);
      bool ok = w.length() == L;
      for (int i = 1; ok && i <= w.length(); ++i) ok = w[i] >= Alphabet[1] && w[i] <= Alphabet[32];
      if (!ok)
        return "The dictionary rus_word.bin is damaged: word " + std::to_string(k) + " of " +
               std::to_string(L) + " letters cannot be played.";
    }
  }
  return {};
}

// Why LoadDictionary could not load the dictionary, naming the file.
std::string DictionaryProblem(int16_t result) {
  const std::string folder = " in the game's folder " + platform::CurrentDir() + ".";
  switch (result) {
    case LoadNotFound:
      for (const char* name : {"rus_word.bin", "rus_tabl.bin"}) {
        if (!platform::FindFiles(name, 0x20).empty()) continue;
        // Something by that name that is no file is refused as any data file is: a pipe or
        // a folder 5, a loop of links 3, a link to nothing 2.
        if (platform::ResolveName(name)) platform::DosFile().OpenRead(name);
        return std::string(name == std::string_view("rus_word.bin") ? "The dictionary "
                                                                     : "The dictionary index ") +
               name + " is missing" + folder;
      }
      return "The dictionary rus_word.bin cannot be found" + folder;
    case LoadTooLarge:
      return "The dictionary rus_word.bin is too large (more than 65000 bytes)" + folder;
    case LoadNoMemory:
      return "Not enough memory for the dictionary rus_word.bin and rus_tabl.bin (" +
             std::to_string(platform::MaxAvail()) + " bytes free)" + folder;
    default:
      return "The dictionary rus_word.bin cannot be loaded" + folder;
  }
}

// A runtime error in mid-session must not take the session's results with it: the table
// is saved before the report, unless saving it is what failed.
void SaveBeforeErrorReport() {
  if (RecordsLoaded() && RecordsChanged() && !SavingRecords()) SaveRecords();
}

int ShutDown() {
  SaveRecords();
  DriverStop();
  return 0;
}

int Run(const std::vector<std::string>& args) {
  FirstGame = true;
  MinWordLength = 3;
  MinWordLength = static_cast<int16_t>(ParseMinWordLength(args));
  platform::Randomize();

  // The driver has said why; nothing may be sent to it.
  if (!DriverStart(1)) return kDataMissing;

  bgi::InitGraph(4, 1, "");
  DrvSetColor(0);
  DrvBar(0, 0, 640, 350);

  ListPictures();
  if (PictureCount == 0)
    return EndForMissingData("No picture files (*.pic) in the game's folder " +
                             platform::CurrentDir() + ".");

  LoadRecords();
  platform::SetBeforeErrorReport(SaveBeforeErrorReport);
  TextFont = static_cast<uint8_t>(bgi::InstallUserFont("trip"));
  MousePresent = ResetMouse();
  SetMouseRangeX(10, 630);
  SetMouseRangeY(10, 340);
  HidePointer();

  TitleScreen();

  AlphabetSize = 32;
  SoundOn = true;
  TotalLetters = static_cast<int16_t>((10 - MinWordLength + 1) * (MinWordLength + 10) / 2);
  PictureMoveSpan = 40;

  if (const int16_t loaded = LoadDictionary("rus_word", "rus_tabl"); loaded != LoadOk)
    return EndForMissingData(DictionaryProblem(loaded));
  if (const std::string problem = CheckDictionary(); !problem.empty())
    return EndForMissingData(problem);

  for (;;) {
    PointerEnabled = false;
    MoveCount = 0;
    WinUnrecorded = false;
    DrawGameScreen();
    FirstGame = false;
    WordLength = 10;
    PrevWordLength = 10;
    NewWord(10);
    LettersFound = 0;

    for (;;) {
      ++MoveCount;
      PlayTurn();
      UpdateForecast();

      if (TurnResult == TurnNewGame) break;
      if (TurnResult == TurnExit) return ShutDown();
      if (TurnResult == TurnWordSolved) {
        if (SoundOn) PlayFanfare();
        platform::Delay(500);
        ShowStatus(String255());
        if (WordLength == MinWordLength) {
          EndGame();
          break;
        }
        --WordLength;
        NewWord(WordLength);
      } else if (TurnResult == TurnWordFailed) {
        if (SoundOn) PlaySadTune();
        WaitInput(true);
        ShowStatus(String255());
        NewWord(WordLength);
      }

      if (MoveCount >= MoveLimit) {
        // The limit came right after a solved word: the word just set up was never
        // played, so this game is not won, even when that word is the last one.
        if (TurnResult == TurnWordSolved) TurnResult = TurnNone;
        EndGame();
        break;
      }
    }
  }
}

}  // namespace

int ParseMinWordLength(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return 3;
  const char c = args[0][0];
  if (c < '0' || c > '9') return 3;
  const int v = c - '0';
  return v > 3 && v < 10 ? v : 3;
}

namespace {
bool running = false;
}  // namespace

void SaveRecordsOnAbruptEnd() {
  if (!running || !RecordsLoaded() || SavingRecords()) return;
  running = false;
  // The machine is going away under us: no window, no message box, only the file.
  platform::SetBackend(nullptr);
  try {
    EnterUnfinishedWin();
    SaveRecords();
  } catch (const platform::ProgramExit&) {
  }
}

int RunProgram(const std::vector<std::string>& args) {
  struct Session {
    Session() { running = true; }
    ~Session() {
      running = false;
      platform::SetBeforeErrorReport(nullptr);
    }
  } session;
  try {
    return Run(args);
  } catch (const platform::ProgramExit& e) {
    return e.code;
  } catch (const platform::QuitRequested&) {
    // A closed window or a signal leaves as "Exit" does, with a game just won entered.
    platform::ClearQuit();
    try {
      if (RecordsLoaded()) {
        EnterUnfinishedWin();
        SaveRecords();
      }
      if (DriverLoaded()) DriverStop();
      return 0;
    } catch (const platform::ProgramExit& e) {
      return e.code;
    }
  }
}

}  // namespace viva

// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own drawing, through the program's side of the driver and the text layer,
// with the real data files: a picture put, a status line, the big letter of a turn, and
// one whole game on the virtual clock.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bgi/bgi.h"
#include "control/program.h"
#include "dictionary/dictionary.h"
#include "game/state.h"
#include "game/turn.h"
#include "base/cp866.h"
#include "machine/files.h"
#include "backends/headless/headless.h"
#include "machine/video.h"
#include "records/records.h"
#include "screen/driver_interface.h"
#include "screen/shared.h"
#include "screen/widgets.h"

namespace {

using namespace viva;
namespace fs = std::filesystem;

const fs::path kData = fs::path(VIVA_SOURCE_DIR) / "data";

// The driver loaded from data/ and the text layer in the normal style, as after start-up.
struct Started {
  Started() {
    UnloadDriverForTests();
    bgi::ResetForTests();
    platform::SetCurrentDir(kData.string());
    DriverStart(1);
    bgi::InitGraph(4, 1, "");
    TextFont = static_cast<uint8_t>(bgi::InstallUserFont("trip"));
    NormalTextStyle();
  }
  ~Started() {
    UnloadDriverForTests();
    bgi::ResetForTests();
    platform::SetCurrentDir(".");
  }
};

void BM_DrvPutImagePicture(benchmark::State& state) {
  Started s;
  std::ifstream in(kData / "cat.pic", std::ios::binary);
  in.read(reinterpret_cast<char*>(PictureBuffer.data()), kPictureBytes);
  for (auto _ : state) {
    DrvMoveTo(320, 350);
    DrvPutImage(305, 290, 0, PictureBuffer.data());
    benchmark::DoNotOptimize(platform::Video().pixels.data());
  }
}
BENCHMARK(BM_DrvPutImagePicture)->Unit(benchmark::kMicrosecond);

void BM_DrvCopyRectFullPage(benchmark::State& state) {
  Started s;
  for (auto _ : state) {
    DrvCopyRect(0, 360, 0, 0, 640, 350, 0);
    benchmark::DoNotOptimize(platform::Video().pixels.data());
  }
}
BENCHMARK(BM_DrvCopyRectFullPage)->Unit(benchmark::kMicrosecond);

// "Нет.  Нажмите любую клавишу." as the letter turn shows it: 53 characters.
void BM_ShowStatus53(benchmark::State& state) {
  Started s;
  constexpr auto kNotFound = Cp("Н е т .   Н а ж м и т е   л ю б у ю   к л а в и ш у .");
  static_assert(kNotFound.length() == 53);
  for (auto _ : state) {
    ShowStatus(kNotFound);
    benchmark::DoNotOptimize(platform::Video().pixels.data());
  }
}
BENCHMARK(BM_ShowStatus53)->Unit(benchmark::kMicrosecond);

// The big letter of a turn: the last one painted over four times, the new one drawn
// twice in black and twice in yellow, TRIP at size 6, then the normal style again.
void BM_BigLetter(benchmark::State& state) {
  Started s;
  const String255 old = Cp("Ж"), letter = Cp("Щ");
  for (auto _ : state) {
    EraseBigLetter(old[1]);
    DrawBigLetter(letter[1]);
    benchmark::DoNotOptimize(platform::Video().pixels.data());
  }
}
BENCHMARK(BM_BigLetter)->Unit(benchmark::kMicrosecond);

// --- a whole game ---------------------------------------------------------------------

// The fixture list, one word a length, written as viva-mkdict writes it.
std::map<int, std::string> WriteDictionary(const fs::path& dir) {
  std::map<int, std::string> words;
  std::ifstream in(fs::path(VIVA_SOURCE_DIR) / "tests/fixtures/game_words.txt");
  for (std::string line; std::getline(in, line);) {
    const String255 w = Cp(line);
    if (w.length() >= 3 && w.length() <= 10) words.emplace(w.length(), w.str());
  }
  std::string data, index;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) index.push_back(static_cast<char>(v >> (8 * i)));
  };
  for (const auto& [len, w] : words) {
    put(static_cast<uint32_t>(len), 4);
    put(1, 4);
    put(static_cast<uint32_t>(data.size()), 2);
    put(0, 2);
    data.push_back(static_cast<char>(len));
    data += w;
  }
  index.append(12, '\0');
  ScrambleWords(reinterpret_cast<uint8_t*>(data.data()), data.size());
  std::ofstream(dir / "rus_word.bin", std::ios::binary) << data;
  std::ofstream(dir / "rus_tabl.bin", std::ios::binary) << index;
  return words;
}

// A perfect game: each word spelt after the word button, the name, the picture, the
// table, then Exit from the next game.
std::string PerfectScript(const std::map<int, std::string>& words) {
  auto click = [](uint8_t letter) {
    const int i = letter - 0x80 + 1;
    return "wait 100\nclick " + std::to_string((i - 1) % 8 * 32 + 58) + " " +
           std::to_string((i - 1) / 8 * 28 + 172) + "\n";
  };
  std::string s = "wait 4000\nkey Enter\nwait 7000\nkey Enter\n";
  for (int len = 10; len >= 3; --len) {
    s += "wait 4000\nclick 25 200\n";
    for (char c : words.at(len)) s += click(static_cast<uint8_t>(c));
    s += "wait 100\nkey Enter\n";
  }
  s += "wait 5000\ntype TEST\nkey Enter\nwait 8000\nkey Enter\nwait 200\nkey Enter\n";
  s += "wait 3000\nclick 255 300\n";
  return s;
}

void BM_WholeGameHeadless(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("viva_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* f : {"egac16.bin", "trip.chr", "goth.chr", "help.pct", "cat.pic"})
    fs::copy_file(kData / f, dir / f);
  std::ofstream(dir / "game.script") << PerfectScript(WriteDictionary(dir));

  int16_t moves = 0;
  for (auto _ : state) {
    fs::remove(dir / "RECORDS");
    ResetGameState();
    ResetRecordsForTests();
    ResetDictionary();
    bgi::ResetForTests();
    UnloadDriverForTests();
    platform::HeadlessCommandLine cmd;
    cmd.dataDir = dir.string();
    cmd.scriptPath = (dir / "game.script").string();
    const int code = platform::RunHeadless(
        cmd, [](const std::vector<std::string>& a) { return RunProgram(a); },
        [](int) { return std::string(); });
    if (code != 0) state.SkipWithError("the game did not end with Exit");
    moves = RecordCount > 0 ? RecordTable[1].Moves : 0;
  }
  // The game must have been won in 8 moves, or it measured something else.
  if (moves != 8) state.SkipWithError("the scripted game was not won in 8 moves");
  platform::SetCurrentDir(".");
  fs::remove_all(dir);
}
BENCHMARK(BM_WholeGameHeadless)->Unit(benchmark::kMillisecond);

}  // namespace

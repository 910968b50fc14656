// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games, headless and in-process, under random input from fixed seeds: keys,
// stray bytes, mouse moves and clicks anywhere, closes of the window, and now and then
// the right letter, so that words and games are won too. After every run: no crash, a
// sound RECORDS, nothing else written in the data folder; during it, MoveCount <= 100.
//
// VIVA_SOAK_GAMES=N sets the number of games of the whole soak (spread over the shards);
// the default is smaller in a sanitizer build, where each game costs several times more
// (`make soak` plays 100,000). A run depends on its seed alone (its data folder and its
// RECORDS at start come from the seed too), so VIVA_SOAK_SEED=N plays the one run of a
// failure's seed again, whichever shard it came from, with VIVA_SOAK_TRACE=FILE its trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bgi/bgi.h"
#include "control/program.h"
#include "dictionary/dictionary.h"
#include "game/state.h"
#include "base/cp866.h"
#include "host/data_location.h"
#include "machine/files.h"
#include "backends/headless/headless.h"
#include "machine/keys.h"
#include "machine/platform.h"
#include "machine/video.h"
#include "records/records.h"
#include "screen/driver_interface.h"
#include "screen/input.h"
#include "screen/shared.h"
#include "screen/widgets.h"

#if defined(__SANITIZE_ADDRESS__)
#define VIVA_SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIVA_SOAK_SANITIZED 1
#endif
#endif

namespace viva {
namespace {

namespace fs = std::filesystem;
using platform::ScriptEvent;

constexpr int kShards = 8;
#ifdef VIVA_SOAK_SANITIZED
constexpr int kDefaultGames = 400;
#else
constexpr int kDefaultGames = 2400;
#endif

int SoakGames() {
  if (const char* v = std::getenv("VIVA_SOAK_GAMES")) {
    const int n = std::atoi(v);
    if (n > 0) return n;
  }
  return kDefaultGames;
}

// --- a data folder -------------------------------------------------------------------

// The words file and its index from a UTF-8 list, as viva-mkdict writes them.
void WriteDictionary(const fs::path& dir, const fs::path& list) {
  std::map<int, std::vector<std::string>> byLength;
  std::ifstream in(list);
  for (std::string line; std::getline(in, line);) {
    const String255 w = Cp(line);
    if (w.length() >= 3 && w.length() <= 10) byLength[w.length()].push_back(w.str());
  }
  std::string words, index;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) index.push_back(static_cast<char>(v >> (8 * i)));
  };
  for (const auto& [len, group] : byLength) {
    put(static_cast<uint32_t>(len), 4);
    put(static_cast<uint32_t>(group.size()), 4);
    put(static_cast<uint32_t>(words.size()), 2);
    put(0, 2);
    for (const std::string& w : group) {
      words.push_back(static_cast<char>(len));
      words += w;
    }
  }
  index.append(12, '\0');
  ScrambleWords(reinterpret_cast<uint8_t*>(words.data()), words.size());
  std::ofstream(dir / "rus_word.bin", std::ios::binary) << words;
  std::ofstream(dir / "rus_tabl.bin", std::ios::binary) << index;
}

// Names, sizes and times of everything in the folder but RECORDS.
std::string Listing(const fs::path& dir) {
  std::vector<std::string> lines;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name == "RECORDS") continue;
    std::ostringstream s;
    s << name << ' ' << (e.is_regular_file() ? e.file_size() : 0) << ' '
      << e.last_write_time().time_since_epoch().count();
    lines.push_back(s.str());
  }
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// RECORDS as the game writes it: whole 13-byte rows, at most ten, names of at most ten
// characters, moves 1..100 from the best down.
std::string RecordsProblem(const fs::path& file) {
  if (!fs::exists(file)) return "RECORDS is missing";
  std::ifstream in(file, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() % 13 != 0) return "RECORDS has " + std::to_string(data.size()) + " bytes";
  if (data.size() > 130) return "RECORDS has more than ten rows";
  int last = 0;
  for (size_t at = 0; at < data.size(); at += 13) {
    const auto* r = reinterpret_cast<const uint8_t*>(data.data() + at);
    const int moves = static_cast<int16_t>(r[11] | r[12] << 8);
    if (r[0] > 10) return "a name of " + std::to_string(r[0]) + " characters";
    if (moves < 1 || moves > 100) return "a row of " + std::to_string(moves) + " moves";
    if (moves < last) return "rows out of order";
    last = moves;
  }
  return {};
}

// --- the player ----------------------------------------------------------------------

struct Tally {
  int runs = 0, games = 0, wins = 0, words = 0, moves = 0, closes = 0;
};

ScriptEvent Event(ScriptEvent::Kind kind) {
  ScriptEvent e{};
  e.kind = kind;
  return e;
}
ScriptEvent KeyEvent(std::vector<uint8_t> bytes) {
  ScriptEvent e = Event(ScriptEvent::Kind::Key);
  e.bytes = std::move(bytes);
  return e;
}
ScriptEvent Wait(int64_t ms) {
  ScriptEvent e = Event(ScriptEvent::Kind::Wait);
  e.ms = ms;
  return e;
}

// Feeds the game through a headless machine: whenever the machine's script runs out,
// the next random events are added, so the game never sits idle. It also watches the
// state at each poll of the game's input.
class RandomPlayer : public platform::Backend {
 public:
  RandomPlayer(uint32_t seed, platform::HeadlessOptions opt, int games, Tally& tally)
      : machine_(opt, {}), rng_(seed), mouse_(opt.mouse), games_(games), tally_(tally) {}

  bool KeyWaiting() override {
    Watch();
    return machine_.KeyWaiting();
  }
  uint8_t ReadKeyByte() override {
    // The game waits for a key: one comes, after any mouse events already planned.
    if (!machine_.KeyWaiting() && !keyPlanned_) {
      Plan(/*keyOnly=*/true);
    }
    keyPlanned_ = false;
    return machine_.ReadKeyByte();
  }
  void MouseInterrupt(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) override {
    if (ax == 3) Watch();
    machine_.MouseInterrupt(ax, bx, cx, dx);
  }
  void ToneOn(unsigned hz) override { machine_.ToneOn(hz); }
  void ToneOff() override { machine_.ToneOff(); }
  void Delay(unsigned ms) override { machine_.Delay(ms); }
  uint64_t NowMs() override { return machine_.NowMs(); }
  void GetTime(uint8_t& h, uint8_t& m, uint8_t& s, uint8_t& hs) override {
    machine_.GetTime(h, m, s, hs);
  }
  void TextMode() override { machine_.TextMode(); }

  const std::string& Problem() const { return problem_; }
  bool Closed() const { return closed_; }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Chance(int percent) { return Pick(100) < percent; }

  // Invariants and the tally, at every poll.
  void Watch() {
    if (MoveCount > MoveLimit && problem_.empty())
      problem_ = "MoveCount " + std::to_string(MoveCount);
    if (MoveCount < lastMoves_ || (lastMoves_ == 0 && MoveCount > 0 && !counted_)) {
      ++tally_.games;
      ++started_;
      counted_ = true;
      wonThisGame_ = false;
    }
    if (MoveCount != lastMoves_ && MoveCount > 0) ++tally_.moves;
    lastMoves_ = MoveCount;
    // A word is solved when the next, shorter one comes, or the game is won.
    if (WordLength < lastLength_ && WordLength >= MinWordLength) ++tally_.words;
    lastLength_ = WordLength;
    if (TurnResult == TurnWordSolved && WordLength == MinWordLength && !wonThisGame_) {
      ++tally_.words;
      ++tally_.wins;
      wonThisGame_ = true;
    }
    if (machine_.ScriptUsedUp()) Plan(false);
  }

  void Add(std::vector<ScriptEvent> events) {
    for (const auto& e : events)
      if (e.kind == ScriptEvent::Kind::Key) keyPlanned_ = true;
    machine_.AppendScript(events);
  }

  int64_t RandomWait() {
    const int r = Pick(100);
    if (r < 55) return Pick(30);
    if (r < 90) return 30 + Pick(400);
    return 400 + Pick(3000);
  }

  void Click(int x, int y, uint16_t button = 1) {
    ScriptEvent move = Event(ScriptEvent::Kind::Move);
    move.x = x;
    move.y = y;
    ScriptEvent down = Event(ScriptEvent::Kind::Down), up = Event(ScriptEvent::Kind::Up);
    down.button = up.button = button;
    Add({move, down, Wait(Pick(3) * Pick(80)), up});
  }
  // The centre of board cell i (1..32), give or take a few pixels.
  void ClickCell(int i) {
    Click(((i - 1) % 8) * 32 + 44 + 3 + Pick(22), ((i - 1) / 8) * 28 + 160 + 3 + Pick(19));
  }

  // The letter of the first position not yet shown, as a board index.
  int HiddenLetter() const {
    for (int i = 1; i <= SecretWord.length() && i <= 10; ++i)
      if (!PositionShown[i] && SecretWord[i] >= 0x80 && SecretWord[i] <= 0x9F)
        return SecretWord[i] - 0x80 + 1;
    return 0;
  }

  void RandomKey() {
    static const std::vector<std::vector<uint8_t>> kKeys = {
        {13}, {13}, {13}, {27}, {0, 72}, {0, 80}, {0, 75}, {0, 77}, {0, 75}, {0, 77}, {8}};
    const int r = Pick(100);
    if (r < 60) {
      Add({KeyEvent(kKeys[Pick(static_cast<int>(kKeys.size()))])});
    } else if (r < 75) {
      Add({KeyEvent({static_cast<uint8_t>(0x80 + Pick(48))})});  // Russian letters
    } else if (r < 82) {
      Add({KeyEvent({static_cast<uint8_t>((Chance(50) ? 'a' : 'A') + Pick(26))})});
    } else if (r < 86) {
      Add({KeyEvent({static_cast<uint8_t>('0' + Pick(10))})});
    } else if (r < 92) {
      Add({KeyEvent({static_cast<uint8_t>(1 + Pick(255))})});
    } else if (r < 96) {
      Add({KeyEvent({0, static_cast<uint8_t>(Pick(256))})});
    } else if (r < 98) {
      Add({KeyEvent({0, 31})});  // Alt-S
    } else if (r < 99) {
      if (Chance(30)) Add({KeyEvent({0, 49})});  // Alt-N
      else if (Chance(10)) Add({KeyEvent({0, 18})});  // Alt-E
      else Add({KeyEvent({0, 77})});
    } else {
      Add({KeyEvent({0})});  // half an extended key
    }
  }

  void RandomMouse() {
    const int r = Pick(100);
    if (r < 20) {
      ScriptEvent move = Event(ScriptEvent::Kind::Move);
      move.x = Pick(700) - 30;
      move.y = Pick(400) - 25;
      Add({move});
    } else if (r < 55) {
      ClickCell(1 + Pick(32));
    } else if (r < 63) {
      Click(12 + Pick(29), 160 + Pick(110));  // the word button
    } else if (r < 66) {
      Click(15 + Pick(81), 290 + Pick(21));  // sound
    } else if (r < 67) {
      if (Chance(30)) Click(115 + Pick(81), 290 + Pick(21));  // new game
      else if (Chance(15)) Click(215 + Pick(81), 290 + Pick(21));  // exit
      else Click(15 + Pick(280), 290 + Pick(21));
    } else if (r < 80) {
      Click(Pick(640), Pick(350));
    } else if (r < 92) {
      Click(Pick(640), Pick(350), 2);
    } else if (r < 96) {
      // Held down, dragged, let go elsewhere.
      ScriptEvent down = Event(ScriptEvent::Kind::Down), up = Event(ScriptEvent::Kind::Up);
      down.button = up.button = static_cast<uint16_t>(1 + Pick(7));
      ScriptEvent a = Event(ScriptEvent::Kind::Move), b = a;
      a.x = Pick(640), a.y = Pick(350), b.x = Pick(640), b.y = Pick(350);
      Add({a, down, Wait(Pick(200)), b, Wait(Pick(200)), up});
    } else {
      Click(Pick(640), Pick(350), 4);
    }
  }

  // The right letter, or the whole word spelt right after the word button.
  bool KnowingMove() {
    const int hidden = HiddenLetter();
    if (!mouse_ || hidden == 0) return false;
    if (Chance(75)) {
      ClickCell(hidden);
      return true;
    }
    Click(14 + Pick(20), 170 + Pick(90));
    for (int i = 1; i <= SecretWord.length() && i <= 10; ++i) {
      if (PositionShown[i]) continue;
      Add({Wait(Pick(50))});
      // Now and then a slip: a wrong letter, so that failed guesses come too.
      ClickCell(Chance(5) ? 1 + Pick(32) : SecretWord[i] - 0x80 + 1);
    }
    return true;
  }

  // The next input: a wait, then one action. Past the game budget the player leaves:
  // Exit, Alt-E, or the window closed (with Enter and Esc for the screens that wait).
  void Plan(bool keyOnly) {
    Add({Wait(RandomWait())});
    if (started_ > games_ || ++actions_ > 400 * (games_ + 1)) {
      const int r = Pick(10);
      if (r < 3 || (keyOnly && r < 6)) {
        Add({KeyEvent({0, 18})});
      } else if (r < 5) {
        Add({KeyEvent({13})});
      } else if (r < 6) {
        Add({KeyEvent({27})});
      } else if (r < 8 && mouse_ && !keyOnly) {
        // A game waiting for a key (the second byte of an extended one) takes no click.
        Click(215 + Pick(81), 290 + Pick(21));
      } else {
        closed_ = true;
        Add({Event(ScriptEvent::Kind::Close)});
        if (keyOnly) Add({KeyEvent({13})});
      }
      return;
    }
    if (!keyOnly && Chance(1) && Chance(5)) {
      closed_ = true;
      Add({Event(ScriptEvent::Kind::Close)});
      return;
    }
    if (keyOnly || !mouse_ || Chance(45)) {
      RandomKey();
    } else if (!Chance(22) || !KnowingMove()) {
      RandomMouse();
    }
  }

  platform::HeadlessMachine machine_;
  std::mt19937 rng_;
  bool mouse_;
  int games_;
  Tally& tally_;
  int started_ = 0, actions_ = 0;
  int16_t lastMoves_ = 0;
  uint8_t lastLength_ = 10;
  bool counted_ = false, wonThisGame_ = false, keyPlanned_ = false, closed_ = false;
  std::string problem_;
};

// --- the soak ------------------------------------------------------------------------

void ResetModules() {
  ResetGameState();
  ResetRecordsForTests();
  ResetDictionary();
  bgi::ResetForTests();
  UnloadDriverForTests();
  platform::ClearQuit();
}

// The two data folders a run may play in: the game's own dictionary and every picture,
// or the tests' list of one word a length (and the game's own only when it is built).
fs::path MakeDataFolder(const fs::path& dir, bool own) {
  fs::create_directories(dir);
  const fs::path data = fs::path(VIVA_SOURCE_DIR) / "data";
  for (const char* f : {"egac16.bin", "trip.chr", "goth.chr", "cat.pic", "dragon.pic"})
    fs::copy_file(data / f, dir / f);
  if (fs::exists(data / "help.pct")) {
    fs::copy_file(data / "help.pct", dir / "help.pct");
  } else {
    std::ofstream(dir / "help.pct", std::ios::binary) << std::string(kHelpBytes, '\x19');
  }
  if (own && fs::exists(data / "rus_word.bin")) {
    for (const auto& e : fs::directory_iterator(data)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".pic" || ext == ".bin")
        fs::copy_file(e.path(), dir / e.path().filename(), fs::copy_options::skip_existing);
    }
  } else {
    WriteDictionary(dir, fs::path(VIVA_SOURCE_DIR) / "tests/fixtures/game_words.txt");
  }
  return dir;
}

// The table a run starts with, from its seed: none, or up to ten rows in order.
void WriteStartTable(const fs::path& file, std::mt19937& setup) {
  fs::remove(file);
  if (setup() % 10 == 0) return;
  std::vector<int> moves(setup() % 11);
  for (int& m : moves) m = 1 + static_cast<int>(setup() % 100);
  std::sort(moves.begin(), moves.end());
  std::string data;
  for (int m : moves) {
    const int len = static_cast<int>(setup() % 11);
    data.push_back(static_cast<char>(len));
    for (int k = 0; k < 10; ++k)
      data.push_back(k < len ? static_cast<char>(0x80 + setup() % 32) : ' ');
    data.push_back(static_cast<char>(m & 0xFF));
    data.push_back(static_cast<char>(m >> 8));
  }
  std::ofstream(file, std::ios::binary) << data;
}

class SoakRuns : public ::testing::Test {
 protected:
  void MakeFolders(int id) {
    dir_ = fs::temp_directory_path() /
           ("viva_soak_" + std::to_string(::getpid()) + "_" + std::to_string(id));
    fs::remove_all(dir_);
    folders_[0] = MakeDataFolder(dir_ / "tests", false);
    folders_[1] = MakeDataFolder(dir_ / "game", true);
    for (int i = 0; i < 2; ++i) before_[i] = Listing(folders_[i]);
  }
  void TearDown() override {
    ResetModules();
    platform::SetCurrentDir(".");
    platform::SetRecordsDir("");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // One run of the game, all of it decided by the seed; false when it went wrong.
  bool PlayRun(uint32_t seed, Tally& tally, const std::string& where, std::FILE* trace) {
    std::mt19937 setup(seed);
    const int kind = static_cast<int>(setup() % 2);
    const fs::path& dir = folders_[kind];
    platform::HeadlessOptions opt;
    opt.mouse = setup() % 5 != 0;
    opt.hour = static_cast<uint8_t>(setup() % 24);
    opt.minute = static_cast<uint8_t>(setup() % 60);
    opt.second = static_cast<uint8_t>(setup() % 60);
    opt.hundredths = static_cast<uint8_t>(setup() % 100);
    opt.maxMs = 50'000'000;
    std::vector<std::string> args;
    switch (setup() % 8) {
      case 0: args = {std::to_string(4 + setup() % 6)}; break;
      case 1: args = {"x9"}; break;
      case 2: args = {"10", "3"}; break;
      default: break;
    }
    WriteStartTable(dir / "RECORDS", setup);
    const int runGames = 1 + static_cast<int>(setup() % 4);

    ResetModules();
    platform::SetCurrentDir(dir.string());
    platform::SetRecordsDir(dir.string());
    platform::Video().Clear();
    platform::Video().graphics = false;
    RandomPlayer player(seed, opt, runGames, tally);
    platform::SetBackend(&player);
    platform::SetTraceSink(trace);
    testing::internal::CaptureStderr();
    const int code = RunProgram(args);
    const std::string err = testing::internal::GetCapturedStderr();
    platform::SetTraceSink(nullptr);
    platform::SetBackend(nullptr);
    ++tally.runs;
    if (player.Closed()) ++tally.closes;

    const std::string what = "seed " + std::to_string(seed) + " (" + where +
                             "; again: VIVA_SOAK_SEED=" + std::to_string(seed) + ")";
    EXPECT_EQ(code, 0) << what << ": " << err;
    EXPECT_EQ(player.Problem(), "") << what;
    EXPECT_FALSE(platform::Video().graphics) << what << ": the driver was not stopped";
    EXPECT_EQ(RecordsProblem(dir / "RECORDS"), "") << what;
    EXPECT_EQ(Listing(dir), before_[kind]) << what;
    return !HasFailure();
  }

  fs::path dir_;
  fs::path folders_[2];
  std::string before_[2];
};

class Soak : public SoakRuns, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { MakeFolders(GetParam()); }
};

class SoakSeeds : public SoakRuns {
 protected:
  void SetUp() override { MakeFolders(kShards); }
};

// Runs that once went wrong, played in every test run: 2583144802, a player that clicked
// Exit while the game waited for the second byte of an extended key.
TEST_F(SoakSeeds, RunsThatOnceFailedPlayThrough) {
  Tally tally;
  for (const uint32_t seed : std::initializer_list<uint32_t>{2583144802u}) {
    if (!PlayRun(seed, tally, "a seed that once failed", nullptr)) break;
  }
}

TEST_P(Soak, RandomGames) {
  const int shard = GetParam();
  const int games = (SoakGames() + kShards - 1) / kShards;
  std::mt19937 seeds(0x5eed0000u + static_cast<uint32_t>(shard));
  Tally tally;
  const auto start = std::chrono::steady_clock::now();
  if (const char* only = std::getenv("VIVA_SOAK_SEED")) {
    if (shard != 0) GTEST_SKIP();
    std::FILE* trace = nullptr;
    if (const char* t = std::getenv("VIVA_SOAK_TRACE")) trace = std::fopen(t, "w");
    PlayRun(static_cast<uint32_t>(std::strtoul(only, nullptr, 10)), tally, "replayed", trace);
    if (trace) std::fclose(trace);
    return;
  }
  while (tally.games < games && tally.runs < 4 * games + 10) {
    const uint32_t seed = seeds();
    if (!PlayRun(seed, tally,
                 "shard " + std::to_string(shard) + ", run " + std::to_string(tally.runs + 1),
                 nullptr))
      break;
  }
  const double secs =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("soak shard %d: %d runs, %d games (%d won, %d words solved), %d moves, "
              "%d closes, %.1f s\n",
              shard, tally.runs, tally.games, tally.wins, tally.words, tally.moves, tally.closes,
              secs);
  if (!HasFailure()) {
    EXPECT_GE(tally.games, games);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, Soak, ::testing::Range(0, kShards));

}  // namespace
}  // namespace viva

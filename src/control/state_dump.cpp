// SPDX-License-Identifier: GPL-3.0-or-later
// The game state as JSON, for the headless runs and their tests.
#include "control/state_dump.h"

#include <cstdio>
#include <string>

#include "game/state.h"
#include "base/cp866.h"
#include "machine/platform.h"
#include "machine/video.h"
#include "records/records.h"
#include "screen/input.h"
#include "screen/widgets.h"

namespace viva {

namespace {

// Builds one JSON object as text, field by field, in the order of the calls. Nothing is checked or
// escaped here, so names must be plain and raw values already valid JSON.
class Json {
 public:
  void Field(const char* name, const std::string& raw) {
    // The comma goes before every field but the first, so none trails after the last one.
    s_ += first_ ? "\n  \"" : ",\n  \"";
    first_ = false;
    s_ += name;
    s_ += "\": ";
    s_ += raw;
  }
  void Int(const char* name, long long v) { Field(name, std::to_string(v)); }
  void Bool(const char* name, bool v) { Field(name, v ? "true" : "false"); }
  // Closes a copy and leaves s_ open; without this call the text lacks its closing brace.
  std::string Done() { return s_ + "\n}\n"; }

 private:
  std::string s_ = "{";
  bool first_ = true;
};

}  // namespace

std::string StateJson(int exitCode) {
  Json j;
  j.Int("MinWordLength", MinWordLength);
  j.Int("MoveCount", MoveCount);
  j.Int("WordLength", WordLength);
  j.Int("PrevWordLength", PrevWordLength);
  j.Field("SecretWord", QuotedUtf8(SecretWord.view()));
  j.Int("LettersFound", LettersFound);
  j.Int("TotalLetters", TotalLetters);
  j.Int("RevealedCount", RevealedCount);
  std::string shown = "[";
  // The game's tables count from 1, so entry i lands at JSON index i - 1.
  for (int i = 1; i <= 10; ++i) shown += std::string(i > 1 ? ", " : "") + (PositionShown[i] ? "true" : "false");
  j.Field("PositionShown", shown + "]");
  std::string used = "[";
  for (int i = 1; i <= 32; ++i) used += (i > 1 ? ", " : "") + std::to_string(LetterUsed[i]);
  j.Field("LetterUsed", used + "]");
  j.Int("TurnResult", TurnResult);
  j.Int("PickResult", PickResult);
  j.Bool("SoundOn", SoundOn);
  j.Bool("FirstGame", FirstGame);
  j.Bool("MousePresent", MousePresent);
  j.Int("PictureCount", PictureCount);
  std::string pics = "[";
  for (int i = 1; i <= PictureCount; ++i)
    pics += (i > 1 ? ", " : "") + QuotedUtf8(PictureList[i].view());
  j.Field("PictureList", pics + "]");
  j.Int("RecordCount", RecordCount);
  std::string table = "[";
  // At most 10 rows are written even if RecordCount is larger; the RecordCount field still shows
  // the real number.
  for (int i = 1; i <= RecordCount && i <= 10; ++i) {
    table += i > 1 ? ",\n    " : "\n    ";
    table += "{\"Name\": " + QuotedUtf8(RecordTable[i].Name.view()) +
             ", \"Moves\": " + std::to_string(RecordTable[i].Moves) + "}";
  }
  // With no records the array closes on the same line, as "[]".
  j.Field("RecordTable", table + (RecordCount > 0 ? "\n  ]" : "]"));
  j.Int("Origin", platform::Video().origin);
  // The clock is read only when a back end is installed; otherwise the field is 0.
  j.Int("Clock", platform::HasBackend() ? static_cast<long long>(platform::NowMs()) : 0);
  if (exitCode >= 0)
    j.Int("Exit", exitCode);
  else
    j.Field("Exit", "null");
  return j.Done();
}

}  // namespace viva

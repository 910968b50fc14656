// The game state as JSON, for scripted runs and their checks.
#include "control/state_dump.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/state.h"
#include "platform/cp866.h"
#include "platform/platform.h"
#include "platform/video.h"
#include "records/records.h"
#include "screen/input.h"
#include "screen/widgets.h"

namespace viva {

namespace {

std::string Quote(std::string_view cp866) {
  std::string utf8 = Utf8FromCp866(cp866);
  std::string out = "\"";
  for (char c : utf8) {
    auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

class Json {
 public:
  void Field(const char* name, const std::string& value) {
    out_ += first_ ? "{\n  \"" : ",\n  \"";
    first_ = false;
    out_ += name;
    out_ += "\": ";
    out_ += value;
  }
  void Field(const char* name, long value) { Field(name, std::to_string(value)); }
  void Flag(const char* name, bool value) { Field(name, std::string(value ? "true" : "false")); }
  std::string Done() { return out_ + "\n}"; }

 private:
  std::string out_;
  bool first_ = true;
};

}  // namespace

std::string StateJson(int exitCode) {
  Json j;
  j.Field("MinWordLength", MinWordLength);
  j.Field("MoveCount", MoveCount);
  j.Field("WordLength", WordLength);
  j.Field("PrevWordLength", PrevWordLength);
  j.Field("SecretWord", Quote(SecretWord.view()));
  j.Field("LettersFound", LettersFound);
  j.Field("TotalLetters", TotalLetters);
  j.Field("RevealedCount", RevealedCount);

  std::string shown = "[";
  for (int i = 1; i <= 10; ++i) shown += std::string(i > 1 ? ", " : "") + (PositionShown[i] ? "true" : "false");
  j.Field("PositionShown", shown + "]");
  std::string used = "[";
  for (int i = 1; i <= 32; ++i) used += (i > 1 ? ", " : "") + std::to_string(LetterUsed[i]);
  j.Field("LetterUsed", used + "]");

  j.Field("TurnResult", TurnResult);
  j.Field("PickResult", PickResult);
  j.Flag("SoundOn", SoundOn);
  j.Flag("FirstGame", FirstGame);
  j.Flag("MousePresent", MousePresent);

  j.Field("PictureCount", PictureCount);
  std::string pictures = "[";
  int shownPictures = std::clamp<int>(PictureCount, 0, 20);
  for (int i = 1; i <= shownPictures; ++i)
    pictures += (i > 1 ? ", " : "") + Quote(PictureList[i].view());
  j.Field("PictureList", pictures + "]");

  j.Field("RecordCount", RecordCount);
  std::string table = "[";
  int rows = std::clamp<int>(RecordCount, 0, 10);
  for (int i = 1; i <= rows; ++i) {
    table += i > 1 ? ",\n    " : "\n    ";
    table += "{\"Name\": " + Quote(RecordTable[i].Name.view()) +
             ", \"Moves\": " + std::to_string(RecordTable[i].Moves) + "}";
  }
  j.Field("RecordTable", table + (rows ? "\n  ]" : "]"));

  j.Field("Origin", platform::Video().origin);
  j.Field("Clock", static_cast<long>(platform::NowMs()));
  j.Field("Exit", exitCode < 0 ? std::string("null") : std::to_string(exitCode));
  return j.Done();
}

}  // namespace viva

// SPDX-License-Identifier: GPL-3.0-or-later
// The best-ten table and its file RECORDS: 13-byte records (length byte, 10 name bytes,
// moves as signed 16-bit little-endian), best first, no header.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "host/data_location.h"
#include "host/table_file.h"
#include "machine/files.h"
#include "machine/platform.h"
#include "records/records.h"

namespace viva {

std::array<RecordEntry, 11> RecordTable{};
int16_t RecordCount = 0;
int16_t InsertPosition = 0;
PString<10> NameEntry;
bool NameEntryOpen = false;

namespace {

constexpr int kMaxRows = 10;
constexpr int kRecordBytes = 13;
constexpr int kNameBytes = 10;
constexpr size_t kReadLimit = kMaxRows * kRecordBytes;
constexpr const char* kFileName = "RECORDS";

bool loaded = false;
bool saving = false;
// The results this run has entered, in order: at save they go into the file as it is
// then, which another game may have written meanwhile.
std::vector<std::pair<PString<10>, int16_t>> newResults;

std::string RecordsName() { return platform::RecordsFileName(kFileName); }

struct Table {
  std::array<RecordEntry, 11> rows{};
  int16_t count = 0;
};

Table Parse(const std::vector<uint8_t>& bytes) {
  Table t;
  for (int i = 1; i <= kMaxRows; ++i) t.rows[i].Name.Assign("          ");
  // An incomplete last record is ignored.
  for (size_t at = 0; t.count < kMaxRows && at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
    const uint8_t* rec = bytes.data() + at;
    ++t.count;
    const int len = rec[0] < kNameBytes ? rec[0] : kNameBytes;
    t.rows[t.count].Name.Assign(
        std::string_view(reinterpret_cast<const char*>(rec + 1), static_cast<size_t>(len)));
    t.rows[t.count].Moves = static_cast<int16_t>(LoadLe16(rec + 11));
  }
  return t;
}

std::vector<uint8_t> Serialize(const Table& t) {
  std::vector<uint8_t> out;
  for (int i = 1; i <= t.count && i <= kMaxRows; ++i) {
    const RecordEntry& row = t.rows[i];
    uint8_t rec[kRecordBytes];
    std::memset(rec + 1, ' ', kNameBytes);
    const int len = row.Name.length() < kNameBytes ? row.Name.length() : kNameBytes;
    rec[0] = static_cast<uint8_t>(len);
    for (int k = 1; k <= len; ++k) rec[k] = row.Name[k];
    StoreLe16(rec + 11, static_cast<uint16_t>(row.Moves));
    out.insert(out.end(), rec, rec + kRecordBytes);
  }
  return out;
}

// The rule of FindRecordRow and InsertRecord, for the table in memory and for the one
// a save merges into.
using Rows = std::array<RecordEntry, 11>;

int16_t FindRow(const Rows& rows, int16_t count, int16_t moves) {
  int16_t pos = 0;
  for (int i = count; i >= 1; --i) {
    if (rows[i].Moves >= moves) pos = static_cast<int16_t>(i);
  }
  if (pos == 0 && count < kMaxRows) pos = static_cast<int16_t>(count + 1);
  return pos;
}

void Insert(Rows& rows, int16_t& count, int16_t pos, const PString<10>& name, int16_t moves) {
  if (count < kMaxRows) ++count;
  for (int i = count; i >= pos + 1; --i) rows[i] = rows[i - 1];
  rows[pos].Name = name;
  rows[pos].Moves = moves;
}

// Said on the terminal and over the window when the game starts; the game goes on.
void Notice(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  if (platform::HasBackend()) platform::Machine().ShowNotice(text);
}

}  // namespace

void LoadRecords() {
  loaded = true;
  newResults.clear();
  std::vector<uint8_t> bytes;
  bool exists = false;
  const platform::FileProblem read =
      platform::ReadTableFile(platform::RecordsDir(), kFileName, kReadLimit, bytes, exists);
  const Table t = Parse(bytes);
  RecordTable = t.rows;
  RecordCount = t.count;
  // What will keep this run's results from being saved is said now, not after a game.
  if (read) {
    Notice("The best-ten table " + RecordsName() + " cannot be read:\n" + read.reason +
           ".\nIt is left as it is, and results will not be saved there.");
  } else if (const platform::FileProblem save =
                 platform::CheckTableFile(platform::RecordsDir(), kFileName)) {
    Notice("The best-ten table " + RecordsName() + " cannot be written:\n" + save.reason +
           ".\nResults will not be saved there.");
  }
}

// Under the lock, this run's new results go into the table as the file holds it now, by
// the rule of InsertRecord; a failure leaves the file as it was and ends the program with
// the runtime error report.
void SaveRecords() {
  // Still saving while a failure is reported, so the report does not save again.
  struct Saving {
    Saving() { saving = true; }
    ~Saving() { saving = false; }
  } guard;
  Table merged;
  const platform::FileProblem p = platform::ReplaceTableFile(
      platform::RecordsDir(), kFileName, kReadLimit, [&merged](const std::vector<uint8_t>& now) {
        merged = Parse(now);
        for (const auto& [name, moves] : newResults) {
          const int16_t pos = FindRow(merged.rows, merged.count, moves);
          if (pos > 0) Insert(merged.rows, merged.count, pos, name, moves);
        }
        return Serialize(merged);
      });
  if (p) platform::RuntimeError(p.code, p.operation, RecordsName(), p.reason);
  newResults.clear();
  RecordTable = merged.rows;
  RecordCount = merged.count;
}

int16_t FindRecordRow(int16_t moves) {
  InsertPosition = FindRow(RecordTable, RecordCount, moves);
  return InsertPosition;
}

void InsertRecord(const PString<10>& name, int16_t moves) {
  // Only a row that FindRecordRow handed out can be filled.
  if (InsertPosition < 1 || InsertPosition > kMaxRows || InsertPosition > RecordCount + 1) {
    return;
  }
  Insert(RecordTable, RecordCount, InsertPosition, name, moves);
  newResults.emplace_back(name, moves);
}

bool RecordsLoaded() { return loaded; }
bool SavingRecords() { return saving; }
bool RecordsChanged() { return !newResults.empty(); }
const std::vector<std::pair<PString<10>, int16_t>>& UnsavedResults() { return newResults; }

PString<10> NameTypedSoFar() { return NameEntryOpen ? NameEntry : PString<10>("          "); }

void ResetRecordsForTests() {
  for (auto& row : RecordTable) row = RecordEntry{};
  RecordCount = 0;
  InsertPosition = 0;
  NameEntry = PString<10>();
  NameEntryOpen = false;
  loaded = false;
  saving = false;
  newResults.clear();
  platform::SetReplaceFaultForTests(platform::ReplaceStep::None, 0);
}

}  // namespace viva

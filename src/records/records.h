// The best-ten table, its file RECORDS, the name entry and the table screen.
#pragma once
#include <array>
#include <cstdint>

#include "platform/pstring.h"

namespace viva {

struct RecordEntry {
  PString<10> Name;
  int16_t Moves = 0;
};

extern std::array<RecordEntry, 11> RecordTable;  // [1..10]
extern int16_t RecordCount;
extern int16_t InsertPosition;
extern PString<10> NameEntry;

void LoadRecords();
void SaveRecords();
int16_t FindRecordRow(int16_t moves);
void InsertRecord(const PString<10>& name, int16_t moves);

void EnterName();
void ShowRecords();

// True once LoadRecords has run (a quit before that must not write the table).
bool RecordsLoaded();
void ResetRecordsForTests();

// Tests: makes one step of the next SaveRecords fail with the given errno, as a full
// disk or a vanished folder would. SaveStep::None (the default) injects nothing.
enum class SaveStep { None, Create, Write, Flush, Close, Rename };
void SetSaveFaultForTests(SaveStep step, int error);

}  // namespace viva

// SPDX-License-Identifier: GPL-3.0-or-later
// The best-ten table, its file RECORDS, the name entry and the table screen.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/pstring.h"

namespace viva {

struct RecordEntry {
  PString<10> Name;
  int16_t Moves = 0;
};

extern std::array<RecordEntry, 11> RecordTable;  // [1..10]
extern int16_t RecordCount;
extern int16_t InsertPosition;
extern PString<10> NameEntry;
extern bool NameEntryOpen;  // EnterName is reading the name

// Reads the table; says at once when RECORDS cannot be read or will not take a save.
void LoadRecords();
// Enters this run's new results into RECORDS as the file holds it now (another game may
// have saved meanwhile) and writes it whole; a failure ends with the runtime error report.
void SaveRecords();
int16_t FindRecordRow(int16_t moves);
void InsertRecord(const PString<10>& name, int16_t moves);

void EnterName();
void ShowRecords();

// True once LoadRecords has run (a quit before that must not write the table).
bool RecordsLoaded();
// True when this run has entered results that SaveRecords has not yet written.
bool RecordsChanged();
// True while SaveRecords runs (a failure in it is not a reason to save again).
bool SavingRecords();
// This run's results that no save has written yet, in the order they were entered: a
// host that cannot wait for a save on its way out keeps them elsewhere.
const std::vector<std::pair<PString<10>, int16_t>>& UnsavedResults();
// The name typed so far while EnterName runs, else ten spaces: a result whose entry was
// cut short still goes into the table.
PString<10> NameTypedSoFar();
void ResetRecordsForTests();

}  // namespace viva

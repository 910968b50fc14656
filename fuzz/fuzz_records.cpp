// SPDX-License-Identifier: GPL-3.0-or-later
// RECORDS: load, insert, save, and the file read back must be the table saved.
#include <filesystem>

#include "fuzz_support.h"
#include "machine/platform.h"
#include "records/records.h"

// Feeds the input to LoadRecords as the file, adds a row when the input's first byte earns a
// place, then compares the table in memory with what SaveRecords wrote.
VIVA_FUZZ_TARGET(fuzz_records) {
  viva::fuzz::Setup();
  viva::fuzz::WriteInput("RECORDS", data, size);
  viva::ResetRecordsForTests();
  try {
    viva::LoadRecords();
    const int16_t moves = size ? static_cast<int16_t>(data[0]) : 50;
    if (viva::FindRecordRow(moves) > 0) viva::InsertRecord(viva::PString<10>("FUZZ"), moves);
    const auto table = viva::RecordTable;
    const int16_t count = viva::RecordCount;
    viva::SaveRecords();

    const auto saved = std::filesystem::file_size(viva::fuzz::ScratchDir() + "/RECORDS");
    // Each row takes 13 bytes, so a full table of ten is 130.
    viva::fuzz::Check(saved == 13u * static_cast<unsigned>(count) && count <= 10,
                      "RECORDS is not the table's rows");
    // Reset first, so that the comparison below sees rows from the file and not those still in
    // memory.
    viva::ResetRecordsForTests();
    viva::LoadRecords();
    viva::fuzz::Check(viva::RecordCount == count, "RECORDS read back has another row count");
    for (int i = 1; i <= count; ++i) {
      viva::fuzz::Check(viva::RecordTable[i].Name.view() == table[i].Name.view() &&
                            viva::RecordTable[i].Moves == table[i].Moves,
                        "RECORDS read back differs from the table saved");
    }
  } catch (const viva::platform::ProgramExit&) {
  }
  return 0;
}

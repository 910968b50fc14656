// RECORDS: load, insert, save, and the file read back must be the table saved.
#include <cstdlib>
#include <filesystem>

#include "fuzz_support.h"
#include "platform/platform.h"
#include "records/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
    if (saved % 13 != 0 || saved > 130 || saved != 13u * static_cast<unsigned>(count)) std::abort();
    viva::ResetRecordsForTests();
    viva::LoadRecords();
    if (viva::RecordCount != count) std::abort();
    for (int i = 1; i <= count; ++i) {
      if (!(viva::RecordTable[i].Name.view() == table[i].Name.view()) ||
          viva::RecordTable[i].Moves != table[i].Moves)
        std::abort();
    }
  } catch (const viva::platform::ProgramExit&) {
  }
  return 0;
}

// RECORDS: load, insert, save.
#include "fuzz_support.h"
#include "platform/platform.h"
#include "records/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  viva::fuzz::Setup();
  viva::fuzz::WriteInput("RECORDS", data, size);
  viva::ResetRecordsForTests();
  try {
    viva::LoadRecords();
    int16_t moves = size ? static_cast<int16_t>(data[0]) : 50;
    if (viva::FindRecordRow(moves) > 0) viva::InsertRecord(viva::PString<10>("FUZZ"), moves);
    viva::SaveRecords();
  } catch (const viva::platform::ProgramExit&) {
  }
  return 0;
}

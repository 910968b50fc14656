// The viva-headless script language.
#include <string>
#include <vector>

#include "platform/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<viva::platform::ScriptEvent> events;
  std::string error;
  viva::platform::ParseScript(std::string(reinterpret_cast<const char*>(data), size), events, error);
  return 0;
}

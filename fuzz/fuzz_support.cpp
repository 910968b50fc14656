// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "machine/files.h"
#include "backends/headless/headless.h"

namespace fs = std::filesystem;

namespace viva::fuzz {
namespace {
// Keeps one headless machine and one scratch folder across inputs, so a fuzz target can call Setup
// for each input and pay for them once. The back end is given a bare pointer to the machine that
// g_machine owns, so the functions here change the back end before they destroy a machine.
// Teardown clears both, and a later Setup starts afresh.
std::string g_dir;
std::unique_ptr<platform::HeadlessMachine> g_machine;
}  // namespace

void Setup() {
  // Installed again on each call, since a target may have changed the back end: fuzz_script leaves
  // it null.
  if (g_machine) {
    platform::SetBackend(g_machine.get());
    return;
  }
  char tmpl[] = "/tmp/viva-fuzz-XXXXXX";
  g_dir = ::mkdtemp(tmpl);
  platform::HeadlessOptions opt;
  g_machine = std::make_unique<platform::HeadlessMachine>(opt, std::vector<platform::ScriptEvent>{});
  platform::SetBackend(g_machine.get());
  platform::SetCurrentDir(g_dir);
#ifndef VIVA_FUZZ_IN_TESTS
  // The folder goes when the fuzzer ends.
  std::atexit([] {
    // With an error code remove_all does not throw on a file it cannot delete; an exception
    // leaving an exit handler would terminate the process.
    std::error_code ec;
    fs::remove_all(g_dir, ec);
  });
#endif
}

void Teardown() {
  platform::SetBackend(nullptr);
  g_machine.reset();
  platform::SetCurrentDir(".");
  platform::ClearQuit();
  std::error_code ec;
  if (!g_dir.empty()) fs::remove_all(g_dir, ec);
  g_dir.clear();
}

void Check(bool ok, const char* what) {
  if (ok) return;
#ifdef VIVA_FUZZ_IN_TESTS
  throw std::runtime_error(what);
#else
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
#endif
}

const std::string& ScratchDir() { return g_dir; }

void WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream out(fs::path(g_dir) / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void CopyDataFile(const std::string& name) {
  const char* src = std::getenv("VIVA_FUZZ_DATA");
  fs::path from = fs::path(src ? src : VIVA_FUZZ_DATA_DIR) / name;
  std::error_code ec;
  fs::copy_file(from, fs::path(g_dir) / name, fs::copy_options::overwrite_existing, ec);
}

void ClearInput() {
  // A new machine: an empty keyboard buffer, the buttons up, and no idle time counted
  // from earlier inputs (the headless machine ends a run that sits waiting too long).
  auto fresh = std::make_unique<platform::HeadlessMachine>(platform::HeadlessOptions{},
                                                           std::vector<platform::ScriptEvent>{});
  // The order matters: the assignment to g_machine destroys the old machine, so the back end must
  // point to the new one by then.
  platform::SetBackend(fresh.get());
  g_machine = std::move(fresh);
  platform::ClearQuit();
}

}  // namespace viva::fuzz

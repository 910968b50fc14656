// SPDX-License-Identifier: GPL-3.0-or-later
// A small file that several runs of the game share and none may lose (RECORDS): read
// without blocking, replaced under a lock with a file that reached the disk first.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace viva::platform {

// Why a file operation failed, in the terms of the runtime error report; code 0: it did not.
struct FileProblem {
  int code = 0;
  std::string operation;  // "open", "read", "create", "write", "close"
  std::string reason;     // what went wrong, with the host's own words in brackets
  explicit operator bool() const { return code != 0; }
};

// The host path of the file `name` in the host folder `dir`: an existing entry matched
// whatever its case, followed through symbolic links to the file that holds the data;
// else dir/name. Fails only on a loop of links.
FileProblem LocateTableFile(const std::string& dir, std::string_view name, std::string& path);

// Reads the file whole, up to `limit` bytes. A missing file is no problem: `exists` is
// false and `data` empty. A file that exists and cannot be read (no permission, a read
// error, not a plain file) is one.
FileProblem ReadTableFile(const std::string& dir, std::string_view name, size_t limit,
                          std::vector<uint8_t>& data, bool& exists);

// What would stop ReplaceTableFile, looked at without writing anything: the folder cannot
// be made or written, the file is read-only, not a plain file, or has other hard links.
FileProblem CheckTableFile(const std::string& dir, std::string_view name);

// Under an exclusive lock on the file's folder: reads the file as it is now, lets `update`
// make the new contents from it, writes them to a temporary file beside it, brings that to
// the disk and renames it over the file. Leftover temporary files of killed runs go
// first. A failure at any point leaves the file as it was; so does a lock that another
// program holds for more than a few seconds, or until a close or a signal.
using TableUpdate = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& now)>;
FileProblem ReplaceTableFile(const std::string& dir, std::string_view name, size_t limit,
                             const TableUpdate& update);


// Tests: one step of the next ReplaceTableFile fails with the given errno.
enum class ReplaceStep { None, Lock, Create, Write, Flush, Close, Rename };
void SetReplaceFaultForTests(ReplaceStep step, int error);
// Test runs of viva-headless: called with the lock held, after reading, before writing.
void SetReplacePauseForTests(void (*pause)());
// Tests: how long a save waits for a lock another program holds (default 5 s).
void SetLockWaitForTests(unsigned ms);

}  // namespace viva::platform

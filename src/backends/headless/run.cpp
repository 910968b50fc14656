// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of viva-headless and a whole run.
#include <charconv>
#include <cstdio>
#include <iostream>

#include "machine/files.h"
#include "backends/headless/headless.h"
#include "machine/video.h"

namespace viva::platform {

// Turns the command line of viva-headless into a HeadlessCommandLine and carries out a run from
// it. Parsing opens no file; RunHeadless then reads the script, opens the trace, installs a
// HeadlessMachine as the backend, runs the program and writes the outputs. Backend, trace sink,
// quit state and video memory lie outside the machine, so they are set up before the program
// starts, and the first three are reset once it has ended.
const char* const kHeadlessUsage =
    "viva-headless [--data DIR] [--script FILE] [--clock HH:MM:SS.hh] [--no-mouse]\n"
    "              [--frames DIR] [--trace FILE] [--wav FILE] [--state FILE]\n"
    "              [--max-ms N] [-- game arguments...]\n"
    "Runs the game on a virtual clock with scripted input. Script lines:\n"
    "  key NAME | type TEXT | byte N... | move X Y | down B | up B | click X Y [B]\n"
    "  wait MS | snap NAME | snapall NAME | state NAME | close      (# comments)\n"
    "The run ends when the game exits, or when the script is used up and the game has\n"
    "waited for input for 1 s of virtual time (exit 0). --max-ms bounds the virtual\n"
    "time (default 86400000, a day; exit 3). A script is at most 16 MiB, a line at\n"
    "most 4096 bytes, the whole 2097152 events (exit 2). When a trace, snapshot, state\n"
    "or WAV could not be written the exit code is 4 (unless the run already ended\n"
    "with another).\n";

namespace {

// Seconds and hundredths may be left out and stay 0: "7:05" fills two fields and gives
// 07:05:00.00. Each field is a plain integer, so ".5" means 5 hundredths, not 50. The options
// change only once every field is in range.
bool ParseClock(const std::string& s, HeadlessOptions& o) {
  int h = 0, m = 0, sec = 0, hs = 0;
  char tail = 0;
  int n = std::sscanf(s.c_str(), "%d:%d:%d.%d%c", &h, &m, &sec, &hs, &tail);
  // tail catches a character after the hundredths: "12:00:00.00x" fills five fields and is
  // refused, as is "12", which fills one.
  if (n < 2 || n > 4) return false;
  if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59 || hs < 0 || hs > 99)
    return false;
  o.hour = static_cast<uint8_t>(h);
  o.minute = static_cast<uint8_t>(m);
  o.second = static_cast<uint8_t>(sec);
  o.hundredths = static_cast<uint8_t>(hs);
  return true;
}

}  // namespace

// An option given twice keeps its last value. On failure out may already hold the options before
// the bad one.
bool ParseHeadlessArgs(int argc, char** argv, HeadlessCommandLine& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--") {
      for (++i; i < argc; ++i) out.gameArgs.emplace_back(argv[i]);
      break;
    }
    // Takes the next word whatever it looks like: "--wav --state" names a WAV file "--state".
    // Moving i on keeps the loop from reading the value as an option.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      into = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--data") {
      if (!value(out.dataDir)) return false;
      out.dataGiven = true;
    } else if (a == "--script") {
      if (!value(out.scriptPath)) return false;
    } else if (a == "--trace") {
      if (!value(out.tracePath)) return false;
    } else if (a == "--frames") {
      if (!value(out.options.framesDir)) return false;
    } else if (a == "--wav") {
      if (!value(out.options.wavPath)) return false;
    } else if (a == "--state") {
      if (!value(out.options.statePath)) return false;
    } else if (a == "--no-mouse") {
      out.options.mouse = false;
    } else if (a == "--clock") {
      if (!value(v)) return false;
      if (!ParseClock(v, out.options)) {
        error = "--clock wants HH:MM:SS.hh, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--max-ms") {
      if (!value(v)) return false;
      int64_t n = -1;
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
      // from_chars stops at the first character that is no digit, so end is checked too: "10s"
      // reads 10 and is refused. A negative bound is refused because the machine takes it as no
      // bound at all.
      if (ec != std::errc() || end != v.data() + v.size() || n < 0 || n > kLongestMaxMs) {
        error = "--max-ms wants a number of milliseconds up to " +
                std::to_string(kLongestMaxMs) + ", not \"" + v + "\"";
        return false;
      }
      out.options.maxMs = n;
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + a;
      return false;
    } else {
      out.gameArgs.push_back(a);
    }
  }
  return true;
}

// The script and the trace are opened before SetCurrentDir, so dataDir has no bearing on their
// relative paths.
int RunHeadless(HeadlessCommandLine cmd,
                const std::function<int(const std::vector<std::string>&)>& program,
                const std::function<std::string(int exitCode)>& stateJson) {
  std::vector<ScriptEvent> script;
  if (!cmd.scriptPath.empty()) {
    std::string text, error;
    if (!ReadScriptFile(cmd.scriptPath, text, error)) {
      std::cerr << "viva-headless: " << error << "\n";
      return 2;
    }
    if (!ParseScript(text, script, error)) {
      std::cerr << "viva-headless: " << cmd.scriptPath << ": " << error << "\n";
      return 2;
    }
  }
  std::FILE* trace = nullptr;
  if (!cmd.tracePath.empty()) {
    std::string why;
    trace = CreatePlainFile(cmd.tracePath, why);
    if (!trace) {
      std::cerr << "viva-headless: cannot write the trace " << cmd.tracePath << ": " << why << "\n";
      return 2;
    }
  }

  SetCurrentDir(cmd.dataDir);
  cmd.options.stateJson = stateJson;
  Video().Clear();
  Video().graphics = false;
  ClearQuit();
  HeadlessMachine machine(cmd.options, std::move(script));
  SetBackend(&machine);
  SetTraceSink(trace);

  int code;
  try {
    code = program(cmd.gameArgs);
  } catch (const ProgramExit& e) {
    // The machine throws this too, from inside an input or delay call: 0 when the script is used
    // up and the program idles, 3 at the time bound.
    code = e.code;
  } catch (const QuitRequested&) {
    code = 0;  // the program did not take the close; nothing more to do than end
  }
  // Must come before OutputFailed is asked, as writing the WAV or the final state can itself fail.
  machine.Finish(code);
  bool failed = machine.OutputFailed();

  // Detached before the file is closed, so that no later trace line goes to a closed file.
  SetTraceSink(nullptr);
  if (trace) {
    // A full disk may show only when buffered text is flushed, so the flush, the error flag and
    // the close all count.
    bool ok = std::fflush(trace) == 0 && !std::ferror(trace);
    if (std::fclose(trace) != 0 || !ok) {
      std::cerr << "viva-headless: cannot write the trace " << cmd.tracePath << "\n";
      failed = true;
    }
  }
  // The machine is a local of this function; its pointer must not outlive it.
  SetBackend(nullptr);
  ClearQuit();
  // A failed output replaces only a 0: a run stopped at the time bound still returns 3.
  return failed && code == 0 ? kOutputFailedExit : code;
}

}  // namespace viva::platform

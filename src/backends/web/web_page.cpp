// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/web/web_page.h"

#include <emscripten.h>

#include <cstdlib>

namespace viva::platform::web {

namespace {

// The page's own script (index.html) provides vivaPage; without it (a bare test page)
// the calls fall back to the console.
// The screen is a 640 x 350 canvas of its own; the page scales it onto the one shown, at
// the display's next frame: however often the program draws, the page draws once a frame.
EM_JS(void, JsPutFrame, (const uint32_t* rgba, int x, int y, int w, int h), {
  if (!Module.vivaScreen) {
    var c = document.createElement("canvas");
    c.width = 640;
    c.height = 350;
    Module.vivaScreen = c;
    Module.vivaContext = c.getContext("2d", {alpha : false});
  }
  // A view of the program's memory, no copy (a new one each time: memory may have grown).
  var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 350 * 4), 640, 350);
  Module.vivaContext.putImageData(image, 0, 0, x, y, w, h);
  var f = Module.vivaFrame || (Module.vivaFrame = {due : true, owed : false, shown : 0});
  f.due = false;
  f.owed = false;
  requestAnimationFrame(function() {
    f.due = true;
    f.shown++;
    if (Module.vivaPage) {
      Module.vivaPage.show(Module.vivaScreen, {x : x, y : y, w : w, h : h});
    } else if (Module.canvas) {
      Module.canvas.getContext("2d").drawImage(Module.vivaScreen, 0, 0);
    }
    // A frame drawn meanwhile: shown at the next one.
    if (f.owed) _viva_present();
  });
});

// True when the page can take a frame now; else the page asks for it at its next one.
EM_JS(int, JsFrameDue, (), {
  var f = Module.vivaFrame;
  if (!f || f.due) return 1;
  f.owed = true;
  return 0;
});

EM_JS(void, JsMessage, (const char* kind, const char* text), {
  var k = UTF8ToString(kind), t = UTF8ToString(text);
  if (Module.vivaPage) Module.vivaPage.message(k, t);
  else console.log(k + ': ' + t);
});

EM_JS(void, JsNote, (const char* id, const char* detail), {
  var i = UTF8ToString(id), d = UTF8ToString(detail);
  if (Module.vivaPage && Module.vivaPage.note) Module.vivaPage.note(i, d);
  else console.log(i + ': ' + d);
});

// Whether the game reads a typed text (the name entry), for a page that must show a
// keyboard of its own.
EM_JS(void, JsTextEntry, (int open), {
  if (Module.vivaPage && Module.vivaPage.textEntry) Module.vivaPage.textEntry(!!open);
});

// The pictures are fetched beside the game (index.html); true once they are in /data.
EM_JS(int, JsLateReady, (), { return !Module.vivaLate || Module.vivaLate.ready ? 1 : 0; });

// The page starts the game with the player's gesture (sound may start then).
EM_JS(int, JsStarted, (),
      { return !Module.vivaPage || !Module.vivaPage.waitStart || Module.vivaStarted ? 1 : 0; });

EM_JS(void, JsState, (const char* state), {
  var s = UTF8ToString(state);
  if (Module.vivaPage) Module.vivaPage.state(s);
});

// The storage is the page's (web/storage.js); these wait on its operations.
EM_JS(int, JsStorageBusy, (), { return Module.vivaStorage.state.busy; });

EM_JS(void, JsStorageOpen, (const char* path), { Module.vivaStorage.open(UTF8ToString(path)); });
EM_JS(int, JsStorageOn, (), { return Module.vivaStorage.state.db ? 1 : 0; });
EM_JS(void, JsStorageLock, (const char* path), { Module.vivaStorage.lock(UTF8ToString(path)); });
EM_JS(void, JsStorageUnlock, (), { Module.vivaStorage.unlock(); });
EM_JS(void, JsStorageStore, (const char* path), { Module.vivaStorage.store(UTF8ToString(path)); });

// Which text: 0 the reason storage is off, 1 the last operation's failure (to be freed).
EM_JS(char*, JsStorageText, (int which), {
  var st = Module.vivaStorage.state;
  var s = which ? st.error : st.problem;
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

// Records of 13 bytes as RECORDS has them (length, ten name bytes, moves).
EM_JS(int, JsBridge, (const uint8_t* records, int count, int aside), {
  var list = [];
  for (var i = 0; i < count; ++i) {
    var r = records + 13 * i;
    var len = Math.min(HEAPU8[r], 10);
    list.push({
      name : Array.from(HEAPU8.subarray(r + 1, r + 1 + len)),
      moves : HEAPU8[r + 11] | (HEAPU8[r + 12] << 8)
    });
  }
  return Module.vivaStorage.bridge(list, !!aside) ? 1 : 0;
});

EM_JS(void, JsClaim, (), {
  var st = Module.vivaStorage.state;
  st.busy = 1;
  Module.vivaClaimed = [];
  Module.vivaStorage.claim(function(list) {
    Module.vivaClaimed = list;
    st.busy = 0;
  });
});

EM_JS(int, JsClaimedCount, (), { return Module.vivaClaimed ? Module.vivaClaimed.length : 0; });

EM_JS(void, JsClaimed, (int i, uint8_t* record), {
  var r = Module.vivaClaimed[i];
  HEAPU8.fill(32, record, record + 13);
  HEAPU8[record] = r.name.length;
  HEAPU8.set(r.name, record + 1);
  HEAPU8[record + 11] = r.moves & 255;
  HEAPU8[record + 12] = r.moves >> 8;
});

std::string StorageText(int which) {
  char* p = JsStorageText(which);
  std::string s = p;
  free(p);
  return s;
}

void WaitForStorage() {
  while (JsStorageBusy()) emscripten_sleep(2);
}

EM_JS(void, JsIdle, (int idle), {
  var s = Module.vivaIdle || (Module.vivaIdle = {waiting: false, count: 0, keys: 0});
  s.waiting = !!idle;
  if (idle) s.count++;
});

EM_JS(void, JsNoteKey, (), {
  var s = Module.vivaIdle || (Module.vivaIdle = {waiting: false, count: 0, keys: 0});
  s.keys++;
});

// The wake-up resolves the promise; the program goes on once the event's handler is done.
EM_ASYNC_JS(void, JsWaitForEvent, (unsigned ms), {
  await new Promise(function(resolve) {
    var timer;
    var wake = function() {
      clearTimeout(timer);
      Module.vivaWake = null;
      resolve();
    };
    timer = setTimeout(wake, ms);
    Module.vivaWake = wake;
  });
});

EM_JS(void, JsWakeUp, (), {
  if (Module.vivaWake) Module.vivaWake();
});

EM_JS(void, JsToggleFullscreen, (), {
  var el = document.getElementById('stage') || Module.canvas;
  if (!el) return;
  if (document.fullscreenElement) document.exitFullscreen();
  else if (el.requestFullscreen) el.requestFullscreen().catch(function() {});
});

EM_JS(void, JsCanvasBox, (double* out), {
  var r = Module.canvas ? Module.canvas.getBoundingClientRect() : {left: 0, top: 0, width: 640, height: 350};
  HEAPF64[out >> 3] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
  HEAPF64[(out >> 3) + 2] = r.width;
  HEAPF64[(out >> 3) + 3] = r.height;
});

}  // namespace

void PutFrame(const uint32_t* rgba, int x, int y, int w, int h) { JsPutFrame(rgba, x, y, w, h); }

bool FrameDue() { return JsFrameDue() != 0; }

void ShowPageError(const std::string& text) { JsMessage("error", text.c_str()); }

void ShowPageNotice(const std::string& text) { JsMessage("notice", text.c_str()); }

void ShowPageNote(const char* id, const std::string& detail) { JsNote(id, detail.c_str()); }

void SetPageState(const char* state) { JsState(state); }

bool LateDataReady() { return JsLateReady() != 0; }

void SetTextEntry(bool open) { JsTextEntry(open ? 1 : 0); }

void WaitForStart() {
  while (!JsStarted()) emscripten_sleep(20);
}

bool OpenStorage(const std::string& path, std::string& problem) {
  JsStorageOpen(path.c_str());
  WaitForStorage();
  if (JsStorageOn()) return true;
  problem = StorageText(0);
  return false;
}

bool StorageOn() { return JsStorageOn() != 0; }

void LockStoredTable(const std::string& path) {
  JsStorageLock(path.c_str());
  WaitForStorage();
}

void UnlockStoredTable() { JsStorageUnlock(); }

bool StoreTable(const std::string& path, std::string& problem) {
  if (!JsStorageOn()) return true;
  JsStorageStore(path.c_str());
  WaitForStorage();
  problem = StorageText(1);
  return problem.empty();
}

bool BridgeResults(const std::vector<uint8_t>& records, bool aside) {
  return JsBridge(records.data(), static_cast<int>(records.size() / 13), aside ? 1 : 0) != 0;
}

std::vector<uint8_t> ClaimResults() {
  JsClaim();
  WaitForStorage();
  std::vector<uint8_t> out(static_cast<size_t>(JsClaimedCount()) * 13);
  for (size_t i = 0; i * 13 < out.size(); ++i) JsClaimed(static_cast<int>(i), out.data() + i * 13);
  return out;
}

void SetPageIdle(bool idle) { JsIdle(idle ? 1 : 0); }

void NoteKey() { JsNoteKey(); }

void WaitForEvent(unsigned ms) { JsWaitForEvent(ms); }

void WakeUp() { JsWakeUp(); }

void ToggleFullscreen() { JsToggleFullscreen(); }

void CanvasBox(double& x, double& y, double& w, double& h) {
  double box[4];
  JsCanvasBox(box);
  x = box[0];
  y = box[1];
  w = box[2];
  h = box[3];
}

}  // namespace viva::platform::web

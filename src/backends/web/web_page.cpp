// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/web/web_page.h"

#include <emscripten.h>

#include <cstdlib>

namespace viva::platform::web {

namespace {

// The page's own script (index.html) provides vivaPage; without it (a bare test page)
// the calls fall back to the console.
// The screen is a 640 x 350 canvas of its own; the page scales it onto the one shown.
EM_JS(void, JsPutFrame, (const uint32_t* rgba), {
  if (!Module.vivaScreen) {
    var c = document.createElement("canvas");
    c.width = 640;
    c.height = 350;
    Module.vivaScreen = c;
    Module.vivaContext = c.getContext("2d", {alpha: false});
    Module.vivaImage = Module.vivaContext.createImageData(640, 350);
  }
  Module.vivaImage.data.set(HEAPU8.subarray(rgba, rgba + 640 * 350 * 4));
  Module.vivaContext.putImageData(Module.vivaImage, 0, 0);
  if (Module.vivaPage) {
    Module.vivaPage.show(Module.vivaScreen);
  } else if (Module.canvas) {
    Module.canvas.getContext("2d").drawImage(Module.vivaScreen, 0, 0);
  }
});

EM_JS(void, JsMessage, (const char* kind, const char* text), {
  var k = UTF8ToString(kind), t = UTF8ToString(text);
  if (Module.vivaPage) Module.vivaPage.message(k, t);
  else console.log(k + ': ' + t);
});

EM_JS(void, JsState, (const char* state), {
  var s = UTF8ToString(state);
  if (Module.vivaPage) Module.vivaPage.state(s);
});

// A page that is going away keeps its last table in localStorage (written at once, unlike
// IndexedDB); the next page puts it into the storage unless a later save superseded it.
EM_JS(void, JsPendingSetup, (), {
  Module.vivaPendingPrefix = "viva-pending:";
  Module.vivaApplyPending = function(dir) {
    var ls;
    try {
      ls = window.localStorage;
    } catch (e) {
      return;
    }
    if (!ls) return;
    var applied = false;
    for (var i = ls.length - 1; i >= 0; --i) {
      var key = ls.key(i);
      if (!key || key.indexOf(Module.vivaPendingPrefix) != 0) continue;
      var path = key.substring(Module.vivaPendingPrefix.length);
      if (path.indexOf(dir + "/") != 0) continue;
      try {
        var p = JSON.parse(ls.getItem(key));
        var at = FS.analyzePath(path);
        if (at.exists && FS.isDir(at.object.mode)) continue;  // not ours to replace
        if (!at.exists || at.object.timestamp < p.time) {
          FS.writeFile(path, Uint8Array.from(p.bytes));
          applied = true;
        }
        ls.removeItem(key);
      } catch (e) {
        ls.removeItem(key);
      }
    }
    if (applied) FS.syncfs(false, function() {});
  };
  Module.vivaClearPending = function() {
    try {
      var ls = window.localStorage;
      for (var i = ls.length - 1; i >= 0; --i) {
        var key = ls.key(i);
        if (key && key.indexOf(Module.vivaPendingPrefix) == 0) ls.removeItem(key);
      }
    } catch (e) {
    }
  };
});

// 1: being read, 2: ready, 3: none (the reason in vivaStore.problem).
EM_JS(void, JsOpenStorage, (const char* dir), {
  var path = UTF8ToString(dir);
  var store = Module.vivaStore = {state: 1, problem: "", busy: false, again: false};
  try {
    FS.mkdir(path);
  } catch (e) {
  }
  var hasDb = false;
  try {
    hasDb = typeof indexedDB !== 'undefined' && indexedDB !== null;
  } catch (e) {
  }
  if (!hasDb) {
    store.state = 3;
    store.problem = 'this browser keeps no storage for the page';
    return;
  }
  try {
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    store.state = 3;
    store.problem = String(e);
    return;
  }
  var done = false;
  var timer = setTimeout(function() {
    if (done) return;
    done = true;
    store.state = 3;
    store.problem = 'the storage did not answer';
  }, 5000);
  FS.syncfs(true, function(err) {
    if (done) return;
    done = true;
    clearTimeout(timer);
    if (err) {
      store.state = 3;
      store.problem = String(err && err.message ? err.message : err);
      // What the storage holds stays as it is: the table lives in the page only.
      try {
        FS.unmount(path);
      } catch (e) {
      }
    } else {
      store.state = 2;
      Module.vivaApplyPending(path);
    }
  });
});

EM_JS(int, JsStorageState, (), { return Module.vivaStore ? Module.vivaStore.state : 3; });
EM_JS(int, JsStorageBusy, (), { return Module.vivaStore && Module.vivaStore.busy ? 1 : 0; });

EM_JS(char*, JsStorageProblem, (), {
  var s = Module.vivaStore ? Module.vivaStore.problem : "";
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});

EM_JS(void, JsSaveStorage, (), {
  var store = Module.vivaStore;
  if (!store || store.state != 2) return;
  Module.vivaClearPending();
  if (store.busy) {
    store.again = true;
    return;
  }
  store.busy = true;
  var run = function() {
    store.again = false;
    FS.syncfs(false, function(err) {
      if (err) {
        // Keep playing; the table stays in the page until the next save.
        console.warn("The best-ten table was not stored: " + err);
      }
      if (store.again) run();
      else store.busy = false;
    });
  };
  run();
});

// An empty string when done, else the reason (to be freed).
EM_JS(char*, JsKeepFileNow, (const char* fromName, const char* toName), {
  var problem = "";
  try {
    var to = UTF8ToString(toName);
    var data = FS.readFile(UTF8ToString(fromName));
    FS.writeFile(to, data);
    var store = Module.vivaStore;
    if (store && store.state == 2) {
      try {
        window.localStorage.setItem(Module.vivaPendingPrefix + to,
                                    JSON.stringify({time: Date.now(), bytes: Array.from(data)}));
      } catch (e) {
      }
      for (var mount in IDBFS.dbs) {
        if (to.indexOf(mount + "/") != 0) continue;
        var st = FS.stat(to);
        var entry = {timestamp: st.mtime, mode: st.mode, contents: FS.readFile(to)};
        var tx = IDBFS.dbs[mount].transaction([IDBFS.DB_STORE_NAME], "readwrite");
        tx.objectStore(IDBFS.DB_STORE_NAME).put(entry, to);
        // Sent now: a page that is going away runs no more tasks.
        if (tx.commit) tx.commit();
      }
    }
  } catch (e) {
    problem = e && e.errno ? "error " + e.errno : String(e);
  }
  var n = lengthBytesUTF8(problem) + 1;
  var p = _malloc(n);
  stringToUTF8(problem, p, n);
  return p;
});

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

void PutFrame(const uint32_t* rgba) { JsPutFrame(rgba); }

void ShowPageError(const std::string& text) { JsMessage("error", text.c_str()); }

void ShowPageNotice(const std::string& text) { JsMessage("notice", text.c_str()); }

void SetPageState(const char* state) { JsState(state); }

bool OpenStorage(const std::string& dir, std::string& problem) {
  JsPendingSetup();
  JsOpenStorage(dir.c_str());
  while (JsStorageState() == 1) emscripten_sleep(5);
  if (JsStorageState() == 2) return true;
  char* p = JsStorageProblem();
  problem = p;
  free(p);
  return false;
}

void SaveStorage() { JsSaveStorage(); }

void FinishStorage(int maxMs) {
  for (int waited = 0; JsStorageBusy() && waited < maxMs; waited += 5) emscripten_sleep(5);
}

bool KeepFileNow(const std::string& from, const std::string& to, std::string& problem) {
  char* p = JsKeepFileNow(from.c_str(), to.c_str());
  problem = p;
  free(p);
  return problem.empty();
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

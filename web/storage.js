// SPDX-License-Identifier: GPL-3.0-or-later
// The page's lasting storage: the best-ten table in IndexedDB, one database per copy of
// the page (its folder on the host), and in localStorage the results that a page going
// away could not wait to store. Whatever comes back from either is checked as strictly
// as a RECORDS file: it may be damaged, from an older page, or planted.
Module.vivaStorage = (function() {
  'use strict';
  var kStore = 'table', kKey = 'RECORDS';
  // A RECORDS file is ten 13-byte records; more is kept as read, never beyond this.
  var kMaxBytes = 4096;
  var kBridge = 'viva-results:';
  var kMaxMoves = 32767;

  // The copy's own folder: two copies of the game on one host keep two tables.
  var folder = (location.pathname || '/').replace(/[^/]*$/, '');
  var dbName = 'viva:' + folder;
  var tabId = Date.now().toString(36) + '-' + Math.random().toString(36).slice(2, 10);
  var locks = null;
  try {
    locks =
        navigator.locks && typeof navigator.locks.request === 'function' ? navigator.locks : null;
  } catch (e) {
  }
  // This tab's lock lasts as long as the tab: another tab leaves its results alone.
  if (locks)
    locks.request('viva-tab:' + tabId, function() {
      return new Promise(function() {});
    });

  var state = {
    db: null,       // open database, or null: nothing is kept
    problem: '',    // why not
    busy: 0,        // 1 while an operation runs (the program polls it)
    error: '',      // the last operation's failure
    release: null,  // ends the table's lock
  };

  function why(e) {
    if (!e) return 'unknown error';
    return String(e.message || e.name || e);
  }

  // Bytes as stored, or null when the value is not a table.
  function tableBytes(v) {
    if (!v || typeof v !== 'object') return null;
    var b = v.bytes;
    if (b instanceof ArrayBuffer) b = new Uint8Array(b);
    if (!(b instanceof Uint8Array) || b.length > kMaxBytes) return null;
    return b;
  }

  // The table as an older page kept it (one database per host), to be carried over.
  function oldTable(done) {
    var best = null, bestTime = -Infinity;
    var consider = function(bytes, time) {
      if (!bytes || bytes.length > kMaxBytes) return;
      if (typeof time !== 'number' || !isFinite(time)) time = 0;
      if (best === null || time > bestTime) {
        best = bytes;
        bestTime = time;
      }
    };
    try {
      var p = JSON.parse(localStorage.getItem('viva-pending:/records/RECORDS'));
      if (p && Array.isArray(p.bytes) && p.bytes.every(function(x) {
            return Number.isInteger(x) && x >= 0 && x < 256;
          })) {
        consider(Uint8Array.from(p.bytes), p.time);
      }
    } catch (e) {
    }
    var req;
    try {
      req = indexedDB.open('/records');
    } catch (e) {
      return done(best);
    }
    req.onupgradeneeded = function() {
      // There was none: leave no empty database behind.
      req.transaction.abort();
    };
    req.onerror = function(e) {
      if (e && e.preventDefault) e.preventDefault();
      done(best);
    };
    req.onsuccess = function() {
      var db = req.result;
      try {
        var get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/records/RECORDS');
        get.onsuccess = function() {
          var v = get.result;
          var c = v && v.contents;
          if (c && ArrayBuffer.isView(c) && (v.mode & 0xF000) === 0x8000) {
            var t = v.timestamp instanceof Date ? v.timestamp.getTime() : NaN;
            consider(new Uint8Array(c.buffer, c.byteOffset, c.byteLength).slice(), t);
          }
          db.close();
          done(best);
        };
        get.onerror = function() {
          db.close();
          done(best);
        };
      } catch (e) {
        db.close();
        done(best);
      }
    };
  }

  function put(bytes, done) {
    try {
      var tx = state.db.transaction(kStore, 'readwrite');
      tx.objectStore(kStore).put({bytes: bytes, time: Date.now()}, kKey);
      tx.oncomplete = function() {
        done('');
      };
      tx.onabort = tx.onerror = function() {
        done(why(tx.error) || 'the write was refused');
      };
    } catch (e) {
      done(why(e));
    }
  }

  // What the storage holds: bytes, null (none yet) or false (unreadable; left alone).
  function get(done) {
    try {
      var req = state.db.transaction(kStore).objectStore(kStore).get(kKey);
      req.onsuccess = function() {
        if (req.result === undefined) return done(null);
        var b = tableBytes(req.result);
        done(b ? b : false);
      };
      req.onerror = function() {
        done(false);
      };
    } catch (e) {
      done(false);
    }
  }

  // The stored table into the page's file, or the file away when none is stored.
  function toFile(path, bytes) {
    if (bytes) {
      FS.writeFile(path, bytes);
    } else {
      try {
        FS.unlink(path);
      } catch (e) {
      }
    }
  }

  function finish(error) {
    state.error = error || '';
    state.busy = 0;
  }

  return {
    folder: folder,
    tab: tabId,
    state: state,

    // Opens the copy's database and puts its table at path (a file of the page's own).
    open: function(path) {
      state.busy = 1;
      var settled = false;
      var timer = setTimeout(function() {
        end(null, 'the storage did not answer');
      }, 5000);
      var end = function(db, problem) {
        if (settled) {
          if (db) db.close();
          return;
        }
        settled = true;
        clearTimeout(timer);
        state.db = db;
        state.problem = problem || '';
        finish('');
      };
      var req;
      try {
        if (typeof indexedDB === 'undefined' || !indexedDB)
          throw new Error('this browser keeps no storage for the page');
        req = indexedDB.open(dbName, 1);
      } catch (e) {
        return end(null, why(e));
      }
      req.onupgradeneeded = function() {
        req.result.createObjectStore(kStore);
      };
      req.onerror = function(e) {
        if (e && e.preventDefault) e.preventDefault();
        end(null, why(req.error));
      };
      req.onblocked = function() {
        end(null, 'the storage is held by another page');
      };
      req.onsuccess = function() {
        var db = req.result;
        db.onversionchange = function() {
          db.close();
        };
        state.db = db;
        get(function(b) {
          if (b === false) {
            // Never overwritten: a later page may read it again.
            state.db = null;
            db.close();
            return end(null, 'what it holds cannot be read');
          }
          if (b) {
            toFile(path, b);
            return end(db, '');
          }
          oldTable(function(old) {
            if (!old) return end(db, '');
            put(old, function(error) {
              if (!error) toFile(path, old);
              end(db, '');
            });
          });
        });
      };
    },

    // The table as stored now into the page's file, under the table's lock (held until
    // unlock): a save merges with what another tab may have stored meanwhile.
    lock: function(path) {
      if (!state.db) return;
      state.busy = 1;
      var read = function() {
        get(function(b) {
          if (b !== false) toFile(path, b);
          finish('');
        });
      };
      if (!locks) return read();
      locks
          .request(
              'viva-table:' + folder,
              function() {
                return new Promise(function(resolve) {
                  state.release = resolve;
                  read();
                });
              })
          .catch(function(e) {
            finish(why(e));
          });
    },

    unlock: function() {
      if (state.release) state.release();
      state.release = null;
    },

    // The page's file into the storage; state.error says why not.
    store: function(path) {
      if (!state.db) return;
      state.busy = 1;
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        return finish(why(e));
      }
      put(bytes, finish);
    },

    // Results kept for later: [{name: [bytes], moves}]; an empty list clears this tab's.
    // Set aside, they are for any other page to take at once (this one has given up).
    // False when localStorage takes nothing.
    bridge: function(results, aside) {
      var key = kBridge + folder + ':' + tabId + (aside ? '-aside' : '');
      try {
        if (!results.length) localStorage.removeItem(key);
        else localStorage.setItem(key, JSON.stringify({time: Date.now(), results: results}));
        return true;
      } catch (e) {
        return false;
      }
    },

    // The results other tabs of this copy left and can no longer store themselves (their
    // tab is gone); each entry is taken once. Calls done(list).
    claim: function(done) {
      var prefix = kBridge + folder + ':';
      var take = function(alive) {
        var out = [];
        var keys = [];
        try {
          for (var i = 0; i < localStorage.length; ++i) keys.push(localStorage.key(i));
        } catch (e) {
          return done(out);
        }
        keys.forEach(function(key) {
          if (!key || key.indexOf(prefix) !== 0) return;
          var tab = key.substring(prefix.length);
          if (tab === tabId || alive.indexOf('viva-tab:' + tab) >= 0) return;
          var text;
          try {
            text = localStorage.getItem(key);
            localStorage.removeItem(key);
          } catch (e) {
            return;
          }
          var list = [];
          try {
            var v = JSON.parse(text);
            list = v && Array.isArray(v.results) ? v.results.slice(0, 10) : [];
          } catch (e) {
          }
          list.forEach(function(r) {
            if (!r || typeof r !== 'object' || !Array.isArray(r.name) || r.name.length > 10) return;
            if (!r.name.every(function(x) {
                  return Number.isInteger(x) && x >= 0 && x < 256;
                }))
              return;
            if (!Number.isInteger(r.moves) || r.moves < 1 || r.moves > kMaxMoves) return;
            out.push({name: r.name.slice(), moves: r.moves});
          });
        });
        done(out);
      };
      if (!locks || !locks.query) return take([]);
      locks.query().then(
          function(s) {
            take((s.held || []).map(function(l) {
              return l.name;
            }));
          },
          function() {
            take([]);
          });
    },
  };
})();

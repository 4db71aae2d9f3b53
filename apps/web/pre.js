// Runs inside the game's script, before the game starts: the player's
// storage and the page's hook for tests and benchmarks.

// The writable directory /data lives in IndexedDB (see web_storage.h). The
// game starts once the stored files are back in /data, so the first loading
// step reads the saved profile.
Module.pocketStorage = {
  ready: false,   // the stored files were read (or could not be)
  available: true,  // IndexedDB opened; false: the progress lasts as long as the tab
  busy: false,    // a copy into IndexedDB is running
  again: false,   // a file changed during that copy: one more copy follows
  copies: 0,      // copies that completed
  failures: 0,
  lastError: '',

  persist: function () {
    var storage = Module.pocketStorage;
    if (!storage.available) return;
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    FS.syncfs(false, function (error) {
      storage.busy = false;
      if (error) {
        storage.failures++;
        storage.lastError = String(error);
        console.warn('storage: progress not kept in this browser: ' + error);
      } else {
        storage.copies++;
      }
      if (storage.again) {
        storage.again = false;
        storage.persist();
      }
    });
  },

  // True when everything written so far is in IndexedDB.
  idle: function () {
    var storage = Module.pocketStorage;
    return storage.ready && storage.available && !storage.busy && !storage.again;
  },
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('pocket-storage');
  FS.syncfs(true, function (error) {
    // Without IndexedDB (some private windows) the game still runs; its
    // progress lasts until the tab closes.
    if (error) {
      Module.pocketStorage.available = false;
      Module.pocketStorage.lastError = String(error);
      console.warn('storage: no IndexedDB here, progress lasts until the tab closes: ' + error);
    }
    Module.pocketStorage.ready = true;
    removeRunDependency('pocket-storage');
  });
});

// The page's hook: read-only views of the running game for the browser
// test and the benchmark (window.pocket, see index.html).
Module.pocketHook = {
  // The scene dump, as the desktop launcher's --dump writes it.
  dump: function () {
    return UTF8ToString(Module._pocket_web_scene_dump());
  },
  // Frames, the first menu frame and the frame times, as an object.
  stats: function () {
    return JSON.parse(UTF8ToString(Module._pocket_web_stats_json()));
  },
  // Asks the game's bridge to show a link, as its buttons do.
  showUrl: function (url) {
    var size = lengthBytesUTF8(url) + 1;
    var text = _malloc(size);
    stringToUTF8(url, text, size);
    Module._pocket_web_show_url(text);
    _free(text);
  },
  // A GET through the game's HTTP client (the browser's fetch): resolves
  // with its answer ({succeeded, status, error, date, bodyBytes, ...}).
  // options: timeoutSeconds, maxBodyBytes; cancelAfterMs cancels it then
  // and resolves with null if no answer came first.
  httpGet: function (url, options) {
    options = options || {};
    var size = lengthBytesUTF8(url) + 1;
    var text = _malloc(size);
    stringToUTF8(url, text, size);
    var id = Module._pocket_web_http_get(text, options.timeoutSeconds || 0, options.maxBodyBytes || 0);
    _free(text);
    var started = performance.now();
    return new Promise(function (resolve) {
      (function poll() {
        var answer = UTF8ToString(Module._pocket_web_http_result(id));
        if (answer) return resolve(JSON.parse(answer));
        if (options.cancelAfterMs !== undefined && performance.now() - started >= options.cancelAfterMs) {
          Module._pocket_web_http_cancel(id);
          // A cancelled request never answers: give it time to prove that.
          return setTimeout(function () {
            var late = UTF8ToString(Module._pocket_web_http_result(id));
            resolve(late ? JSON.parse(late) : null);
          }, 500);
        }
        setTimeout(poll, 20);
      })();
    });
  },
  clearFrameTimes: function () {
    Module._pocket_web_clear_frame_times();
  },
  storage: function () {
    var s = Module.pocketStorage;
    return { ready: s.ready, idle: s.idle(), copies: s.copies, failures: s.failures, lastError: s.lastError };
  },
  // A file of the player's data as bytes, or null.
  readDataFile: function (name) {
    try {
      return Array.from(FS.readFile('/data/' + name));
    } catch (e) {
      return null;
    }
  },
  listDataFiles: function () {
    try {
      return FS.readdir('/data').filter(function (n) { return n !== '.' && n !== '..'; });
    } catch (e) {
      return [];
    }
  },
};

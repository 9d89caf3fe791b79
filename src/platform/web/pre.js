// Runs in the module before the game's main(). The data directory /data is the page's IndexedDB:
// loaded before main() starts, and copied back after each save (Module.persistData) or, for the
// event lines, once a second at most (Module.persistDataSoon).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    console.error('pellwick: no browser storage, progress lasts until the page closes: ' + e);
    return;
  }
  // A copy still waiting when the page goes away is made at once.
  var flush = function () { if (Module['flushData']) Module['flushData'](); };
  addEventListener('pagehide', flush);
  document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') flush(); });
  addRunDependency('pellwick-data');
  var loaded = function (error) {
    if (error) console.error('pellwick: cannot read the saved data from browser storage: ' + error);
    removeRunDependency('pellwick-data');
  };
  try {
    FS.syncfs(true, loaded);
  } catch (e) {
    loaded(e);
  }
});

(function () {
  var running = false, again = false, failing = false, soon = null;
  var soonDelayMs = 1000;
  function persist() {
    // This copy (or the one after the running one) takes every write made so far.
    if (soon !== null) {
      clearTimeout(soon);
      soon = null;
    }
    if (running) {
      again = true;
      return;
    }
    running = true;
    var saved = function (error) {
      running = false;
      if (error && !failing) console.error('pellwick: cannot save to browser storage, play goes on: ' + error);
      failing = !!error;
      if (again) {
        again = false;
        persist();
      }
    };
    try {
      FS.syncfs(false, saved);
    } catch (e) {
      saved(e);
    }
  }
  Module['persistData'] = persist;
  Module['persistDataSoon'] = function () {
    if (soon === null) soon = setTimeout(persist, soonDelayMs);
  };
  Module['flushData'] = function () {
    if (soon !== null) persist();
  };
})();

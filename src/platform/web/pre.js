// Runs in the module before the game's main(). The data directory /data is the page's IndexedDB:
// loaded before main() starts, and copied back after each write (Module.persistData).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  try {
    FS.mount(IDBFS, {}, '/data');
  } catch (e) {
    console.error('pellwick: no browser storage, progress lasts until the page closes: ' + e);
    return;
  }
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
  var running = false, again = false, failing = false;
  function persist() {
    if (running) {
      again = true;
      return;
    }
    running = true;
    var saved = function (error) {
      running = false;
      if (error && !failing) console.error('pellwick: cannot save to browser storage, play goes on: ' + error);
      failing = !!error;
      if (!error && Module['onDataPersisted']) Module['onDataPersisted']();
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
})();

// Runs inside the game's module before main: the data folder in IndexedDB, its writing back,
// sound after the first tap, and the frame times the page and its tests read.

// The data folder (DataFolder's "/data") is IndexedDB, read in before main starts.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('data-folder');
  FS.syncfs(true, function (err) {
    if (err) console.error('cubeslayer: the saved data could not be read from the browser (' + err + ')');
    removeRunDependency('data-folder');
  });
});

// One write to IndexedDB at a time; a save during a write is followed by one more write.
(function () {
  var writing = false, again = false;
  Module.syncDataFolder = function () {
    if (writing) {
      again = true;
      return;
    }
    writing = true;
    FS.syncfs(false, function (err) {
      writing = false;
      if (err) console.error('cubeslayer: the data could not be written to the browser (' + err + ')');
      if (again) {
        again = false;
        Module.syncDataFolder();
      }
    });
  };
  // The page may be closed or frozen once hidden.
  window.addEventListener('pagehide', function () { Module.syncDataFolder(); });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') Module.syncDataFolder();
  });
})();

// Browsers start sound only from a gesture: the first tap, click or key resumes it.
(function () {
  function resume() {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === 'suspended') context.audioCtx.resume();
    }
  }
  ['touchend', 'pointerup', 'mouseup', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resume, true);
  });
})();

// Frame times for the page (first frame) and its tests (frame period): the count and the
// last 240 frame ends.
Module.frames = {count: 0, first: 0, recent: [], scenes: []};
// The game names each scene the first time a frame of it is drawn.
Module.sceneShown = function (name) {
  Module.frames.scenes.push({name: name, at: performance.now(), frame: Module.frames.count});
};
Module.postMainLoop = function () {
  var frames = Module.frames, now = performance.now();
  if (frames.count++ === 0) {
    frames.first = now;
    if (Module.onFirstFrame) Module.onFirstFrame(now);
  }
  frames.recent.push(now);
  if (frames.recent.length > 240) frames.recent.shift();
};

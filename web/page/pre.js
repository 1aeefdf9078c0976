// Runs inside the app's module, before main: the data folder lives in IndexedDB. It is read in
// full before the app starts, and written back after every change. Each write-back is one
// IndexedDB transaction, so a tab closed half-way keeps the previous complete copy.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir("/data");
  FS.mount(IDBFS, {}, "/data");
  addRunDependency("vorn-store");
  FS.syncfs(true, function (err) {
    if (err) console.warn("The stored data cannot be read; starting afresh: " + err);
    removeRunDependency("vorn-store");
  });
});

(function () {
  var busy = false;
  var again = false;
  Module.vornPersist = function () {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.warn("The data could not be stored: " + err);
      if (again) {
        again = false;
        Module.vornPersist();
        return;
      }
      if (Module.vornPersisted) Module.vornPersisted();
    });
  };
})();

// Runs inside the app's module, before main: the sounds and the music come in a package of their
// own (vorn-sounds.data, its list of files in vorn-sounds.json), which the page fetches once the
// app has drawn its first frame, as nothing on that frame needs them. Until they are in place the
// app plays no sound, and music it starts waits for them (AudioGate). (Emscripten's minifier
// rewrites this file: no destructuring.)
Module.vornLoadSounds = function () {
  const get = function (name, read) {
    return fetch(Module.locateFile ? Module.locateFile(name, "") : name).then(function (response) {
      if (!response.ok) throw new Error(name + ": " + response.status + " " + response.statusText);
      return read(response);
    });
  };
  return Promise.all([
    get("vorn-sounds.json", (r) => r.json()),
    get("vorn-sounds.data", (r) => r.arrayBuffer()),
  ]).then(function (got) {
    const files = got[0].files;
    const bytes = new Uint8Array(got[1]);
    for (let i = 0; i < files.length; ++i) {
      const f = files[i];
      const slash = f.filename.lastIndexOf("/");
      if (!(f.start >= 0 && f.start <= f.end && f.end <= bytes.length) || !f.filename.startsWith("/assets/audio/") || f.filename.includes(".."))
        throw new Error("vorn-sounds.data does not hold " + f.filename);
    }
    for (let i = 0; i < files.length; ++i) {
      const f = files[i];
      const slash = f.filename.lastIndexOf("/");
      FS.mkdirTree(f.filename.slice(0, slash));
      FS.createDataFile(f.filename.slice(0, slash), f.filename.slice(slash + 1), bytes.subarray(f.start, f.end), true, false, true);
    }
    Module._vorn_sounds_arrived();
  });
};

// The page around the game: its launch settings from the address, the
// progress bar while the content arrives, the stored data folder, and the
// canvas kept at the size of the page.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");

  // ?autoplay=1&level=3 -> --set autoplay=1 --set level=3; ?scene=NAME starts
  // there; the run's own flags (?dt=0.05&seed=7&frames=600) are passed as they
  // are, and ?headless=1 is --headless (a test's run with nothing drawn).
  const runFlags = ["scene", "dt", "seed", "frames"];
  function launchArguments() {
    const args = ["--content", "/content", "--data-dir", "/data"];
    const query = new URLSearchParams(window.location.search);
    for (const [key, value] of query) {
      if (runFlags.includes(key)) args.push("--" + key, value);
      else if (key === "headless") { if (value === "1") args.push("--headless"); }
      else args.push("--set", key + "=" + value);
    }
    return args;
  }

  function showProgress(fraction, text) {
    fill.style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + "%";
    status.textContent = text;
  }

  // "Downloading data... (3/7)" is how the packed content reports its bytes.
  function onStatus(text) {
    const bytes = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
    if (bytes) {
      const done = Number(bytes[1]), total = Number(bytes[2]);
      showProgress(total > 0 ? done / total : 0,
                   "Loading " + (done / 1048576).toFixed(1) + " of " + (total / 1048576).toFixed(1) + " MB");
    } else if (text) {
      status.textContent = text;
    }
  }

  // The data folder (settings, progress) lives in the browser's IndexedDB:
  // read back before the game starts, stored after every replaced file. One
  // store runs at a time; a file replaced meanwhile is stored right after.
  let storing = false, storeAgain = false;
  function storeDataFolder() {
    if (storing) { storeAgain = true; return; }
    storing = true;
    Module.FS.syncfs(false, function (error) {
      storing = false;
      if (error) console.error("bridgeworks: cannot store the data folder: " + error);
      if (Module.onDataStored) Module.onDataStored(error || null);
      if (storeAgain) { storeAgain = false; storeDataFolder(); }
    });
  }

  function mountDataFolder() {
    const FS = Module.FS;
    FS.mkdir("/data");
    FS.mount(FS.filesystems.IDBFS, {}, "/data");
    Module.addRunDependency("data-folder");
    FS.syncfs(true, function (error) {
      if (error) console.error("bridgeworks: cannot read the stored data folder: " + error);
      Module.removeRunDependency("data-folder");
    });
  }

  function fitCanvas() {
    // SDL reads the canvas's page size and sizes the drawing buffer to it.
    window.dispatchEvent(new Event("resize"));
  }

  window.Module = {
    canvas: canvas,
    arguments: launchArguments(),
    preRun: [mountDataFolder],
    storeDataFolder: storeDataFolder,
    setStatus: onStatus,
    monitorRunDependencies: function (left) {
      if (left === 0) showProgress(1, "Starting ...");
    },
    onRuntimeInitialized: function () {
      loading.classList.add("hidden");
      canvas.focus();
      setTimeout(fitCanvas, 0);
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.log(text); },
    onAbort: function (what) {
      loading.classList.remove("hidden");
      status.textContent = "The game stopped: " + what;
    },
  };
  window.addEventListener("orientationchange", function () { setTimeout(fitCanvas, 200); });
  // Sound may start only after the player touches the page; the audio
  // system resumes it on the first tap or key.
})();

// Last: everything above is defined; the page starts.
fit();
launch();
loadAssets().then(
  () => {
    bah.startup.assets = performance.now();
    assetsReady = true;
    start();
  },
  (e) => loadFailed(null, e)
);

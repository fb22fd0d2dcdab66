// Where a still screen's time goes in the program's worker: fsdemo's Tank Attack field with
// no key pressed (as still.js), then Chrome's sampling profiler in the worker for 5 s; prints
// the self time of the 30 busiest functions. Build the page with --profiling-funcs to see
// the program's own function names:
//   emcmake cmake -S . -B build/web-profile -DCMAKE_BUILD_TYPE=Release -DFS_TESTS=OFF \
//     -DFS_BENCH=OFF -DFS_WEB_DIR=$PWD/build/web-profile-pages -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
//   cmake --build build/web-profile --target fsdemo && node bench/web/still_profile.js build/web-profile-pages
// Served as still.js serves them (--plain as there).
"use strict";

const path = require("node:path");
const web = require("../../tests/web/browser");
const { toTankField } = require("./field");

const isolated = !process.argv.includes("--plain");

async function main() {
  await web.withBrowser({ "/": path.resolve(process.argv[2]) }, async (browser, site) => {
    const page = await browser.newPage();
    let worker = null;
    page.on("workercreated", (w) => {
      worker = w;
    });
    await page.goto(site.url + "/", { waitUntil: "load" });
    await page.waitForFunction(() => window.fsPage && fsPage.firstFrameMs >= 0);
    await toTankField(page);
    await web.sleep(8000);  // the field drawn, the code compiled
    const session = worker.client;
    await session.send("Profiler.enable");
    await session.send("Profiler.setSamplingInterval", { interval: 100 });
    await session.send("Profiler.start");
    await web.sleep(5000);
    const { profile: samples } = await session.send("Profiler.stop");
    const micros = new Map();
    samples.samples.forEach((node, i) => micros.set(node, (micros.get(node) || 0) + (samples.timeDeltas[i + 1] || 0)));
    const self = new Map();
    for (const node of samples.nodes) {
      const name = node.callFrame.functionName || `(${node.callFrame.url.slice(-20)})`;
      self.set(name, (self.get(name) || 0) + (micros.get(node.id) || 0) / 1000);
    }
    [...self].sort((a, b) => b[1] - a[1]).slice(0, 30)
      .forEach(([name, ms]) => console.log(`${ms.toFixed(1).padStart(7)} ms  ${name.slice(0, 130)}`));
  }, { isolated });
}

web.run(main);

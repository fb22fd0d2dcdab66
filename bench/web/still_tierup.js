// When V8 compiles the page's WebAssembly again with its optimising compiler (tier-up) while
// Tank Attack's field stands still, as still.js opens it: each compile over 2 ms, seconds
// after the Space that starts the field, its CPU time and the function's body size (match
// it to a name with a --profiling-funcs build, see still_profile.js). Such a compile runs on
// the renderer's thread pool and counts in still.js's figure when it falls in its window
// (6 to 16 s). Chromium runs with --js-flags=--trace-wasm-compilation-times here only.
// Served as still.js serves them (--plain as there).
//   node bench/web/still_tierup.js PAGES [SECONDS] [--plain]
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const web = require("../../tests/web/browser");
const { toTankField } = require("./field");
const puppeteer = require(require.resolve("puppeteer-core", { paths: [path.join(__dirname, "../../tests/web")] }));

const pages = path.resolve(process.argv[2]);
const seconds = Number(process.argv.slice(3).find((a) => !a.startsWith("--")) || 18);
const isolated = !process.argv.includes("--plain");

async function main() {
  const site = await web.serve({ "/": pages }, { isolated });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "fs-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`, "--js-flags=--trace-wasm-compilation-times"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: web.findChromium(), headless: false, args });
  let start = -1;
  let pending = "";
  browser.process().stdout.on("data", (data) => {
    pending += data.toString();
    for (let end; (end = pending.indexOf("\n")) >= 0; pending = pending.slice(end + 1)) {
      const line = pending.slice(0, end);
      const m = /#(\d+) using (?:TurboFan|Turboshaft)[^,]*, took (\d+) μs.*bodysize (\d+)/.exec(line);
      if (!m || Number(m[2]) < 2000 || start < 0) continue;
      console.log(`${((Date.now() - start) / 1000).toFixed(2).padStart(6)} s: function ${m[1]}, ` +
        `${m[3]} bytes, ${(Number(m[2]) / 1000).toFixed(1)} ms`);
    }
  });
  try {
    const page = await web.open(browser, site.url + "/");
    await toTankField(page);
    start = Date.now();
    await web.sleep(seconds * 1000);
  } finally {
    await browser.close();
    site.server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

web.run(main);

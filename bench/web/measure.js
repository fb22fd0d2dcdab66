// The web page's figures: the gzip size of fsdemo's page files, the time to its first
// frame, and the cost of a frame of Alien Invaders in the page against natively.
//   node bench/web/measure.js PAGES BENCH_PAGES NATIVE_ALIEN_FRAMES
// FS_PAIRS: how many pairs of a native run and a page run (7).
"use strict";

const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const web = require("../../tests/web/browser");

const [pages, benchPages, nativeProgram] = process.argv.slice(2).map((p) => path.resolve(p));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const costs = (text) => {
  const read = (name) => Number(new RegExp(`\\b${name}_us=([\\d.]+)`).exec(text)[1]);
  return { frame: read("frame"), fastestFrame: read("fastest_frame"), move: read("move"),
    fastestMove: read("fastest_move") };
};

async function main() {
  // What a web server sends with gzip at its usual level (6): each file of the page.
  let total = 0;
  for (const name of ["index.html", "fsdemo.js", "fsdemo.wasm"]) {
    const data = fs.readFileSync(path.join(pages, name));
    const gz = zlib.gzipSync(data, { level: 6 }).length;
    total += gz;
    console.log(`${name}: ${data.length} bytes, ${gz} gzip-compressed`);
  }
  console.log(`fsdemo page, gzip-compressed: ${total} bytes (${(total / 1048576).toFixed(2)} MiB)`);

  await web.withBrowser({ "/": pages, "/bench/": benchPages }, async (browser, site) => {
    // From the start of navigation to the first frame on the canvas; a fresh page each time.
    const first = [];
    for (let i = 0; i < 7; ++i) {
      const page = await web.open(browser, site.url + "/");
      first.push(await page.evaluate(() => fsPage.firstFrameMs));
      await page.close();
    }
    console.log(`first frame: median ${median(first).toFixed(0)} ms after navigation ` +
      `(${first.map((t) => t.toFixed(0)).join(", ")})`);

    // Pairs of runs one after the other, so that both see the same load on the machine; the
    // page first in every other pair, so that neither always runs in the other's wake.
    const runPage = async () => {
      const page = await browser.newPage();
      const output = new Promise((resolve) => {
        let text = "";
        page.on("console", (m) => {
          text += m.text() + "\n";
          if (/move_us=/.test(m.text())) resolve(text);
        });
      });
      await page.goto(site.url + "/bench/", { waitUntil: "load" });
      const inPage = costs(await output);
      await page.close();
      return inPage;
    };
    const runNative = () => costs(execFileSync(nativeProgram, { encoding: "utf8" }));
    const pairs = [];
    const count = Number(process.env.FS_PAIRS || 7);
    for (let run = 0; run < count; ++run) {
      let native, inPage;
      if (run % 2 === 0) {
        native = runNative();
        inPage = await runPage();
      } else {
        inPage = await runPage();
        native = runNative();
      }
      pairs.push({ native, inPage });
      console.log(`run ${run + 1}: frame ${inPage.frame} us in the page, ${native.frame} us natively ` +
        `(${(inPage.frame / native.frame).toFixed(2)}); MOVE ${inPage.move} us, ${native.move} us ` +
        `(${(inPage.move / native.move).toFixed(2)})`);
    }
    const ratio = (key) => median(pairs.map((p) => p.inPage[key] / p.native[key]));
    const best = (key) => Math.min(...pairs.map((p) => p.inPage[key])) / Math.min(...pairs.map((p) => p.native[key]));
    console.log(`page / native, median of the ${count} pairs (fastest batches): whole frame ` +
      `${ratio("frame").toFixed(2)} (${best("fastestFrame").toFixed(2)}), MOVE ` +
      `${ratio("move").toFixed(2)} (${best("fastestMove").toFixed(2)})`);
  });
}

web.run(main);

// Where a still screen's time goes by thread: Tank Attack's field with no key pressed (as
// still.js), then each thread of the renderer over 10 s from the same moment still.js
// starts (6 s into the field): its CPU time (schedstat, in ns) and its wakes (voluntary
// context switches), the busiest first.
// Served as still.js serves them (--plain as there).
//   node bench/web/still_threads.js PAGES [--plain]
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const web = require("../../tests/web/browser");
const { toTankField } = require("./field");

const pages = path.resolve(process.argv[2]);
const isolated = !process.argv.includes("--plain");

function renderers() {
  return fs.readdirSync("/proc").filter((p) => /^\d+$/.test(p)).filter((pid) => {
    try {
      return fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer");
    } catch (e) {
      return false;  // gone meanwhile
    }
  });
}

function threads(pids) {
  const found = new Map();
  for (const pid of pids) {
    let tids = [];
    try {
      tids = fs.readdirSync(`/proc/${pid}/task`);
    } catch (e) {
      continue;
    }
    for (const tid of tids) {
      try {
        const name = fs.readFileSync(`/proc/${pid}/task/${tid}/comm`, "utf8").trim();
        const status = fs.readFileSync(`/proc/${pid}/task/${tid}/status`, "utf8");
        const wakes = Number(/\nvoluntary_ctxt_switches:\s*(\d+)/.exec(status)[1]);
        const ns = Number(fs.readFileSync(`/proc/${pid}/task/${tid}/schedstat`, "utf8").split(" ")[0]);
        found.set(`${pid}/${tid}`, { name, wakes, ns });
      } catch (e) {
        // gone meanwhile
      }
    }
  }
  return found;
}

async function main() {
  await web.withBrowser({ "/": pages }, async (browser, site) => {
    const page = await web.open(browser, site.url + "/");
    await toTankField(page);
    await web.sleep(6000);
    const pids = renderers();
    const before = threads(pids);
    await web.sleep(10000);
    const after = threads(pids);
    const rows = [];
    let total = 0;
    for (const [id, t] of after) {
      const was = before.get(id) || { wakes: 0, ns: 0 };
      const share = (t.ns - was.ns) / 1e8;  // % of a core over 10 s
      total += share;
      rows.push({ id, name: t.name, share, wakes: (t.wakes - was.wakes) / 10 });
    }
    rows.sort((a, b) => b.share - a.share);
    for (const r of rows.filter((r) => r.share >= 0.05 || r.wakes >= 1)) {
      console.log(`${r.name.padEnd(16)} ${r.id.padEnd(14)} ${r.share.toFixed(2).padStart(5)} % of a core, ` +
        `${r.wakes.toFixed(1)} wakes/s`);
    }
    console.log(`renderers, all threads: ${total.toFixed(2)} % of a core`);
    await page.close();
  }, { isolated });
}

web.run(main);

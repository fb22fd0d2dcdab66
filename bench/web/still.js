// What a still screen costs in the page: Tank Attack's field with no key pressed, the
// canvas draws in 3 s and the CPU time of Chromium's renderer and GPU processes over 10 s
// (all their threads, the program's worker among them), as a share of one core. The pages
// are served as ./play --web serves them (cross-origin isolated); with --plain as a plain
// static host does.
//   node bench/web/still.js PAGES [--plain]
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const web = require("../../tests/web/browser");
const { toTankField } = require("./field");

const pages = path.resolve(process.argv[2]);
const isolated = !process.argv.includes("--plain");
const ticks = 100;  // clock ticks a second (getconf CLK_TCK)

// utime + stime of the browser's descendants of each type, in ticks.
function cpu(browserPid) {
  const processes = new Map();
  for (const pid of fs.readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      processes.set(Number(pid), { parent: Number(fields[1]), time: Number(fields[11]) + Number(fields[12]),
        command: fs.readFileSync(`/proc/${pid}/cmdline`, "utf8") });
    } catch (e) {
      // gone meanwhile
    }
  }
  const ours = (pid) => {
    for (let p = pid; p > 1; p = processes.has(p) ? processes.get(p).parent : 0) if (p === browserPid) return true;
    return false;
  };
  const found = { renderer: 0, gpu: 0 };
  for (const [pid, p] of processes) {
    if (!ours(pid)) continue;
    if (p.command.includes("--type=renderer")) found.renderer += p.time;
    else if (p.command.includes("--type=gpu-process")) found.gpu += p.time;
  }
  return found;
}

async function main() {
  await web.withBrowser({ "/": pages }, async (browser, site) => {
    const page = await web.open(browser, site.url + "/");
    await toTankField(page);
    await web.sleep(3000);
    const drawn = await page.evaluate(() => fsPage.presents);
    await web.sleep(3000);
    const draws = (await page.evaluate(() => fsPage.presents)) - drawn;
    const pid = browser.process().pid;
    const before = cpu(pid);
    await web.sleep(10000);
    const after = cpu(pid);
    const share = (key) => (100 * (after[key] - before[key])) / ticks / 10;
    console.log(`still screen: ${draws} canvas draws in 3 s; renderer ${share("renderer").toFixed(2)} % ` +
      `of a core, GPU process ${share("gpu").toFixed(2)} % (over 10 s)`);
    await page.close();
  }, { isolated });
}

web.run(main);

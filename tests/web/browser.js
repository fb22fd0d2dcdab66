// What the browser tests share: the installed Chromium driven by puppeteer-core, a static
// server for the built pages, the headless runs to compare with, and a page's canvas and
// sound read back.
"use strict";

const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const root = path.resolve(__dirname, "../..");
const paths = {
  pages: path.resolve(process.env.FS_WEB_PAGES || path.join(root, "build/web")),
  testPages: path.resolve(process.env.FS_WEB_TEST_PAGES || path.join(root, "build/web-tests")),
  native: path.resolve(process.env.FS_NATIVE_BUILD || path.join(root, "build/test")),
};

function findChromium() {
  if (process.env.FS_CHROMIUM) return process.env.FS_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error("no Chromium on PATH (tools/install-deps web installs it; FS_CHROMIUM names another)");
}

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };

// Serves `mounts` ({ "/": folder, "/name/": folder }) on a free port of 127.0.0.1; with
// `isolated`, with the headers that make its pages cross-origin isolated, as ./play --web.
const isolation = { "Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp" };
async function serve(mounts, { isolated = false } = {}) {
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const prefix = Object.keys(mounts).filter((p) => url.startsWith(p)).sort((a, b) => b.length - a.length)[0];
    let file = prefix === undefined ? null : path.join(mounts[prefix], url.slice(prefix.length));
    // A folder's page, also under the folder's name without its slash, as many hosts serve it.
    if (file && fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
    if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream",
      ...(isolated ? isolation : {}) });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}` };
}

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "fs-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    `--user-data-dir=${profile}`];
  // Chromium refuses to start as root with its sandbox; nobody else needs this.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: false, args });
  return { browser, profile };
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A measuring script's browser and site, closed however `body` ends.
async function withBrowser(mounts, body, options = {}) {
  const site = await serve(mounts, options);
  const { browser, profile } = await launch();
  try {
    return await body(browser, site);
  } finally {
    await browser.close();
    site.server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// Runs a script's main; a failure is printed and ends it with status 1.
function run(main) {
  main().catch((error) => {
    console.error(error);
    process.exit(1);
  });
}

async function until(what, check, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(20);
  }
}

// Opens a page and waits for the program's first frame; on a device of puppeteer's
// KnownDevices when one is given.
async function open(browser, url, device = null) {
  const page = await browser.newPage();
  if (device) await page.emulate(device);
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(url, { waitUntil: "load" });
  await until("the first frame", () => page.evaluate(() => window.fsPage && fsPage.presents > 0));
  return page;
}

// Types keys as a user would (puppeteer key names), then waits until the program has
// taken them all and waits for a key with nothing else to do: the screen is final.
async function type(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
  await until(`the program to take ${keys.join(" ")}`,
    () => page.evaluate(() => fsPage.waitingForKey && fsPage.keysWaiting() === 0));
}

// The program run headless with a key script: its --shot as a PNG file. A run that ends
// on an error screen has its own exit status; the shot is what counts.
function headlessShot(program, script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "fs-shot-"));
  const file = path.join(dir, "shot.png");
  const run = spawnSync(program, ["--headless", "--keys", script, "--shot", file], { cwd: dir });
  if (run.error || !fs.existsSync(file)) {
    throw new Error(`${program} gave no shot: ${run.error || run.stderr}`);
  }
  return file;
}

// Compares the canvas, read back with toDataURL, with a PNG file: { width, height,
// differing } (pixels), within `area` ({ x, y, width, height }) when one is given.
async function compareCanvas(page, pngFile, area = null) {
  const png = fs.readFileSync(pngFile).toString("base64");
  return page.evaluate(async (png, area) => {
    const load = (src) => new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => resolve(image);
      image.onerror = () => reject(new Error("cannot decode " + src.slice(0, 40)));
      image.src = src;
    });
    const pixels = (image) => {
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height).data;
    };
    const blob = await fsPage.snapshot();
    const shown = await load(URL.createObjectURL(blob));
    const expected = await load("data:image/png;base64," + png);
    const result = { width: shown.width, height: shown.height, differing: 0 };
    if (shown.width !== expected.width || shown.height !== expected.height) {
      result.expected = [expected.width, expected.height];
      return result;
    }
    const a = pixels(shown), b = pixels(expected);
    const box = area || { x: 0, y: 0, width: shown.width, height: shown.height };
    for (let y = box.y; y < box.y + box.height; ++y) {
      for (let x = box.x; x < box.x + box.width; ++x) {
        const i = 4 * (y * shown.width + x);
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) result.differing++;
      }
    }
    return result;
  }, png, area);
}

module.exports = { devices: puppeteer.KnownDevices, paths, findChromium, serve, launch, withBrowser, run, open, type, until, sleep, headlessShot, compareCanvas };

// The kit's web pages in a real Chromium: keys typed as a user types them, the canvas read
// back and compared with the headless run of the same program, and the sound scheduled.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { before, after, describe, test } = require("node:test");

// One page at a time: a page in the background gets its timers slowed down.
const oneAtATime = { concurrency: 1 };
const web = require("./browser");

const fsdemo = path.join(web.paths.native, "demo/fsdemo");
const mygame = path.join(web.paths.native, "examples/template/mygame");
const errorGame = path.join(web.paths.native, "tests/web/error_game/error_game");

// fsdemo's introduction has four pauses, then the slowdown question.
const introKeys = ["a", "Space", "ArrowLeft", "7", "Enter"];
const introScript = "{wait 1}a{Space}{Left}7{Enter}";

let browser;
let site;
let profile;

before(async () => {
  site = await web.serve({ "/": web.paths.pages, "/tests/": web.paths.testPages });
  ({ browser, profile } = await web.launch());
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

describe("a page shows what the headless run shows", oneAtATime, () => {
  const cases = [
    { name: "fsdemo's menu after the introduction", url: "/", keys: introKeys, program: fsdemo,
      script: introScript },
    { name: "the template game's title", url: "/mygame/", keys: [], program: mygame, script: "" },
    // A student's one-file game, built with tools/build-web GAME.cpp: the error screen names the
    // call's file and line, as in the window.
    { name: "the error screen of a student's game", url: "/tests/error_game/", keys: [],
      program: errorGame, script: "" },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const page = await web.open(browser, site.url + c.url);
      await web.type(page, c.keys);
      const shot = web.headlessShot(c.program, c.script);
      const result = await web.compareCanvas(page, shot);
      assert.equal(result.differing, 0, JSON.stringify(result));
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

// Records, for every frame the page shows, the leftmost column of the cannon (rows 174 to
// 185 of Alien Invaders' 320 x 200 screen, against the background below the aliens).
async function watchCannon(page) {
  await page.evaluate(() => {
    window.cannonColumns = [];
    const present = fsPage.present;
    fsPage.present = (heap, pointer, width, height) => {
      present(heap, pointer, width, height);
      if (width !== 320) return;
      const pixel = (x, y) => new Uint32Array(heap.buffer, pointer + 4 * (y * width + x), 1)[0];
      const background = pixel(0, 150);
      let left = -1;
      for (let x = 0; x < width && left < 0; ++x) {
        for (let y = 174; y < 186; ++y) if (pixel(x, y) !== background) left = x;
      }
      window.cannonColumns.push(left);
    };
  });
}

describe("Alien Invaders from the menu", oneAtATime, () => {
  test("shows its status line and the cannon moves on an arrow key", async () => {
    const page = await web.open(browser, site.url + "/");
    await web.type(page, [...introKeys, "1"]);
    await watchCannon(page);
    // The keys reach the first frames of the level; the game's first bomb comes soon after.
    for (const key of ["Space", "ArrowLeft", "ArrowLeft", "ArrowLeft"]) await page.keyboard.press(key);
    const columns = await web.until("the cannon three steps to the left",
      () => page.evaluate(() => (window.cannonColumns.includes(146) ? window.cannonColumns : null)));
    // It starts at column 161 and takes a step of 5 pixels a key, as headless.
    const shown = columns.filter((c) => c >= 0);
    assert.ok(shown.every((c) => c <= 161 && c >= 146 && (161 - c) % 5 === 0), `${columns}`);
    const start = web.headlessShot(fsdemo, `${introScript}{wait 0.5}1{wait 0.5}{Space}{wait 0.05}`);
    const status = await web.compareCanvas(page, start, { x: 0, y: 0, width: 320, height: 8 });
    assert.equal(status.differing, 0, "the status line: " + JSON.stringify(status));
    await page.close();
  });
});

// The tones in scheduled sound: the frequency of each stretch of square wave between two
// silences, and how much of it is at full amplitude.
function tones(chunks) {
  const rate = chunks[0].rate;
  const t0 = chunks[0].when;
  const end = chunks[chunks.length - 1];
  const samples = new Float32Array(Math.ceil((end.when - t0) * rate) + end.samples.length);
  for (const chunk of chunks) samples.set(chunk.samples, Math.round((chunk.when - t0) * rate));
  const found = [];
  let i = 0;
  while (i < samples.length) {
    while (i < samples.length && samples[i] === 0) ++i;
    const start = i;
    let zeros = 0;
    while (i < samples.length && zeros < 8) zeros = samples[i++] === 0 ? zeros + 1 : 0;
    const tone = samples.subarray(start, i - zeros);
    if (tone.length < rate / 500) continue;
    // Half a cycle from one change of sign to the next (a low note may have under two cycles).
    const flips = [];
    for (let k = 1; k < tone.length; ++k) if (tone[k - 1] * tone[k] < 0) flips.push(k);
    if (flips.length < 2) continue;
    const peak = tone.reduce((m, s) => Math.max(m, Math.abs(s)), 0);
    const full = tone.filter((s) => Math.abs(s) >= 0.99 * peak).length / tone.length;
    found.push({ hz: ((flips.length - 1) * rate) / (2 * (flips[flips.length - 1] - flips[0])), full });
  }
  return found;
}

describe("sound", oneAtATime, () => {
  test("a shot schedules the square-wave notes of its tune", async () => {
    const page = await web.open(browser, site.url + "/");
    await web.type(page, [...introKeys, "1"]);
    assert.equal(await page.evaluate(() => fsPage.audio.state), "running",
      "the keys have started the page's audio context");
    const before = await page.evaluate(() => fsPage.sound.length);
    // Space starts the level, the next one fires: MUSIC "S", O1, "ABCDEFG>...".
    await page.keyboard.press("Space");
    await page.keyboard.press("Space");
    await web.sleep(1000);
    const chunks = await page.evaluate((from) => fsPage.sound.slice(from).map((s) => (
      { when: s.when, rate: s.buffer.sampleRate, samples: Array.from(s.buffer.getChannelData(0)) })), before);
    assert.ok(chunks.length > 0, "sound was scheduled");
    const found = tones(chunks);
    // A, B, C, D and E of octave 1: 440 Hz is the A of octave 2.
    const tune = [220, 246.94, 130.81, 146.83, 164.81];
    const at = found.findIndex((_, k) => tune.every((hz, n) =>
      k + n < found.length && Math.abs(found[k + n].hz / hz - 1) < 0.02));
    assert.ok(at >= 0, "the shot's notes: " + found.map((t) => t.hz.toFixed(1)).join(" "));
    for (const t of found.slice(at, at + tune.length)) assert.ok(t.full > 0.6, `a square wave: ${t.full}`);
    await page.close();
  });
});

describe("keys in the page", oneAtATime, () => {
  test("the game's keys do not scroll the page", async () => {
    const page = await web.open(browser, site.url + "/mygame/");
    await page.evaluate(() => {
      window.prevented = [];
      window.addEventListener("keydown", (e) => window.prevented.push(e.key + ":" + e.defaultPrevented));
    });
    for (const key of ["Space", "ArrowDown", "PageDown", "Tab", "Backspace"]) await page.keyboard.press(key);
    assert.deepEqual(await page.evaluate(() => window.prevented),
      [" :true", "ArrowDown:true", "PageDown:true", "Tab:true", "Backspace:true"]);
    await page.close();
  });
});

// A gamepad the test holds: navigator.getGamepads gives it, in the standard mapping, and
// the test presses its buttons and pushes its stick.
async function openWithPad(url) {
  const page = await browser.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(error.message));
  await page.evaluateOnNewDocument(() => {
    const pad = { index: 0, id: "scripted pad", connected: true, mapping: "standard", timestamp: 0,
      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    window.scriptedPad = pad;
    navigator.getGamepads = () => [pad, null, null, null];
  });
  await page.goto(url, { waitUntil: "load" });
  await web.until("the first frame", () => page.evaluate(() => window.fsPage && fsPage.presents > 0));
  await page.evaluate(() => window.dispatchEvent(new Event("gamepadconnected")));
  return page;
}

const padButton = (page, button, pressed) =>
  page.evaluate((b, p) => { scriptedPad.buttons[b].pressed = p; scriptedPad.buttons[b].value = p ? 1 : 0; },
    button, pressed);
const padAxis = (page, axis, value) => page.evaluate((a, v) => { scriptedPad.axes[a] = v; }, axis, value);

// Presses a button and lets go of it, as a person does.
async function padPress(page, button) {
  await padButton(page, button, true);
  await web.sleep(80);
  await padButton(page, button, false);
  await web.sleep(80);
}

describe("a gamepad in the page", oneAtATime, () => {
  test("its buttons pass the introduction and answer the slowdown question", async () => {
    const page = await openWithPad(site.url + "/");
    await page.evaluate(() => {
      window.padKeys = [];
      const press = fsPage.pressKey;
      fsPage.pressKey = (key) => { window.padKeys.push(key); press(key); };
    });
    // A, B, A and Back (Esc) pass the four pauses; Start is Enter, no factor. X and Y are
    // no keys.
    for (const button of [0, 2, 1, 3, 0, 8, 9]) await padPress(page, button);
    assert.deepEqual(await page.evaluate(() => window.padKeys), [" ", "Enter", " ", "Escape", "Enter"]);
    await web.until("the menu", () => page.evaluate(() => fsPage.waitingForKey && fsPage.keysWaiting() === 0));
    const shot = web.headlessShot(fsdemo, "{wait 1}{Space}{Enter}{Space}{Esc}{Enter}");
    const result = await web.compareCanvas(page, shot);
    assert.equal(result.differing, 0, "the menu: " + JSON.stringify(result));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("the d-pad and the left stick move the cannon, and letting go stops it", async () => {
    const page = await openWithPad(site.url + "/");
    await web.type(page, [...introKeys, "1"]);
    await watchCannon(page);
    await padPress(page, 1);  // B (Enter) past the title
    const columns = () => page.evaluate(() => window.cannonColumns.filter((c) => c >= 0));
    await web.until("the level's first frame", async () => (await columns()).length > 0);
    await padButton(page, 14, true);  // d-pad left, held: a step, then repeats
    const left = await web.until("the cannon four steps to the left",
      async () => ((await columns()).some((c) => c <= 141) ? columns() : null));
    await padButton(page, 14, false);
    await web.sleep(400);
    const stopped = (await columns()).at(-1);
    await web.sleep(400);
    assert.equal((await columns()).at(-1), stopped, "the cannon stands once the d-pad is let go");
    assert.ok(left.every((c) => c <= 161 && (161 - c) % 5 === 0), `${left}`);
    await padAxis(page, 0, 0.9);  // the stick to the right
    await web.until("the cannon back to the right",
      async () => ((await columns()).at(-1) > stopped ? true : null));
    await padAxis(page, 0, 0);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

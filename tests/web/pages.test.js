// The kit's web pages in a real Chromium: keys typed as a user types them, the canvas read
// back and compared with the headless run of the same program, and the sound scheduled.
"use strict";

const assert = require("node:assert/strict");
const { spawn } = require("node:child_process");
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
let isolatedSite;
let profile;
// The pages on a plain static host, and cross-origin isolated as ./play --web serves them,
// where the program's sleeps block in its worker.
const hosts = [
  { name: "", url: () => site.url, isolated: false },
  { name: ", cross-origin isolated", url: () => isolatedSite.url, isolated: true },
];

before(async () => {
  const mounts = { "/": web.paths.pages, "/tests/": web.paths.testPages };
  site = await web.serve(mounts);
  isolatedSite = await web.serve(mounts, { isolated: true });
  ({ browser, profile } = await web.launch());
});

after(async () => {
  if (browser) await browser.close();
  if (site) site.server.close();
  if (isolatedSite) isolatedSite.server.close();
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
  for (const host of hosts) {
    for (const c of cases) {
      test(c.name + host.name, async () => {
        const page = await web.open(browser, host.url() + c.url);
        assert.equal(await page.evaluate(() => crossOriginIsolated), host.isolated);
        await web.type(page, c.keys);
        const shot = web.headlessShot(c.program, c.script);
        const result = await web.compareCanvas(page, shot);
        assert.equal(result.differing, 0, JSON.stringify(result));
        assert.deepEqual(page.errors, []);
        await page.close();
      });
    }
  }
});

// Records, for every frame the page shows, the leftmost column of the cannon (rows 174 to
// 185 of Alien Invaders' 320 x 200 screen, against the background below the aliens).
async function watchCannon(page) {
  await page.evaluate(() => {
    window.cannonColumns = [];
    fsPage.watchFrames((pixels, width) => {
      if (width !== 320) return;
      const words = new Uint32Array(pixels.buffer);
      const pixel = (x, y) => words[y * width + x];
      const background = pixel(0, 150);
      let left = -1;
      for (let x = 0; x < width && left < 0; ++x) {
        for (let y = 174; y < 186; ++y) if (pixel(x, y) !== background) left = x;
      }
      window.cannonColumns.push(left);
    });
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

describe("a page in one file", oneAtATime, () => {
  test("plays opened from disk", async () => {
    const page = await web.open(browser, "file://" + path.join(web.paths.pages, "fsdemo.html"));
    await web.type(page, introKeys);
    const result = await web.compareCanvas(page, web.headlessShot(fsdemo, introScript));
    assert.equal(result.differing, 0, JSON.stringify(result));
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("the page of a folder loads under the folder's name without its slash", async () => {
    const page = await web.open(browser, site.url + "/mygame");
    const result = await web.compareCanvas(page, web.headlessShot(mygame, ""));
    assert.equal(result.differing, 0, JSON.stringify(result));
    await page.close();
  });
});

// Where each key of the page is: { label: rectangle }, the canvas under "canvas".
async function layout(page) {
  return page.evaluate(() => {
    const place = (element) => {
      const r = element.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width };
    };
    const places = { canvas: place(document.getElementById("screen")) };
    for (const button of document.querySelectorAll(".keys button")) {
      places[button.getAttribute("aria-label")] = place(button);
    }
    return places;
  });
}

// Fingers on the page's keys, several at once: press(label) puts one down on the key.
function fingers(page) {
  const down = new Map();
  return {
    async press(label) {
      const at = await page.evaluate((label) => {
        const r = document.querySelector(`[aria-label="${label}"]`).getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      }, label);
      down.set(label, await page.touchscreen.touchStart(at.x, at.y));
    },
    async release(label) {
      await down.get(label).end();
      down.delete(label);
    },
  };
}

describe("keys on a touch screen", oneAtATime, () => {
  const names = ["Up", "Down", "Left", "Right", "Space", "Enter", "Esc", "Y", "N", "Keyboard"];

  test("a phone plays the introduction by touch and the device's keyboard", async () => {
    const page = await web.open(browser, site.url + "/", web.devices["iPhone 13"]);
    const places = await layout(page);
    for (const name of names) {
      assert.ok(places[name] && places[name].width >= 40, `${name}: ${JSON.stringify(places[name])}`);
      assert.ok(places[name].top >= places.canvas.bottom, `${name} is below the picture`);
    }
    for (const key of ["Space", "Space", "Left"]) await page.tap(`[aria-label="${key}"]`);
    await page.tap('[aria-label="Keyboard"]');
    await page.keyboard.sendCharacter("7");
    await page.tap('[aria-label="Enter"]');
    await web.type(page, []);
    const shot = web.headlessShot(fsdemo, "{wait 1}{Space}{Space}{Left}7{Enter}");
    const result = await web.compareCanvas(page, shot);
    assert.equal(result.differing, 0, JSON.stringify(result));

    // Tank Attack steers its second tank with W, A, S and D: they have keys too.
    await page.keyboard.sendCharacter("6");
    await page.tap('[aria-label="Space"]');  // past its instructions
    const steering = await web.until("the steering keys", () => page.evaluate(() =>
      [...document.querySelectorAll("#actions .steering")].map((b) => b.getAttribute("aria-label")).join("")));
    assert.deepEqual([...steering].sort(), ["a", "d", "s", "w"]);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test("several fingers at once, and a held key repeats until it is let go", async () => {
    const page = await web.open(browser, site.url + "/mygame/", web.devices["iPad Mini"]);
    await page.evaluate(() => {
      window.sent = [];
      const send = fsPage.sendKey;
      fsPage.sendKey = (key, ...rest) => {
        window.sent.push(key);
        send(key, ...rest);
      };
    });
    const finger = fingers(page);
    await finger.press("Left");
    await web.sleep(200);
    await finger.press("Space");
    await finger.release("Space");
    await web.sleep(1000);
    await finger.release("Left");
    const held = await page.evaluate(() => window.sent.slice());
    await web.sleep(300);
    assert.deepEqual(await page.evaluate(() => window.sent.length), held.length, "nothing after the release");
    assert.equal(held[0], "ArrowLeft");
    assert.deepEqual(held.filter((k) => k !== "ArrowLeft"), [" "]);
    // Half a second before the repeat, then about 30 a second.
    const lefts = held.filter((k) => k === "ArrowLeft").length;
    assert.ok(lefts >= 15 && lefts <= 30, `${lefts} presses of Left in 1.2 s`);
    await page.close();
  });

  test("in landscape the keys are at the picture's sides", async () => {
    const page = await web.open(browser, site.url + "/", web.devices["iPhone 13 landscape"]);
    const places = await layout(page);
    for (const name of ["Up", "Down", "Left", "Right"]) assert.ok(places[name].right <= places.canvas.left, name);
    for (const name of ["Space", "Enter", "Esc", "Y", "N", "Keyboard"]) assert.ok(places[name].left >= places.canvas.right, name);
    const status = await page.evaluate(() => {
      const bar = document.getElementById("status");
      bar.textContent = "A status line far too long for the width of a phone held either way, ".repeat(4);
      return bar.getClientRects().length === 1 && bar.scrollHeight <= 2 * parseFloat(getComputedStyle(bar).fontSize);
    });
    assert.ok(status, "the status line stays one line");
    await page.close();
  });

  test("a desktop shows them only after the first touch", async () => {
    const page = await web.open(browser, site.url + "/mygame/");
    const shown = () => page.evaluate(() => document.querySelector('[aria-label="Space"]').getBoundingClientRect().width > 0);
    assert.equal(await shown(), false);
    await page.touchscreen.tap(100, 100);
    assert.equal(await shown(), true);
    await page.close();
  });
});

const trouble = path.join(web.paths.native, "tests/web/trouble_game/trouble game");

// The native run's words on stderr, headless, with the keys given.
function nativeErrors(keys) {
  return new Promise((resolve) => {
    const run = spawn(trouble, ["--headless", "--keys", keys]);
    let text = "";
    run.stderr.on("data", (d) => (text += d));
    run.on("close", () => resolve(text.trim()));
  });
}

async function ending(page) {
  await web.until("the end of the program", () => page.evaluate(() => fsPage.result !== null), 15000);
  return page.evaluate(() => ({ message: document.getElementById("message").hidden ? "" :
    document.getElementById("message").textContent, again: !document.getElementById("again").hidden }));
}

describe("a page never goes silent", oneAtATime, () => {
  const cases = [
    { name: "an exception's whole message, as the native run writes it", key: "1" },
    { name: "a division by zero", key: "2", says: /^trouble game: the program crashed: .*divide by zero/ },
    { name: "a stack overflow", key: "3", says: /^trouble game: the program crashed: .*(stack|out of bounds)/ },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const page = await web.open(browser, site.url + "/tests/trouble_game/");
      await page.keyboard.press(c.key);
      const shown = await ending(page);
      if (c.says) assert.match(shown.message, c.says);
      else assert.equal(shown.message, await nativeErrors(c.key));
      assert.ok(shown.again, "it offers to start again");
      await page.close();
    });
  }

  for (const host of hosts) {
    test("a program that stops waiting is stopped within 10 s, as headless, and starts again" + host.name, async () => {
      const native = nativeErrors("4");
      const page = await web.open(browser, host.url() + "/tests/trouble_game/");
      await page.keyboard.press("4");
      const pressed = Date.now();
      const shown = await ending(page);
      const took = Date.now() - pressed;
      assert.ok(took <= 10500, `${took} ms`);
      assert.equal(shown.message, await native);
      assert.ok(shown.again);
      await page.click("#again");
      await web.until("the new run", () => page.evaluate(() => fsPage.result === null && fsPage.waitingForKey));
      await page.keyboard.press("5");
      assert.deepEqual(await ending(page), { message: "", again: true });
      await page.close();
    });

    test("a program that waits longer than that, for a key and then for time, is not stopped" + host.name, async () => {
      const page = await web.open(browser, host.url() + "/tests/trouble_game/");
      await web.sleep(11000);
      await page.keyboard.press("6");
      assert.deepEqual(await ending(page), { message: "", again: true });
      assert.equal(await page.evaluate(() => fsPage.result.status), 0);
      await page.close();
    });
  }

  test("the last frame is shown when a program ends", async () => {
    const page = await web.open(browser, site.url + "/tests/trouble_game/");
    await page.keyboard.press("5");
    await ending(page);
    const result = await web.compareCanvas(page, web.headlessShot(trouble, "5"));
    assert.equal(result.differing, 0, JSON.stringify(result));
    await page.close();
  });
});

describe("a still screen", oneAtATime, () => {
  for (const host of hosts) {
    test("is not drawn again: Tank Attack's field with no key pressed, and a key moves a tank" + host.name, async () => {
      const page = await web.open(browser, host.url() + "/");
      await web.type(page, [...introKeys]);
      await page.keyboard.press("6");
      await page.keyboard.press("Space");
      await web.sleep(2000);
      const state = () => page.evaluate(() => ({ presents: fsPage.presents, blocked: fsPage.blockedSleeps() }));
      const before = await state();
      await web.sleep(3000);
      const after = await state();
      const draws = after.presents - before.presents;
      assert.ok(draws <= 3, `${draws} canvas draws in 3 s`);
      // About a frame every 37 ms: where the page is isolated, nearly all of them block.
      const blocked = after.blocked - before.blocked;
      if (host.isolated) assert.ok(blocked >= 60, `${blocked} sleeps blocked in 3 s`);
      else assert.equal(blocked, 0);
      // What the canvas shows, read back while the program sleeps.
      const snapshot = page.evaluate(async () => (await fsPage.snapshot()).size);
      assert.ok(await Promise.race([snapshot, web.sleep(2000).then(() => 0)]) > 0, "a snapshot within 2 s");
      // A key wakes the sleep at once, and the tank drives.
      await page.keyboard.press("ArrowUp");
      await web.until("the key taken and the tank moved", () =>
        page.evaluate((p) => fsPage.keysWaiting() === 0 && fsPage.presents > p, after.presents), 1000);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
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
      const send = fsPage.sendKey;
      fsPage.sendKey = (key) => { window.padKeys.push(key); send(key); };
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

// The yellow pixels (the overlay's ink) of what the page shows now.
async function overlayPixels(page) {
  return page.evaluate(async () => {
    const image = await new Promise((resolve, reject) => {
      fsPage.snapshot().then((blob) => {
        const loaded = new Image();
        loaded.onload = () => resolve(loaded);
        loaded.onerror = reject;
        loaded.src = URL.createObjectURL(blob);
      });
    });
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, image.width, image.height).data;
    let yellow = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] === 255 && data[i + 1] === 255 && data[i + 2] === 0) ++yellow;
    }
    return yellow;
  });
}

describe("the overlay in the page", oneAtATime, () => {
  test("F9 shows each sprite's box and label over the game, and hides them again", async () => {
    const page = await web.open(browser, site.url + "/mygame/");
    await page.keyboard.press("x");  // the template's title screen takes any key
    await web.sleep(1000);
    assert.equal(await overlayPixels(page), 0);
    await page.keyboard.press("F9");
    await web.until("the overlay", async () => (await overlayPixels(page)) > 200);
    await page.keyboard.press("F9");
    await web.until("the overlay gone", async () => (await overlayPixels(page)) === 0);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
});

describe("pausing the page", oneAtATime, () => {
  for (const host of hosts) {
    test("F10 holds the game, each F10 lets a frame run, Shift+F10 runs on" + host.name, async () => {
      const page = await web.open(browser, host.url() + "/mygame/");
      await page.keyboard.press("x");
      await web.sleep(500);
      const snapshot = () => page.evaluate(async () => {
        const blob = await fsPage.snapshot();
        return Array.from(new Uint8Array(await blob.arrayBuffer())).join(",");
      });
      await page.keyboard.press("F10");
      await web.sleep(300);
      const held = await snapshot();
      await web.sleep(600);
      assert.equal(await snapshot(), held, "nothing moves while paused");
      // The targets move every fifth frame: a few steps show them moved.
      for (let i = 0; i < 6; ++i) {
        await page.keyboard.press("F10");
        await web.sleep(100);
      }
      const stepped = await snapshot();
      assert.notEqual(stepped, held, "the steps moved the targets");
      await web.sleep(600);
      assert.equal(await snapshot(), stepped, "held again after the steps");
      await page.keyboard.down("Shift");
      await page.keyboard.press("F10");
      await page.keyboard.up("Shift");
      await web.until("the game to run on", async () => (await snapshot()) !== stepped);
      assert.deepEqual(page.errors, []);
      await page.close();
    });
  }
});

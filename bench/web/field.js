// Tank Attack's field from fsdemo's first page, no key held after: the still screen the
// still-screen scripts measure.
"use strict";

const web = require("../../tests/web/browser");

async function toTankField(page) {
  await web.type(page, ["a", "Space", "ArrowLeft", "7", "Enter"]);
  await page.keyboard.press("6");
  await page.keyboard.press("Space");
}

module.exports = { toTankField };

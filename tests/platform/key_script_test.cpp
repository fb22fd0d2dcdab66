// Reading key scripts: what each form stands for, and the faults a script can have.
#include "platform/host/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"

namespace fs::platform {
namespace {

using Kind = KeyScriptItem::Kind;
// The extended half of the codes starts at 256: {key 328} has to read as kExt + 72, and {key 511}
// is the highest code accepted.
constexpr uint16_t kExt = KeySink::kExtended;

// The helpers below start from this and set just the fields their form uses, so the others keep
// the defaults of KeyScriptItem.
KeyScriptItem Item(Kind kind) {
  KeyScriptItem item;
  item.kind = kind;
  return item;
}
KeyScriptItem Key(uint16_t code) {
  KeyScriptItem item = Item(Kind::kKey);
  item.key = code;
  return item;
}
KeyScriptItem Wait(int64_t micros) {
  KeyScriptItem item = Item(Kind::kWait);
  item.micros = micros;
  return item;
}
KeyScriptItem Shot(const std::string& path) {
  KeyScriptItem item = Item(Kind::kShot);
  item.path = path;
  return item;
}
// An empty path stands for a {gif} written without a name; {shot} and {text} are refused without
// one.
KeyScriptItem Gif(const std::string& path) {
  KeyScriptItem item = Item(Kind::kGif);
  item.path = path;
  return item;
}
KeyScriptItem Seed(double seconds) {
  KeyScriptItem item = Item(Kind::kSeed);
  item.seconds = seconds;
  return item;
}
KeyScriptItem Exit() { return Item(Kind::kExit); }
// `at` is the offset of the opening brace counted from 0, while error texts count characters from
// 1. After a leading x the first {expect ...} of the table is at 1 and, being 20 characters long,
// puts the next one at 21. A row of 0 means the script gave none, since written rows run from 1 to
// 30.
KeyScriptItem Expect(const std::string& text, size_t at, int row = 0) {
  KeyScriptItem item = Item(Kind::kExpect);
  item.text = text;
  item.at = at;
  item.row = row;
  return item;
}
KeyScriptItem Text(const std::string& path) {
  KeyScriptItem item = Item(Kind::kText);
  item.path = path;
  return item;
}

struct GoodCase {
  const char* script;
  std::vector<KeyScriptItem> items;
};

TEST(KeyScriptTest, ReadsEveryForm) {
  // A } outside braces is an ordinary key, but { opens a form and so has to be written {{}. Names
  // ignore case and blanks around them. Seconds become whole microseconds, so 1e-6 gives 1. In
  // {expect}, "row" selects a row just when a blank and more text follow: "row" alone and "rows 2"
  // are texts to look for.
  const GoodCase cases[] = {
      {"", {}},
      {"aB 1", {Key('a'), Key('B'), Key(' '), Key('1')}},
      {"}", {Key('}')}},
      {"{{}", {Key('{')}},
      {"{{}{{}x", {Key('{'), Key('{'), Key('x')}},
      {"{Enter}{Esc}{Space}{Backspace}{Tab}", {Key(13), Key(27), Key(32), Key(8), Key(9)}},
      {"{Up}{Down}{Left}{Right}", {Key(kExt + 72), Key(kExt + 80), Key(kExt + 75), Key(kExt + 77)}},
      {"{Home}{End}{PgUp}{PgDn}{Ins}{Del}",
       {Key(kExt + 71), Key(kExt + 79), Key(kExt + 73), Key(kExt + 81), Key(kExt + 82),
        Key(kExt + 83)}},
      {"{F1}{F10}{F11}{F12}", {Key(kExt + 59), Key(kExt + 68), Key(kExt + 133), Key(kExt + 134)}},
      {"{ShiftTab}", {Key(kExt + 15)}},
      {"{enter}{ENTER}{ Enter }", {Key(13), Key(13), Key(13)}},
      {"{key 1}{key 511}{key 328}", {Key(1), Key(511), Key(kExt + 72)}},
      {"{wait 2}{wait 0.25}{wait 0}{wait 1e-6}", {Wait(2000000), Wait(250000), Wait(0), Wait(1)}},
      {"{WAIT   .5 }", {Wait(500000)}},
      {"{shot out/a b.png}", {Shot("out/a b.png")}},
      {"{gif lesson 1.gif}x{GIF}{gif  }", {Gif("lesson 1.gif"), Key('x'), Gif(""), Gif("")}},
      {"{seed 43200.5}x", {Seed(43200.5), Key('x')}},
      {"ab{exit}", {Key('a'), Key('b'), Exit()}},
      {"x{expect Score:  10 }{EXPECT row 3 Game over}{expect row}{expect rows 2}",
       {Key('x'), Expect("Score:  10", 1), Expect("Game over", 21, 3), Expect("row", 45),
        Expect("rows 2", 57)}},
      {"{text out/screen 1.txt}", {Text("out/screen 1.txt")}},
      // Line breaks are layout, a tab character is the Tab key.
      {"a\r\nb\n\tc", {Key('a'), Key('b'), Key(9), Key('c')}},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(ParseKeyScript(c.script), c.items);
  }
}

struct BadCase {
  const char* script;
  const char* message;  // a part of the error's text
};

TEST(KeyScriptTest, FaultsAreNamedWithTheirPlace) {
  // An argument has to be a number to its last character, so 1.5s fails, and nan and inf are
  // refused too. A day has 86400 seconds, which makes that the first seed past the end. {exit now}
  // is an unknown key because {exit} takes no argument. Byte 195 is 0xC3, the first of the two
  // bytes of the accented letter.
  const BadCase cases[] = {
      {"ab{Enter", "character 3: unclosed {"},
      {"{", "character 1: unclosed {"},
      {"{Enter{Esc}", "unclosed {"},
      {"x{Return}", "character 2: unknown key {Return}"},
      {"{F13}", "unknown key {F13}"},
      {"{}", "empty {}"},
      {"{Enter now}", "unknown key"},
      {"{wait}", "{wait} needs a number of seconds"},
      {"{wait x}", "{wait} needs a number of seconds, not \"x\""},
      {"{wait 1.5s}", "needs a number"},
      {"{wait -1}", "needs a number"},
      {"{wait nan}", "needs a number"},
      {"{wait inf}", "needs a number"},
      {"{wait 1e7}", "out of range"},
      {"{shot}", "{shot} needs a file name"},
      {"{shot   }", "{shot} needs a file name"},
      {"{key 0}", "needs a key code 1..511"},
      {"{key 512}", "needs a key code"},
      {"{key a}", "needs a key code"},
      {"a{seed 1}", "{seed} must come before everything else"},
      {"{seed 86400}", "not a time of day"},
      {"{exit now}", "unknown key"},
      {"ab{expect}", "character 3: {expect} needs the text to look for"},
      {"{expect   }", "needs the text to look for"},
      {"{expect row 2}", "{expect row 2} needs the text to look for"},
      {"{expect row 0 x}", "needs a row 1..30"},
      {"{expect row 31 x}", "needs a row 1..30"},
      {"{expect row two x}", "needs a row 1..30"},
      {"{text}", "{text} needs a file name"},
      {"caf\xc3\xa9", "character 4: byte 195 is not a key"},
      {"a\x01", "byte 1 is not a key"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.script);
    try {
      ParseKeyScript(c.script);
      // Not fatal, so the remaining cases still run after a script is wrongly accepted.
      ADD_FAILURE() << "accepted";
    } catch (const KeyScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(KeyScriptTest, EveryKeyCodeReadsBackFromItsText) {
  // Code 0 is left out because {key 0} is a fault; the last code tried is 2 * 256 - 1 = 511.
  for (int code = 1; code < 2 * kExt; ++code) {
    const auto key = static_cast<uint16_t>(code);
    const std::string text = KeyScriptText(key);
    SCOPED_TRACE(text);
    const auto items = ParseKeyScript(text);
    // Fatal, because items[0] below needs an element to exist.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], Key(key));
  }
  // The round trip would also hold if 13 were written {key 13}, so these lines pin the spelling
  // itself.
  EXPECT_EQ(KeyScriptText(13), "{Enter}");
  EXPECT_EQ(KeyScriptText('{'), "{{}");
  EXPECT_EQ(KeyScriptText(kExt + 72), "{Up}");
}

}  // namespace
}  // namespace fs::platform

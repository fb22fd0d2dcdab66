/*
 * Rewrites the compiler's output so that an error raised inside a kit header is shown at the line
 * of the game that led to it. ExplainMessages matches on a copy of the lines without colour and
 * holds context lines until the message after them is known. For an error it moves, PlaceIn gives
 * the game's line, CallAt reads the call there from the source, and ArgumentOfType tries to tell
 * which argument is meant. When the call or argument cannot be told, the message gets less exact;
 * when no line of the game is found, the text passes through as it came.
 */
#include "tools/fsgame/messages.h"

#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

namespace fs::fsgame {

namespace {

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final line end adds no empty line: "a\nb\n" gives two lines, while "a\n\nb" gives three.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

struct Place {
  int line = 0;
  int column = 0;
};

// "FILE:L:C: rest" for the game's FILE: the place and what follows it.
std::optional<Place> PlaceIn(const std::string& plain, const std::string& source,
                             std::string* rest = nullptr) {
  if (plain.rfind(source + ":", 0) != 0) return std::nullopt;
  static const std::regex kPlace(R"(^(\d+):(\d+):\s*(.*)$)");
  const std::string tail = plain.substr(source.size() + 1);
  std::smatch match;
  if (!std::regex_match(tail, match, kPlace)) return std::nullopt;
  if (rest != nullptr) *rest = match[3];
  return Place{std::stoi(match[1]), std::stoi(match[2])};
}

std::vector<std::string> SourceLines(const std::string& source) {
  // An unreadable file gives no lines; CallAt then finds no call and the message goes out without
  // its source line.
  std::ifstream in(source);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The routine a call at `at` (its opening parenthesis, as the compiler points at it)
// calls, and its arguments' texts.
struct Call {
  std::string routine;
  std::vector<std::string> arguments;
};

// For "  Print(x, f(1, 2));" and column 8 the routine is "Print" and the arguments are "x" and "
// f(1, 2)". Gives nothing when the column is not at an opening parenthesis, no name stands before
// it, or the call is not closed by the end of the file.
std::optional<Call> CallAt(const std::vector<std::string>& lines, Place at) {
  if (at.line < 1 || static_cast<size_t>(at.line) > lines.size()) return std::nullopt;
  const std::string& first = lines[static_cast<size_t>(at.line - 1)];
  // The compiler counts columns from 1.
  size_t open = static_cast<size_t>(std::max(at.column - 1, 0));
  if (open >= first.size() || first[open] != '(') return std::nullopt;
  size_t name_end = open;
  while (name_end > 0 && first[name_end - 1] == ' ') --name_end;
  size_t name_start = name_end;
  // Stops at anything that is not part of a name, so "ui::Print(" gives "Print".
  while (name_start > 0 && (std::isalnum(static_cast<unsigned char>(first[name_start - 1])) ||
                            first[name_start - 1] == '_')) {
    --name_start;
  }
  Call call;
  call.routine = first.substr(name_start, name_end - name_start);
  if (call.routine.empty()) return std::nullopt;
  int depth = 0;
  std::string argument;
  bool in_text = false;
  // A call may run over several lines: the first is read from the parenthesis on, the others from
  // their start, and each line end counts as a blank.
  for (size_t l = static_cast<size_t>(at.line - 1); l < lines.size(); ++l) {
    const std::string& line = lines[l];
    for (size_t i = l == static_cast<size_t>(at.line - 1) ? open : 0; i < line.size(); ++i) {
      const char c = line[i];
      if (in_text) {
        argument += c;
        // An escaped character is taken along with its backslash, so \" does not end the text.
        // Commas and parentheses inside a text do not count.
        if (c == '\\' && i + 1 < line.size()) {
          argument += line[++i];
        } else if (c == '"') {
          in_text = false;
        }
        continue;
      }
      if (c == '"') in_text = true;
      if (c == '(') {
        // The call's own parenthesis is not part of an argument, but nested ones are kept. Only a
        // comma at depth 1 separates arguments.
        if (depth++ == 0) continue;
      } else if (c == ')') {
        if (--depth == 0) {
          // A call without arguments gives a single empty one, which ArgumentOfType passes over
          // because it is no name.
          call.arguments.push_back(argument);
          return call;
        }
      } else if (c == ',' && depth == 1) {
        call.arguments.push_back(argument);
        argument.clear();
        continue;
      }
      argument += c;
    }
    argument += ' ';
  }
  return std::nullopt;
}

std::string Trim(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The argument of the call that is a variable of `type` (as the kit's message names it:
// "double&", "char (&)[8]"), when exactly one is: 1 for the first; 0 when not told.
size_t ArgumentOfType(const Call& call, const std::string& type,
                      const std::vector<std::string>& lines) {
  // Takes the words of the type up to the first sign: "const double&" gives "double" and "char
  // (&)[8]" gives "char". Namespaces are cut off below, since the game may write the type without
  // them.
  static const std::regex kBase(R"(^\s*(?:const\s+)?([A-Za-z_][\w:]*(?:\s+[A-Za-z_]\w*)*))");
  std::smatch base;
  if (!std::regex_search(type, base, kBase)) return 0;
  std::string base_type = base[1];
  if (const size_t colon = base_type.rfind("::"); colon != std::string::npos) {
    base_type = base_type.substr(colon + 2);
  }
  static const std::regex kName(R"(^[A-Za-z_]\w*$)");
  size_t found = 0;
  for (size_t i = 0; i < call.arguments.size(); ++i) {
    const std::string name = Trim(call.arguments[i]);
    // Only a bare variable name can be looked up in the source; numbers, texts and expressions are
    // passed over.
    if (!std::regex_match(name, kName)) continue;
    // A search by text, without regard to scope: the type, then the name, with none of ; ( ) { } =
    // between. "double x, y;" declares both x and y. Type and name hold only word characters and
    // blanks here, so they need no escaping.
    const std::regex declared("\\b" + base_type + "\\b[^;(){}=]*\\b" + name + "\\b");
    for (const std::string& line : lines) {
      if (std::regex_search(line, declared)) {
        // A second argument that fits as well makes the answer uncertain, and naming the wrong one
        // would mislead more than naming none.
        if (found != 0 && found != i + 1) return 0;
        found = i + 1;
        break;
      }
    }
  }
  return found;
}

}  // namespace

std::string WithoutColour(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      // Skips to the letter or sign that ends the sequence, as the m in "\x1b[01;31m"; the loop's
      // own step passes over it. A sequence cut off by the end of the text is dropped.
      i += 2;
      while (i < text.size() && !(text[i] >= '@' && text[i] <= '~')) ++i;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

std::string ExplainMessages(std::string_view messages, const std::string& source) {
  const std::vector<std::string> lines = Lines(messages);
  const bool colour = messages.find('\x1b') != std::string_view::npos;
  std::vector<std::string> plain;
  // Line i of plain is line i of lines: one is matched, the other is printed.
  for (const std::string& line : lines) plain.push_back(WithoutColour(line));
  std::vector<std::string> source_lines;
  bool source_read = false;

  std::string out;
  // Lines of the context of the next message (included from, in instantiation of,
  // required from) are held until the message shows whether it is the kit's.
  size_t held = 0;
  bool holding = false;
  static const std::regex kKitError(R"(^(.*):\d+:\d+: error: (.*)$)");
  static const std::regex kInstantiation(R"(In instantiation of .*\[with T = (.*)\]’?:?\s*$)");
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& p = plain[i];
    const bool context = p.rfind("In file included from", 0) == 0 ||
                         p.rfind("                 from ", 0) == 0 ||
                         p.find(": In instantiation of ") != std::string::npos ||
                         p.find(":   required from") != std::string::npos ||
                         p.find(":   required by") != std::string::npos ||
                         p.find(": In member function") != std::string::npos ||
                         p.find(": In constructor") != std::string::npos;
    if (context) {
      // The context is the lines from held up to, not including, i.
      if (!holding) held = i;
      holding = true;
      continue;
    }
    std::smatch error;
    // An error without context, or one in the game's file, already stands where the player of the
    // code can act on it, so only errors located elsewhere are looked into.
    const bool kit_error = holding && std::regex_match(p, error, kKitError) &&
                           error[1].str() != source && !PlaceIn(p, source);
    std::optional<Place> at;
    std::string type;
    if (kit_error) {
      for (size_t h = held; h < i; ++h) {
        std::string rest;
        if (auto place = PlaceIn(plain[h], source, &rest);
            place && rest.rfind("required from", 0) == 0) {
          at = place;  // the last is the nearest to the error
        }
        std::smatch with;
        if (std::regex_search(plain[h], with, kInstantiation)) type = with[1];
      }
    }
    // No line of the game is known for this message: the held context goes out first, so the order
    // stays as the compiler had it.
    if (!at) {
      if (holding) {
        for (size_t h = held; h < i; ++h) out += lines[h] + "\n";
        holding = false;
      }
      out += lines[i] + "\n";
      continue;
    }
    holding = false;
    // The source is read once, and only when an error has to be moved.
    if (!source_read) {
      source_lines = SourceLines(source);
      source_read = true;
    }
    std::string what = error[2];
    // 25 is the length of the prefix with its final blank.
    if (what.rfind("static assertion failed: ", 0) == 0) what.erase(0, 25);
    std::string where;
    if (const std::optional<Call> call = CallAt(source_lines, *at)) {
      const size_t n = type.empty() ? 0 : ArgumentOfType(*call, type, source_lines);
      where = n > 0 ? "argument " + std::to_string(n) + " of " + call->routine + ": "
                    : "in this call of " + call->routine + ": ";
    }
    const std::string head =
        source + ":" + std::to_string(at->line) + ":" + std::to_string(at->column) + ":";
    out += colour ? "\x1b[01m\x1b[K" + head + "\x1b[m\x1b[K \x1b[01;31m\x1b[Kerror:\x1b[m\x1b[K "
                  : head + " error: ";
    out += where + what + "\n";
    if (at->line >= 1 && static_cast<size_t>(at->line) <= source_lines.size()) {
      char number[16];
      std::snprintf(number, sizeof number, "%5d", at->line);
      out += std::string(number) + " | " + source_lines[static_cast<size_t>(at->line - 1)] + "\n";
    }
    // The kit's own lines of this error (its source line, caret and notes) are left out:
    // they say the same in the kit's terms.
    while (i + 1 < lines.size()) {
      // Indented lines and notes outside the game's file belong to the replaced error. A note at
      // the game's own line ends the skipping and is handled by the next turn of the outer loop.
      const std::string& next = plain[i + 1];
      const bool own = next.rfind(" ", 0) == 0 || (next.find(": note: ") != std::string::npos &&
                                                   next.rfind(source + ":", 0) != 0);
      if (!own) break;
      ++i;
    }
  }
  // Context at the very end has no message after it to release it and would be lost.
  if (holding) {
    for (size_t h = held; h < lines.size(); ++h) out += lines[h] + "\n";
  }
  // Each line was given a line end, so the last one is taken back when the input had none.
  if (!messages.empty() && messages.back() != '\n' && !out.empty()) out.pop_back();
  return out;
}

}  // namespace fs::fsgame

/*
 * Shows the main menu and hands control to the order form or the demo-disk maker until the user
 * answers x or X. One Session goes through the whole run, so the prices set here reach the order
 * form, and its answers survive a return to the menu.
 */
#include "menu/fsmenu.h"

#include <algorithm>

#include "platform/screen.h"
#include "platform/text.h"

namespace fs::menu {

using namespace fs::platform;

void PrintAt(int row, int col, std::string_view text) {
  Locate(row, col);
  Print(text);
}

std::string AskAt(int row, int col, std::string_view question) {
  // With 80 columns and col 20 this writes 61 blanks, columns 20 to 80. The max keeps a column
  // past the edge from turning a negative count into a huge size_t.
  PrintAt(row, col, std::string(static_cast<size_t>(std::max(TextColumns() - col + 1, 0)), ' '));
  Locate(row, col);
  return InputLine(question);
}

void RunFsMenu(Session& session) {
  ClearScreen();
  SetMode(12);
  session.unit_price = kUnitPrice;
  session.unit_shipping = kUnitShipping;
  SetPalette(0, 30 + 256 * 30 + 65536 * 20);  // a dim olive grey behind every screen
  session.menu_choice.assign(1, ' ');
  ClearScreen();
  while (session.menu_choice != "x" && session.menu_choice != "X") {
    ClearScreen();
    session.menu_choice.assign(1, ' ');
    PrintAt(2, 24, "FunSprite Menu - 1.1 ");
    PrintAt(7, 10, "R = Registration Screen");
    PrintAt(9, 10, "M = Make Demos of FunSprite for distribution");
    PrintAt(14, 10, "-----------------------------------------");
    PrintAt(20, 10, "X = eXit");
    Locate(23, 10);
    session.menu_choice = InputLine("Enter Choice: ");
    if (session.menu_choice == "R" || session.menu_choice == "r") {
      RunOrderForm(session);
    } else if (session.menu_choice == "M" || session.menu_choice == "m") {
      RunDemoDiskMaker(session.settings);
    }
  }
  // The screen is left as it is: the window closes with the program.
}

}  // namespace fs::menu

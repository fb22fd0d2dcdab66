// fsmenu, the kit's distribution utility: the main menu, the order form and the demo-disk
// maker, and the values that live for one run.
#pragma once

#include <cstdint>
#include <string>

#include "menu/pricing.h"
#include "menu/settings.h"

namespace fs::menu {

// The order form's answers; kept for the whole run, so a second visit finds them again.
struct Order {
  std::string title;
  std::string first_name;
  std::string last_name;
  std::string organization;
  std::string address1;
  std::string address2;
  std::string city;
  std::string province;
  std::string post_code;
  std::string country;
  std::string phone;
  std::string licence_type;
  std::string heard_by;
  std::string paper;
  std::string payment;  // upper case
  std::string card_holder;
  std::string card_number;
  std::string card_expiry;

  std::string ontario;   // "Y" or "N"
  std::string canadian;  // "Y" or "N"
  int16_t copies = 0;
  std::string port;  // "LPT1:" .. "LPT4:"
  Amounts amounts;
};

struct Session {
  Settings settings;
  float unit_price = 0;
  float unit_shipping = 0;
  std::string menu_choice;
  Order order;
};

// The exit status of a run that a demo disk's failed check ended.
inline constexpr int kDemoRunAborted = 7;

// The whole program: start-up, then the menu until "X". Returns when the user leaves;
// an aborted demo disk ends the program with ProgramExit.
void RunFsMenu(Session& session);

// The order form, from its first information screen until F1 (after printing) or F3.
void RunOrderForm(Session& session);
// Prints the order on its port ("LPT1:" .. "LPT4:").
void PrintOrderForm(const Order& order, const Settings& settings);
// The demo-disk maker, from the terms screen until the user wants no further copy.
void RunDemoDiskMaker(const Settings& settings);

// Writes text at a row and column.
void PrintAt(int row, int col, std::string_view text);
// Asks a question at a row and column with the rest of the row blanked first, so that a
// question asked again shows only the new answer.
std::string AskAt(int row, int col, std::string_view question);

}  // namespace fs::menu

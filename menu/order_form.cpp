#include <array>
#include <cmath>
#include <optional>

#include "menu/fsmenu.h"
#include "platform/keys.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "platform/upper_case.h"

namespace fs::menu {

using namespace fs::platform;

namespace {

constexpr std::string_view kDashes35 = "-----------------------------------";

std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

void PrintLines(int row, std::initializer_list<std::string_view> lines) {
  Locate(row, 1);
  for (std::string_view line : lines) Print(line, true);
}

void InformationScreen1() {
  ClearScreen();
  PrintAt(1, 25, "FUNSPRITE Registration  -  Screen 1");
  PrintAt(2, 25, kDashes35);
  PrintLines(3,
             {
                 " ",
                 " - FUNSPRITE costs $34.95 Cdn + Shipping and Handling.",
                 "   Price is guaranteed until Dec 31st, 1994. After that time, please call our ",
                 "   voice-mail line at (555) 555-0100 for the current price, or ask by",
                 "   electronic mail: orders@example.org for orders and prices,",
                 "   help@example.org for questions about the kit.",
                 " ",
                 " - Payment may be made by cheque, money order or Visa in Canadian funds ",
                 "     Visa payments can be accepted by phone or Fax. (See README.TXT) ",
                 "     Please include your VISA information and sign the Registration Form.",
                 " ",
                 " - Please allow 2 weeks for delivery on North American orders, ",
                 "               3 to 4 weeks delivery on other orders.",
                 " ",
                 "   If you have any questions or problems regarding registration",
                 "   or FUNSPRITE, please call our Technical Support Line ",
                 "   at (555) 555-0150, or write to one of the electronic-mail contacts above.",
                 "",
                 "   Thank you for supporting this product and it's future development",
                 "   and we sincerely hope that you will have many hours of fun and learning",
                 "   with FUNSPRITE.",
                 "",
                 " Press any key to continue........",
             });
  WaitKey();
}

void InformationScreen2() {
  ClearScreen();
  PrintAt(1, 25, "FUNSPRITE Registration  -  Screen 2");
  PrintAt(2, 25, kDashes35);
  PrintLines(3, {
                    "",
                    "   To register for FUNSPRITE, please complete the information requested on",
                    "   the following screen, then print the Registration Form and mail or Fax,",
                    "   it, along with your payment, to Example Sprite Software Ltd.",
                    "",
                    "   Before we go to the Registration Screen, please answer the following",
                    "   question(s) :  ",
                });
}

// The number of copies, not 0. A refused answer is asked again in its place, its message on
// the row below, so the question never wanders down the screen.
int16_t AskCopies() {
  for (;;) {
    PrintAt(18, 20, std::string(static_cast<size_t>(TextColumns() - 19), ' '));
    Locate(18, 20);
    const std::optional<double> value =
        ParseNumber(InputLine("How many copies of FunSprite are you ordering : "));
    // As INPUT into an integer variable: a fraction is rounded, half to even.
    const double copies = value ? std::nearbyint(*value) : 0;
    std::string_view message;
    if (!value) {
      message = "Redo from start";
    } else if (copies < -32768.0 || copies > 32767.0) {
      message = "Overflow";
    }
    PrintAt(19, 1, Padded(std::string(message), static_cast<size_t>(TextColumns())));
    if (message.empty() && copies != 0) return static_cast<int16_t>(copies);
  }
}

void AskQuestions(Session& session) {
  Order& order = session.order;
  order.ontario.assign(1, ' ');
  while (order.ontario != "Y" && order.ontario != "N") {
    order.ontario = UpperCase(AskAt(12, 20, "Are you a resident of ONTARIO (Y/N)           : "));
  }
  if (order.ontario == "Y") {
    order.canadian.assign(1, 'Y');
  } else {
    order.canadian.assign(1, ' ');
    while (order.canadian != "Y" && order.canadian != "N") {
      order.canadian = UpperCase(AskAt(14, 20, "Are you a Canadian resident? (Y/N)            : "));
    }
  }
  order.copies = AskCopies();
  order.amounts.price = static_cast<float>(order.copies) * session.unit_price;
  std::string port = "0";
  while (port < "1" || port > "4") {
    port = AskAt(20, 20, "Select Printer (LPT) to print form : 1, 2, 3 or 4 : ");
  }
  order.port = "LPT" + port.substr(0, 1) + ":";
  Print("", true);
  Print("", true);
  Print("  Press any key to continue... ");
  WaitKey();
}

// An amount at column 70 of its row. One too wide for its format keeps the "%" form but is
// cut at the screen's edge rather than running on into the rows below.
void ShowAmount(int row, float amount) {
  constexpr int kColumn = 70;
  PrintAt(row, kColumn,
          FormatUsing(amount, kAmountFormat)
              .substr(0, static_cast<size_t>(TextColumns() - kColumn + 1)));
}

// One customer field: its question, how much of an answer it keeps, where it is shown.
struct Field {
  std::string_view question;
  size_t kept;
  int row;
  int col;
  std::string Order::*value;
};

constexpr std::array<Field, 14> kCustomerFields{{
    {"TITLE (Mr Mrs...) : ", 8, 4, 23, &Order::title},
    {"First Name and Initial  ", 25, 5, 23, &Order::first_name},
    {"Last  Name  ", 25, 6, 23, &Order::last_name},
    {"Organization Name (if applicable) ", 25, 7, 23, &Order::organization},
    {"Address Line 1 ", 25, 8, 23, &Order::address1},
    {"Address Line 2 ", 25, 9, 23, &Order::address2},
    {"City ", 25, 10, 23, &Order::city},
    {"Province/State ", 25, 11, 23, &Order::province},
    {"Post Code/ZIP Code ", 20, 12, 23, &Order::post_code},
    {"Country ", 25, 13, 23, &Order::country},
    {"Phone No -Format (nnn)-nnn-nnnn ", 20, 14, 23, &Order::phone},
    {"License Type (Private/School/Business) ", 20, 15, 23, &Order::licence_type},
    {"How did you hear about FunSprite (Ad/Demo/Network...) ", 25, 16, 23, &Order::heard_by},
    {"Which Paper or Network ", 25, 17, 23, &Order::paper},
}};
constexpr Field kPayment{"How will you pay for Registration (VISA/Cheque/Money Order) ", 15, 20, 33,
                         &Order::payment};
constexpr Field kCardHolder{"Card Holder's Name ", 25, 22, 33, &Order::card_holder};
constexpr Field kCardNumber{"Visa Card Number ", 25, 23, 33, &Order::card_number};
constexpr Field kCardExpiry{"Card Expiry Date  (Format MM/YY) ", 5, 24, 33, &Order::card_expiry};

// The form screen with its entry loop; left only through F1 or F3.
class FormScreen {
 public:
  explicit FormScreen(Session& session) : session_(session), order_(session.order) {}

  void Run() {
    pressed_ = 0;
    OnKey(1, [this] { Press(1); });
    OnKey(3, [this] { Press(3); });
    KeyEventsOn(1);
    KeyEventsOn(3);
    {
      // The keys stop being watched however the form is left, even when the program ends.
      struct Unwatch {
        ~Unwatch() {
          for (int k : {1, 3}) {
            KeyEventsOff(k);
            OnKey(k, nullptr);
          }
        }
      } unwatch;
      SetUp();
      EntryLoop();
    }
    if (pressed_ == 1) PrintOrderForm(order_, session_.settings);
  }

 private:
  // The first key acted on decides; a second one pressed on the same line is ignored.
  void Press(int key) {
    if (pressed_ == 0) pressed_ = key;
  }

  void SetUp() {
    ClearScreen();
    PrintAt(1, 1,
            " FunSprite Registration Form - Please enter information on next line (no commas)");
    constexpr std::array<std::string_view, 14> kLabels{
        "Title       : ", "First Name  : ", "Last Name   : ", "Org Name    : ", "Add Line 1  : ",
        "Add Line 2  : ", "City        : ", "Prov/State  : ", "Post/ZIP #  : ", "Country     : ",
        "Phone   No  : ", "Lic  type   : ", "Heard By    : ", "Paper/Netwk : "};
    for (size_t i = 0; i < kLabels.size(); ++i) PrintAt(4 + static_cast<int>(i), 3, kLabels[i]);
    PrintAt(19, 60, "          Canadian ");
    PrintAt(20, 60, " Price : ");
    PrintAt(21, 60, " -SHIP : ");
    PrintAt(22, 60, " - PST : ");
    PrintAt(23, 60, " - GST : ");
    PrintAt(24, 60, "          -------- ");
    PrintAt(25, 60, " TOTAL :");
    PrintAt(26, 60, "          -------- ");
    Amounts& a = order_.amounts;
    a = PriceOrder(order_.copies, order_.ontario == "Y", order_.canadian == "Y",
                   session_.unit_price, session_.unit_shipping);
    ShowAmount(20, a.price);
    ShowAmount(21, a.shipping);
    ShowAmount(22, a.pst);
    ShowAmount(23, a.gst);
    ShowAmount(25, a.total);
    PrintAt(20, 3, " Pay Registration by       : ");
    PrintAt(22, 3, "  - Card Holder's Name     : ");
    PrintAt(23, 3, "  - Card Number            : ");
    PrintAt(24, 3, "  - Expiry Date(MM/YY)     : ");
    PrintAt(28, 3, "Press F1 and Enter to print Registration Form ; F3 and Enter to EXIT");
  }

  // Asks a field's question on the entry line. false when F1 or F3 was pressed: the answer
  // typed on that line is then dropped.
  bool Ask(const Field& field, std::string& answer) {
    if (pressed_ != 0) return false;
    // The entry line is row 2 and the row below it, where a long answer runs on; both are
    // cleared to their last column, so nothing of an earlier answer stays behind.
    PrintAt(2, 3, std::string(static_cast<size_t>(TextColumns() - 2), ' '));
    PrintAt(3, 1, std::string(static_cast<size_t>(TextColumns()), ' '));
    Locate(2, 3);
    answer = InputLine(field.question, 2);
    return pressed_ == 0;
  }

  // Asks and stores: an answer greater than a blank replaces the field (cut to its kept
  // length); an empty one keeps it.
  bool AskAndStore(const Field& field, std::string& answer, bool upper = false) {
    if (!Ask(field, answer)) return false;
    if (answer > " ") {
      std::string kept = answer.substr(0, field.kept);
      order_.*field.value = upper ? UpperCase(kept) : kept;
    }
    return true;
  }

  void Show(const Field& field) {
    PrintAt(field.row, field.col, Padded(order_.*field.value, field.kept));
  }

  void EntryLoop() {
    std::string answer;
    for (;;) {
      for (const Field& field : kCustomerFields) {
        if (!AskAndStore(field, answer)) return;
        Show(field);
      }
      do {
        if (!AskAndStore(kPayment, answer, true)) return;
      } while (order_.payment.empty() ||
               (order_.payment[0] != 'C' && order_.payment[0] != 'M' && order_.payment[0] != 'V'));
      Show(kPayment);
      if (order_.payment[0] == 'V') {
        do {
          if (!AskAndStore(kCardHolder, answer)) return;
        } while (!(answer > " "));
        Show(kCardHolder);
        do {
          if (!AskAndStore(kCardNumber, answer)) return;
        } while (!(order_.card_number > " "));
        Show(kCardNumber);
        do {
          if (!AskAndStore(kCardExpiry, answer)) return;
        } while (!(order_.card_expiry > " "));
        Show(kCardExpiry);
      } else {
        for (int row = 22; row <= 24; ++row) PrintAt(row, 33, std::string(28, ' '));
        for (std::string* card : {&order_.card_holder, &order_.card_number, &order_.card_expiry}) {
          card->assign(1, ' ');
        }
      }
    }
  }

  Session& session_;
  Order& order_;
  int pressed_ = 0;  // 1 or 3 once F1 or F3 has been pressed
};

}  // namespace

void RunOrderForm(Session& session) {
  InformationScreen1();
  InformationScreen2();
  AskQuestions(session);
  FormScreen(session).Run();
}

}  // namespace fs::menu

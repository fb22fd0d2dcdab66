/*
 * Prints an order's registration form, one line at a time, on the printer port the order names.
 * PrintOrderForm opens the port, sends an empty line until the port takes it, then writes the
 * lines that FormLines builds. A refused write goes through NotReady, which holds the program
 * until a key is pressed. The amounts come ready-made from the order and are only formatted here.
 */
#include <cstdio>
#include <vector>

#include "menu/fsmenu.h"
#include "platform/keys.h"
#include "platform/text.h"

namespace fs::menu {

using namespace fs::platform;

namespace {

std::string DateText(const Date& d) {
  char text[16];
  // The remainders bound each field, so even negative values need at most 13 characters and the
  // terminator, which fit the 16 bytes. Month comes first: 5 March 1995 gives 03-05-1995.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month % 100, d.day % 100, d.year % 10000);
  return text;
}

// Each element is one printed line, so adding or removing one shifts everything below it. Order
// fields go in unclipped, and a long value lengthens its line. The TOTAL label is one character
// shorter than the other amount labels because kTotalFormat is one wider, which keeps the last
// digits in one column.
std::vector<std::string> FormLines(const Order& o, const Date& today) {
  const std::string in10(10, ' ');
  const std::string in31(31, ' ');
  const std::string in12(12, ' ');
  return {
      "",
      "",
      "     " + DateText(today) + "                FunSprite Registration Form ",
      "",
      in10 + "    Name        :    " + o.title + " " + o.first_name + " " + o.last_name,
      in10 + "    Org Name    :    " + o.organization,
      "",
      in10 + "    Address     :    " + o.address1,
      in31 + o.address2,
      in31 + o.city,
      in31 + o.province + "  " + o.post_code,
      in31 + o.country,
      "",
      "",
      in10 + "    Phone   No  :    " + o.phone,
      "",
      in10 + "    Lic  type   :    " + o.licence_type,
      in10 + "    Heard By    :    " + o.heard_by,
      in10 + "    Paper/Netwk :    " + o.paper,
      "",
      // The number alone, with no blanks around it.
      in10 + "    No. Licenses:    " + std::to_string(o.copies),
      "",
      "",
      "     Pay Registration by  :    " + o.payment,
      "",
      "      - Card Holder's Name:    " + o.card_holder,
      "      - Card Number       :    " + o.card_number,
      "      - Expiry Date(MM/YY):    " + o.card_expiry,
      " ",
      "",
      "",
      " Cardholder Signature:  ______________________",
      "",
      " ",
      "                                 Canadian  ",
      "                      Price : " + FormatUsing(o.amounts.price, kAmountFormat),
      "                      -SHIP : " + FormatUsing(o.amounts.shipping, kAmountFormat),
      "                      - PST : " + FormatUsing(o.amounts.pst, kAmountFormat),
      "                      - GST : " + FormatUsing(o.amounts.gst, kAmountFormat),
      "                                -------- ",
      "                     TOTAL  :" + FormatUsing(o.amounts.total, kTotalFormat),
      "                                -------- ",
      "",
      "     Please mail Registration Form, along with Cheque or Money ",
      "     Order for above amount in Canadian funds to ",
      in12 + "Example Sprite Software Ltd.",
      in12 + "FunSprite Registrations",
      in12 + "100 Sample Road, Unit 0",
      in12 + "Anytown, Ontario",
      in12 + "X0X 0X0",
      in12 + "Canada",
      "",
      "    If paying by VISA, please sign authorisation above. For VISA payments,",
      "    you may fax the signed form to (555) 555-0199.",
      "",
      "",
      "",
  };
}

void NotReady() {
  PrintAt(2, 3, "Printer not ready. Press any key to re-try");
  WaitKey();
}

}  // namespace

void PrintOrderForm(const Order& order, const Settings& settings) {
  // The fourth character is the digit: "LPT2:" gives 2. The size test keeps the index inside a
  // short or empty name.
  int port_number = order.port.size() > 3 ? order.port[3] - '0' : 1;
  // Falling back to port 1 also keeps the index into the four settings.ports entries in range.
  if (port_number < 1 || port_number > 4) port_number = 1;
  const std::unique_ptr<PrinterPort> port =
      settings.open_port ? settings.open_port(port_number)
                         : OpenFilePort(settings.ports[static_cast<size_t>(port_number - 1)]);
  // The empty readiness line is the printout's first line.
  while (!port->WriteLine("")) NotReady();
  for (const std::string& line : FormLines(order, settings.today())) {
    // A refused line is not printed again; the printout goes on with the next one.
    if (!port->WriteLine(line)) NotReady();
  }
}

}  // namespace fs::menu

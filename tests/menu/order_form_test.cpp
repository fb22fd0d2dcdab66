// The order form through the keyboard and the screen: questions, pricing, entry rules, keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace fs::menu::testing {
namespace {

// From the main menu to the form screen: both information screens and the questions.
void ToForm(ScriptBackend& s, std::string_view ontario, std::string_view canadian,
            std::string_view copies, std::string_view port = "1") {
  s.Answer("R");
  s.Keys(" ");  // information screen 1
  s.Answer(ontario);
  // An Ontario resident is not asked this question, so callers pass an empty string for it. Typing
  // an empty line instead would answer the copies question and put every later answer one question
  // out of step.
  if (!canadian.empty()) s.Answer(canadian);
  s.Answer(copies);
  s.Answer(port);
  s.Keys(" ");  // "Press any key to continue... "
}

// The amounts as text exactly as they stand on the screen, leading blanks included, so a
// comparison also covers their alignment.
struct Amount {
  std::string price, shipping, pst, gst, total;
};

// Reads the eight cells from column 70 that an amount fills when it fits. The total stands in row
// 25, one row apart from the others. It has to be called from a Then step while the form is
// showing.
Amount ShownAmounts() {
  return {Cells(20, 70, 8), Cells(21, 70, 8), Cells(22, 70, 8), Cells(23, 70, 8), Cells(25, 70, 8)};
}

// One row of the pricing table. An empty canadian goes with an Ontario order, where ToForm must
// not answer that question.
struct PriceCase {
  const char* name;
  std::vector<std::string> copies;  // one order per entry, in one run
  const char* ontario;
  const char* canadian;
  Amount shown;  // for the last order
};

class PricingTest : public ::testing::TestWithParam<PriceCase> {};

// Each order goes from the main menu to the form and back, and overwrites the amounts read before,
// so only the last order is compared. With the copies {"2", "3"} the result must equal a lone
// order of 3, which shows that nothing of the first order is carried into the second.
TEST_P(PricingTest, FormScreenShowsEveryAmount) {
  const PriceCase& c = GetParam();
  MenuRun run;
  Amount shown;
  for (const std::string& copies : c.copies) {
    ToForm(run.script, c.ontario, c.canadian, copies);
    run.script.Then([&] { shown = ShownAmounts(); });
    // F3 takes effect only once the line is ended, so an empty answer follows it to get back to
    // the main menu.
    run.script.Key(kF3);
    run.script.Answer("");
  }
  run.script.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(shown.price, c.shown.price);
  EXPECT_EQ(shown.shipping, c.shown.shipping);
  EXPECT_EQ(shown.pst, c.shown.pst);
  EXPECT_EQ(shown.gst, c.shown.gst);
  EXPECT_EQ(shown.total, c.shown.total);
}

// A copy costs 34.95 plus 4.50 shipping. On their sum, 39.45, Ontario orders pay 8% PST (3.156)
// and 7% GST (2.7615), other Canadian orders only the GST, and orders from abroad neither. The
// total adds the unrounded amounts: for 110 copies the four amounts shown add up to 4,990.43, but
// the total is 4,990.42, because 4990.425 in single precision lies just below the half cent.
INSTANTIATE_TEST_SUITE_P(
    Orders, PricingTest,
    ::testing::Values(PriceCase{"OneOntario",
                                {"1"},
                                "Y",
                                "",
                                {"   34.95", "    4.50", "    3.16", "    2.76", "   45.37"}},
                      PriceCase{"OneCanada",
                                {"1"},
                                "N",
                                "Y",
                                {"   34.95", "    4.50", "    0.00", "    2.76", "   42.21"}},
                      PriceCase{"OneAbroad",
                                {"1"},
                                "N",
                                "N",
                                {"   34.95", "    4.50", "    0.00", "    0.00", "   39.45"}},
                      PriceCase{"ThreeOntario",
                                {"3"},
                                "Y",
                                "",
                                {"  104.85", "   13.50", "    9.47", "    8.28", "  136.10"}},
                      // 0.07 x 394.5 in single precision lies just below 27.615.
                      PriceCase{"TenOntario",
                                {"10"},
                                "Y",
                                "",
                                {"  349.50", "   45.00", "   31.56", "   27.61", "  453.67"}},
                      // Totals whose cents depend on how the four amounts are added: the
                      // exact sum, stored once in single precision.
                      PriceCase{"TwentySixOntario",
                                {"26"},
                                "Y",
                                "",
                                {"  908.70", "  117.00", "   82.06", "   71.80", "1,179.56"}},
                      PriceCase{"FiftyFourOntario",
                                {"54"},
                                "Y",
                                "",
                                {"1,887.30", "  243.00", "  170.42", "  149.12", "2,449.84"}},
                      PriceCase{"SeventyOntario",
                                {"70"},
                                "Y",
                                "",
                                {"2,446.50", "  315.00", "  220.92", "  193.31", "3,175.73"}},
                      PriceCase{"HundredTenOntario",
                                {"110"},
                                "Y",
                                "",
                                {"3,844.50", "  495.00", "  347.16", "  303.77", "4,990.42"}},
                      PriceCase{"TwoThenThree",
                                {"2", "3"},
                                "Y",
                                "",
                                {"  104.85", "   13.50", "    9.47", "    8.28", "  136.10"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(AmountFormat, RoundsTheStoredValueAndMarksWhatDoesNotFit) {
  struct Case {
    float value;
    std::string_view format;
    std::string shown;
  } cases[] = {
      {34.95f, kAmountFormat, "   34.95"},
      {1234.5f, kAmountFormat, "1,234.50"},
      {0.0f, kAmountFormat, "    0.00"},
      {0.125f, kAmountFormat, "    0.13"},  // an exact half cent goes away from zero
      {-0.125f, kAmountFormat, "   -0.13"},
      {27.615f, kAmountFormat, "   27.61"},  // stored as 27.6149998
      {-34.95f, kAmountFormat, "  -34.95"},
      {9999.99f, kAmountFormat, "9,999.99"},
      {12345.67f, kAmountFormat, "%12,345.67"},
      {-1234.5f, kAmountFormat, "%-1,234.50"},
      {45.3675f, kTotalFormat, "    45.37"},
      {12345.67f, kTotalFormat, "12,345.67"},
      {1234567.0f, kTotalFormat, "%1,234,567.00"},
  };
  // A value that fits is padded on the left, to eight characters by kAmountFormat and to nine by
  // kTotalFormat. One that does not fit is written out in full behind a percent sign: -1,234.50
  // needs nine characters, so in the narrower format it comes out as ten. The minus sign counts
  // towards the width.
  for (const Case& c : cases) EXPECT_EQ(FormatUsing(c.value, c.format), c.shown) << c.value;
}

// The largest amounts the form can be made to show come from copies near the ends of the accepted
// range. 30000 copies cost 1,048,500.00, which with its percent sign takes 13 characters; from
// column 70 only 11 fit, so the last two zeros are lost.
TEST(AmountFormat, AmountTooWideForItsFormatIsCutAtTheScreensEdge) {
  const struct {
    const char* copies;
    const char* ontario;
    const char* canadian;
    std::vector<std::string> shown;  // columns 70 to 80 of rows 20 to 23 and 25
  } cases[] = {
      {"30000",
       "Y",
       "",
       {"%1,048,500.", "%135,000.00", "%94,680.00 ", "%82,845.00 ", "%1,361,025."}},
      {"-32768",
       "N",
       "N",
       {"%-1,145,241", "%-147,456.0", "    0.00   ", "    0.00   ", "%-1,292,697"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copies);
    MenuRun run;
    std::vector<std::string> shown;
    std::vector<std::string> column_one;
    ToForm(run.script, c.ontario, c.canadian, c.copies);
    run.script.Then([&] {
      for (int row : {20, 21, 22, 23, 25}) shown.push_back(Cells(row, 70, 11));
      // A screen that wrapped long text would carry the rest of an amount to column 1 of the next
      // row. The rest is two or three characters here, so two cells are enough to see it.
      for (int row = 21; row <= 27; ++row) column_one.push_back(Cells(row, 1, 2));
    });
    run.script.Key(kF3);
    run.script.Answer("");
    run.script.Answer("X");
    EXPECT_EQ(run.Run(), -1);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(column_one, std::vector<std::string>(7, "  ")) << "nothing ran on to the next rows";
  }
}

// --- questions ------------------------------------------------------------------------

TEST(OrderQuestions, AskAgainUntilValid) {
  // The cursor's row tells which question is being asked: 12 for Ontario, 14 for Canada, 18 for
  // the copies and 20 for the port. A refused answer leaves the cursor in its row, an accepted one
  // moves it on.
  MenuRun run;
  ScriptBackend& s = run.script;
  s.Answer("R");
  s.Keys(" ");
  s.Answer("yes");
  s.Then([] { EXPECT_EQ(platform::CursorRow(), 12) << "\"yes\" is asked again"; });
  s.Answer("y");
  s.Then([] {
    EXPECT_EQ(platform::CursorRow(), 18) << "\"y\" skips the Canadian question";
    EXPECT_EQ(Row(14), "");
  });
  s.Answer("0");
  s.Then([] { EXPECT_EQ(platform::CursorRow(), 18) << "\"0\" is asked again"; });
  s.Answer("abc");
  s.Then([] { EXPECT_EQ(Row(19), "Redo from start"); });
  s.Answer("2");
  s.Then([] { EXPECT_EQ(platform::CursorRow(), 20); });
  s.Answer("40");
  s.Then([] { EXPECT_EQ(platform::CursorRow(), 20) << "\"40\" is asked again"; });
  s.Answer("5");
  s.Then([] { EXPECT_EQ(platform::CursorRow(), 20) << "\"5\" is asked again"; });
  s.Answer("");
  s.Then([] { EXPECT_EQ(platform::CursorRow(), 20) << "an empty answer is asked again"; });
  // The port answer is read as a number with the rest ignored, so "2x" gives port 2, although the
  // copies question refuses the same text. The whole number counts, not its first digit, or "40"
  // would not differ from "4".
  s.Answer("2x");
  s.Then([] { EXPECT_EQ(Row(23), "  Press any key to continue..."); });
  run.Run();
  EXPECT_EQ(run.session.order.ontario, "Y");
  // This question was skipped: answering Y for Ontario sets the Canadian answer as well, and GST
  // depends on it.
  EXPECT_EQ(run.session.order.canadian, "Y");
  EXPECT_EQ(run.session.order.copies, 2);
  EXPECT_EQ(run.session.order.port, "LPT2:");
}

TEST(OrderQuestions, RefusedCopiesAnswerIsAskedAgainInItsPlace) {
  const std::string question =
      std::string(19, ' ') + "How many copies of FunSprite are you ordering : ? _";
  // Copies must fit a signed 16-bit number, -32768 to 32767. Text that is not wholly a number gets
  // one message, a number outside that range the other, and -32769 is the first value too low.
  const struct {
    const char* answer;
    const char* message;
  } cases[] = {
      {"abc", "Redo from start"},
      {"40000", "Overflow"},
      {"2x", "Redo from start"},
      {"-32769", "Overflow"},
      {"0", ""},  // asked again without a message
  };
  MenuRun run;
  ScriptBackend& s = run.script;
  s.Answer("R");
  s.Keys(" ");
  s.Answer("y");
  for (const auto& c : cases) {
    s.Answer(c.answer);
    // The step keeps a reference to its entry in cases, so the table has to outlive Run.
    s.Then([&] {
      SCOPED_TRACE(c.answer);
      EXPECT_EQ(platform::CursorRow(), 18);
      // The 19 blanks and the 50 characters of the question fill columns 1 to 69, so the cursor
      // belongs in column 70 after each refusal, however long the refused answer was.
      EXPECT_EQ(platform::CursorCol(), 70);
      EXPECT_EQ(Row(18), question) << "nothing of the answer before is left";
      EXPECT_EQ(Row(19), c.message);
      // Row 20 is where the port question would appear; it stays empty until the copies are
      // accepted.
      EXPECT_EQ(Row(20), "");
    });
  }
  s.Answer("12");
  s.Then([] {
    EXPECT_EQ(platform::CursorRow(), 20);
    EXPECT_EQ(Row(19), "") << "the message goes with a valid answer";
  });
  run.Run();
  EXPECT_EQ(run.session.order.copies, 12);
}

TEST(OrderQuestions, CanadianQuestionOnlyOutsideOntario) {
  MenuRun run;
  ScriptBackend& s = run.script;
  s.Answer("R");
  s.Keys(" ");
  s.Answer("n");
  s.Then([] {
    EXPECT_EQ(platform::CursorRow(), 14);
    EXPECT_EQ(Row(14),
              std::string(19, ' ') + "Are you a Canadian resident? (Y/N)            : ? _");
  });
  // Refused, so the next answer still belongs to the Canadian question; if it were accepted, the
  // "n" would go to the copies question instead.
  s.Answer("maybe");
  s.Answer("n");
  s.Answer("-2");  // a negative number of copies is taken
  s.Answer("3");
  run.Run();
  EXPECT_EQ(run.session.order.ontario, "N");
  EXPECT_EQ(run.session.order.canadian, "N");
  EXPECT_EQ(run.session.order.copies, -2);
  EXPECT_EQ(run.session.order.port, "LPT3:");
}

// --- the form ---------------------------------------------------------------------------

const std::vector<std::string> kCustomer = {"Mr",
                                            "Ada K.",
                                            "Lovelace",
                                            "Example School Board",
                                            "1 Test Street",
                                            "Apt 2",
                                            "Springfield",
                                            "Ontario",
                                            "X0X 0X0",
                                            "Canada",
                                            "(555)-555-0123",
                                            "School",
                                            "Demo",
                                            "Example Gazette"};

void TypeCustomer(ScriptBackend& s) {
  // Answers the 14 fields from title to paper and stops at the payment question, which each test
  // answers, skips or leaves in its own way.
  for (const std::string& answer : kCustomer) s.Answer(answer);
}

// Splits the printed text at each CR LF and drops the line ends. For "a\r\nb\r\n" it returns two
// lines and start ends at 6, the size of the text; a last line without CR LF would leave start
// short of it. An empty text passes that check with no lines, so callers also assert the number of
// lines.
std::vector<std::string> PrintedLines(const std::filesystem::path& file) {
  const std::string text = ReadFile(file);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t eol; (eol = text.find("\r\n", start)) != std::string::npos; start = eol + 2) {
    lines.push_back(text.substr(start, eol - start));
  }
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

TEST(OrderEntry, FieldsAreShownKeptAndCut) {
  MenuRun run;
  ScriptBackend& s = run.script;
  ToForm(s, "Y", "", "1");
  s.Then([] {
    EXPECT_EQ(Row(1),
              " FunSprite Registration Form - Please enter information on next line (no commas)");
    EXPECT_EQ(Row(2), "  TITLE (Mr Mrs...) : ? _");
    EXPECT_EQ(Row(4), "  Title       :");
    EXPECT_EQ(Cells(20, 60, 18), " Price :     34.95");
    EXPECT_EQ(Cells(25, 60, 18), " TOTAL :     45.37");
    EXPECT_EQ(Row(28), "  Press F1 and Enter to print Registration Form ; F3 and Enter to EXIT");
  });
  s.Answer("Mr");
  s.Answer("Ada K.");
  s.Answer("Lovelace-Byron-King-Noel-Milba");  // 30 characters: 25 are kept
  s.Then([] {
    EXPECT_EQ(Row(4), "  Title       :       Mr");
    EXPECT_EQ(Row(6), "  Last Name   :       Lovelace-Byron-King-Noel-");
    EXPECT_EQ(Row(2), "  Organization Name (if applicable) ? _") << "the entry line is cleared";
  });
  // The first three fields are answered above, so this goes on with the organization.
  for (size_t i = 3; i < kCustomer.size(); ++i) s.Answer(kCustomer[i]);
  // The payment is stored in capitals and padded to 15 cells on the screen. A money order needs no
  // card, so the next question is the title again.
  s.Answer("money order");
  s.Then([] {
    EXPECT_EQ(Cells(20, 33, 15), "MONEY ORDER    ");
    EXPECT_EQ(Row(2), "  TITLE (Mr Mrs...) : ? _") << "after payment the loop starts again";
  });
  // Second pass: Enter alone keeps every field.
  for (size_t i = 0; i < kCustomer.size(); ++i) s.Answer("");
  // The 14 empty answers above end at the payment question; this one keeps the payment as well.
  s.Answer("");
  s.Then([] {
    EXPECT_EQ(Row(6), "  Last Name   :       Lovelace-Byron-King-Noel-");
    EXPECT_EQ(Row(10), "  City        :       Springfield");
    EXPECT_EQ(Cells(20, 33, 15), "MONEY ORDER    ");
  });
  s.Key(kF3);
  s.Answer("");
  s.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  const Order& o = run.session.order;
  EXPECT_EQ(o.last_name, "Lovelace-Byron-King-Noel-");
  EXPECT_EQ(o.city, "Springfield");
  EXPECT_EQ(o.payment, "MONEY ORDER");
  // A payment without a card leaves a single blank in the card fields, not an empty string.
  EXPECT_EQ(o.card_holder, " ");
}

// Every field answered with five characters more than it keeps: each keeps and shows its own
// length, whatever the fields around it keep.
TEST(OrderEntry, EveryFieldKeepsItsOwnLength) {
  // The fields in the order in which the form asks for them, since the answers are typed by index.
  // Each entry gives the member of Order, the number of characters kept, and the row and column
  // where the value is shown.
  const struct {
    std::string Order::*value;
    size_t kept;
    int row;
    int col;
  } fields[] = {
      {&Order::title, 8, 4, 23},         {&Order::first_name, 25, 5, 23},
      {&Order::last_name, 25, 6, 23},    {&Order::organization, 25, 7, 23},
      {&Order::address1, 25, 8, 23},     {&Order::address2, 25, 9, 23},
      {&Order::city, 25, 10, 23},        {&Order::province, 25, 11, 23},
      {&Order::post_code, 20, 12, 23},   {&Order::country, 25, 13, 23},
      {&Order::phone, 20, 14, 23},       {&Order::licence_type, 20, 15, 23},
      {&Order::heard_by, 25, 16, 23},    {&Order::paper, 25, 17, 23},
      {&Order::payment, 15, 20, 33},     {&Order::card_holder, 25, 22, 33},
      {&Order::card_number, 25, 23, 33}, {&Order::card_expiry, 5, 24, 33},
  };
  std::vector<std::string> answers;
  for (size_t i = 0; i < std::size(fields); ++i) {
    // Each answer starts one letter further on than the one before, so a value stored or shown in
    // another field's place does not match. The title gets the 13 letters A to M and keeps A to H.
    std::string answer(fields[i].kept + 5, ' ');
    for (size_t k = 0; k < answer.size(); ++k) answer[k] = static_cast<char>('A' + (i + k) % 26);
    answers.push_back(answer);
  }
  // Index 14 is the payment. Without a card payment the form would skip the last three fields, and
  // their answers would go to the title and the fields after it.
  answers[14].replace(0, 1, "V");  // VISA, so that the card's fields are asked
  MenuRun run;
  ScriptBackend& s = run.script;
  ToForm(s, "Y", "", "1");
  for (const std::string& answer : answers) s.Answer(answer);
  std::vector<std::string> shown;
  s.Then([&] {
    // One cell more than the field keeps is read and must be blank, so a value shown one character
    // too long is noticed.
    for (const auto& f : fields) shown.push_back(Cells(f.row, f.col, static_cast<int>(f.kept) + 1));
  });
  s.Key(kF3);
  s.Answer("");
  s.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  ASSERT_EQ(shown.size(), std::size(fields));
  for (size_t i = 0; i < std::size(fields); ++i) {
    const std::string kept = answers[i].substr(0, fields[i].kept);
    EXPECT_EQ(run.session.order.*fields[i].value, kept) << "row " << fields[i].row;
    EXPECT_EQ(shown[i], kept + " ") << "row " << fields[i].row;
  }
}

// The question takes 58 columns of row 2, which leaves room for 22 of the 25 characters typed; the
// last three and the cursor go to row 3. Ending the line must clear both rows, or the next,
// shorter question would stand among the remains.
TEST(OrderEntry, LongAnswerRunsOnToTheNextRowAndIsKeptWhole) {
  MenuRun run;
  ScriptBackend& s = run.script;
  ToForm(s, "Y", "", "1");
  for (size_t i = 0; i < 12; ++i) s.Answer(kCustomer[i]);  // title .. licence type
  s.Keys("Computer Shopper magazine");                     // 25 characters, all kept
  s.Then([] {
    EXPECT_EQ(Row(2),
              "  How did you hear about FunSprite (Ad/Demo/Network...) ? Computer Shopper magaz");
    EXPECT_EQ(Row(3), "ine_");
  });
  // 13 is Enter, sent by itself because the text was typed with Keys so that the screen could be
  // looked at before the line ended.
  s.Key(13);
  s.Then([] {
    EXPECT_EQ(Row(2), "  Which Paper or Network ? _") << "nothing left at columns 79 and 80";
    EXPECT_EQ(Row(3), "");
    EXPECT_EQ(Row(16), "  Heard By    :       Computer Shopper magazine");
  });
  s.Answer(kCustomer[13]);
  s.Answer("Cheque");
  s.Key(kF1);
  s.Answer("");
  s.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(run.session.order.heard_by, "Computer Shopper magazine");
  // ToForm chose port 1 by default, and what is printed to it ends up in LPT1.TXT in the run's
  // folder.
  const std::vector<std::string> lines = PrintedLines(run.dir / "LPT1.TXT");
  ASSERT_EQ(lines.size(), 58u);
  EXPECT_EQ(lines[18], std::string(14, ' ') + "Heard By    :    Computer Shopper magazine");
}

TEST(OrderEntry, PaymentRules) {
  MenuRun run;
  ScriptBackend& s = run.script;
  ToForm(s, "Y", "", "1");
  TypeCustomer(s);
  s.Answer("bank transfer");  // only C, M and V are taken
  s.Then([] { EXPECT_EQ(Row(2).substr(0, 38), "  How will you pay for Registration (V"); });
  s.Answer("visa");
  // Refused, so the name typed next still answers the same question.
  s.Answer("");  // the card holder must be given
  s.Then([] { EXPECT_EQ(Row(2), "  Card Holder's Name ? _"); });
  s.Answer("Ada Lovelace");
  s.Answer("4000 0000 0000 0002");
  s.Answer("12/99");
  s.Then([] {
    EXPECT_EQ(Cells(20, 33, 15), "VISA           ");
    EXPECT_EQ(Cells(22, 3, 29), "  - Card Holder's Name     : ");
    EXPECT_EQ(Cells(22, 33, 26), "Ada Lovelace              ");
    EXPECT_EQ(Cells(23, 33, 26), "4000 0000 0000 0002       ");
    EXPECT_EQ(Cells(24, 3, 35), "  - Expiry Date(MM/YY)     :  12/99");
  });
  // Second pass, still VISA: the number and date are kept, the holder asked until typed.
  for (size_t i = 0; i < kCustomer.size(); ++i) s.Answer("");
  // The first of these two empty answers keeps VISA. The second goes to the card holder and is
  // refused even though a name is stored, unlike the empty answers for the number and the date.
  s.Answer("");
  s.Answer("");
  s.Then([] { EXPECT_EQ(Row(2), "  Card Holder's Name ? _"); });
  s.Answer("A. Lovelace");
  s.Answer("");
  s.Then([] { EXPECT_EQ(Row(2), "  Card Expiry Date  (Format MM/YY) ? _"); });
  s.Answer("");
  // Third pass: cheque blanks the card lines.
  for (size_t i = 0; i < kCustomer.size(); ++i) s.Answer("");
  s.Answer("Cheque");
  s.Then([] {
    EXPECT_EQ(Cells(20, 33, 15), "CHEQUE         ");
    // The 30 cells from column 31 cover the widest card field, 25 characters from column 33, so
    // anything left of the old card details would show.
    for (int row = 22; row <= 24; ++row) EXPECT_EQ(Cells(row, 31, 30), std::string(30, ' '));
  });
  s.Key(kF3);
  s.Answer("");
  s.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  const Order& o = run.session.order;
  EXPECT_EQ(o.payment, "CHEQUE");
  EXPECT_EQ(o.card_holder, " ");
  EXPECT_EQ(o.card_number, " ");
  EXPECT_EQ(o.card_expiry, " ");
}

// A function key pressed in the middle of a line acts when Enter ends that line, and the line
// itself is dropped. "New", F1 and "town" therefore change nothing in the order: the form is
// printed with the city of the first pass, and the menu comes back.
TEST(OrderEntry, F1WhileTypingTheCityPrintsTheCityStoredBefore) {
  MenuRun run;
  ScriptBackend& s = run.script;
  ToForm(s, "Y", "", "1");
  TypeCustomer(s);
  s.Answer("C");
  // Six empty answers keep the fields before the city, so the next keys are typed at the city
  // question.
  for (int i = 0; i < 6; ++i) s.Answer("");  // title .. address line 2
  s.Keys("New");
  s.Key(kF1);
  s.Answer("town");
  s.Then([] { EXPECT_EQ(Row(20), "         X = eXit") << "back at the main menu"; });
  s.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(run.session.order.city, "Springfield");
  const std::vector<std::string> lines = PrintedLines(run.dir / "LPT1.TXT");
  ASSERT_EQ(lines.size(), 58u);
  // The printed lines are counted from 0, so this is the eleventh line of the form.
  EXPECT_EQ(lines[10], std::string(31, ' ') + "Springfield");
}

TEST(OrderEntry, F3LeavesAndFunctionKeysMeanNothingAtTheMenu) {
  MenuRun run;
  ScriptBackend& s = run.script;
  ToForm(s, "Y", "", "1");
  s.Answer("Dr");
  s.Keys("Jo");
  s.Key(kF3);
  s.Answer("");
  s.Then([] { EXPECT_EQ(Row(23), "         Enter Choice: ? _"); });
  // At the menu the key has no effect of its own, so the Enter after it is just an empty answer
  // and shows the menu again.
  s.Key(kF1);
  s.Answer("");
  s.Key(kF3);
  s.Answer("");
  s.Then([] {
    EXPECT_EQ(Row(2), std::string(23, ' ') + "FunSprite Menu - 1.1");
    EXPECT_EQ(Row(23), "         Enter Choice: ? _");
  });
  s.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  EXPECT_EQ(run.session.order.title, "Dr");
  EXPECT_EQ(run.session.order.first_name, "") << "the line ended by F3 is dropped";
  // Neither leaving the form with F3 nor pressing F1 at the menu may print anything.
  EXPECT_FALSE(std::filesystem::exists(run.dir / "LPT1.TXT"));
}

TEST(OrderEntry, SecondVisitFindsTheFirstVisitsAnswers) {
  MenuRun run;
  ScriptBackend& s = run.script;
  ToForm(s, "Y", "", "1");
  TypeCustomer(s);
  s.Key(kF3);
  s.Answer("");
  // The questions before the form are asked afresh on each visit, and their new answers replace
  // the old ones, while the customer's fields stay in the session's order.
  ToForm(s, "N", "N", "2", "3");
  for (size_t i = 0; i < kCustomer.size(); ++i) s.Answer("");
  s.Then([] {
    EXPECT_EQ(Row(13), "  Country     :       Canada");
    // Two copies sent abroad: 69.90 plus 9.00 shipping and no taxes.
    EXPECT_EQ(Cells(25, 70, 8), "   78.90");
  });
  // F1 comes at the payment question, which neither visit has answered; the form is printed all
  // the same.
  s.Key(kF1);
  s.Answer("");
  s.Answer("X");
  EXPECT_EQ(run.Run(), -1);
  // The port of the second visit decides the file, so the form is in LPT3.TXT although the first
  // visit chose port 1.
  const std::vector<std::string> lines = PrintedLines(run.dir / "LPT3.TXT");
  ASSERT_EQ(lines.size(), 58u);
  EXPECT_EQ(lines[5], std::string(14, ' ') + "Name        :    Mr Ada K. Lovelace");
  EXPECT_EQ(lines[21], std::string(14, ' ') + "No. Licenses:    2");
  EXPECT_EQ(lines[41], "                     TOTAL  :    78.90");
}

}  // namespace
}  // namespace fs::menu::testing

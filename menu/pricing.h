// Order amounts in single precision and their "#,###.##" display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fs::menu {

inline constexpr float kUnitPrice = 34.95f;
inline constexpr float kUnitShipping = 4.5f;

struct Amounts {
  float price = 0;
  float shipping = 0;
  float pst = 0;
  float gst = 0;
  float total = 0;
};

// Prices an order. Every amount is stored in single precision, the sum price + shipping too,
// before a tax is taken from it; PST applies to Ontario residents, GST to Canadian ones. The
// total is price + PST + GST + shipping added exactly, then stored in single precision.
Amounts PriceOrder(int16_t copies, bool ontario, bool canadian, float unit_price = kUnitPrice,
                   float unit_shipping = kUnitShipping);

// value as PRINT USING shows it with a format of '#' digit places, an optional ',' (group the
// digits in threes) and ".##": rounded half away from zero from the stored binary value,
// right-aligned in the format's width; "%" and the whole number when it does not fit.
std::string FormatUsing(float value, std::string_view format);

inline constexpr std::string_view kAmountFormat = "#,###.##";
inline constexpr std::string_view kTotalFormat = "##,###.##";

}  // namespace fs::menu

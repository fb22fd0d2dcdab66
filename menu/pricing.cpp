#include "menu/pricing.h"

#include <cmath>

namespace fs::menu {

Amounts PriceOrder(int16_t copies, bool ontario, bool canadian, float unit_price,
                   float unit_shipping) {
  constexpr float kPstRate = 0.08f;
  constexpr float kGstRate = 0.07f;
  Amounts a;
  a.price = static_cast<float>(copies) * unit_price;
  a.shipping = static_cast<float>(copies) * unit_shipping;
  const float taxed = a.price + a.shipping;
  a.pst = ontario ? kPstRate * taxed : 0.0f;
  a.gst = canadian ? kGstRate * taxed : 0.0f;
  // The total is the exact sum of the four stored amounts (a double holds it), rounded to
  // single precision once. Adding them one by one in single precision rounds three times and
  // can move the total by a cent: 1,179.55 instead of 1,179.56 for 26 copies in Ontario.
  a.total = static_cast<float>(static_cast<double>(a.price) + a.pst + a.gst + a.shipping);
  return a;
}

std::string FormatUsing(float value, std::string_view format) {
  const size_t point = format.find('.');
  const size_t decimals = point == std::string_view::npos ? 0 : format.size() - point - 1;
  const bool group = format.find(',') != std::string_view::npos;
  // A float times a power of ten up to 10^4 is exact in a double, so this rounds the stored
  // binary value itself: 27.6149998 stays below the half cent.
  const double scaled = static_cast<double>(value) * std::pow(10.0, static_cast<double>(decimals));
  const long long units = std::llround(scaled);  // halves away from zero
  const bool negative = units < 0;
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(units)
                                          : static_cast<unsigned long long>(units);
  std::string fraction;
  for (size_t i = 0; i < decimals; ++i) {
    fraction.insert(fraction.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  }
  std::string whole = std::to_string(magnitude);
  if (group) {
    for (size_t i = whole.size(); i > 3; i -= 3) whole.insert(i - 3, 1, ',');
  }
  std::string text = (negative ? "-" : "") + whole;
  if (decimals > 0) text += "." + fraction;
  if (text.size() > format.size()) return "%" + text;
  return std::string(format.size() - text.size(), ' ') + text;
}

}  // namespace fs::menu

/*
 * Spells numbers by table lookup, with separate rules for English and Malay. The public function
 * checks the range first, because the helpers index their tables unchecked.
 */
#include "app/number_words.h"

namespace {

constexpr const char* kEnglishOnes[] = {"zero",    "one",     "two",       "three",    "four",
                                        "five",    "six",     "seven",     "eight",    "nine",
                                        "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit; the two blanks hold the places of 0 and 1, which the ones table
// covers.
constexpr const char* kEnglishTens[] = {"",      "",      "twenty",  "thirty", "forty",
                                        "fifty", "sixty", "seventy", "eighty", "ninety"};
constexpr const char* kMalayOnes[] = {"kosong", "satu", "dua",   "tiga",  "empat",
                                      "lima",   "enam", "tujuh", "lapan", "sembilan"};

std::string English(int n) {
  if (n < 20) return kEnglishOnes[n];
  std::string out = kEnglishTens[n / 10];
  // A round ten stops before this: 40 gives "forty", 42 "forty-two".
  if (n % 10) out += std::string("-") + kEnglishOnes[n % 10];
  return out;
}

std::string Malay(int n) {
  if (n < 10) return kMalayOnes[n];
  if (n == 10) return "sepuluh";
  if (n == 11) return "sebelas";
  // The teens put the unit first: 15 gives "lima belas".
  if (n < 20) return std::string(kMalayOnes[n % 10]) + " belas";
  // 42 gives "empat puluh", then " dua".
  std::string out = std::string(kMalayOnes[n / 10]) + " puluh";
  if (n % 10) out += std::string(" ") + kMalayOnes[n % 10];
  return out;
}

}  // namespace

std::string NumberInWords(int n, bool english) {
  if (n < 0 || n > 99) return {};
  return english ? English(n) : Malay(n);
}

#include "tests/tools/spoken_form.h"

#include <cctype>
#include <cstddef>
#include <utility>

namespace {

// The consonant classes both sides are reduced to: the transliteration writes ʿayn and hamza
// alike ('), ṭ as t, ḥ as h, ḍ as d, ṣ as s and ẓ as z, so those pairs count as one.
void Push(SpokenForm& f, std::string c) {
  if (!f.consonants.empty() && f.consonants.back() == c) return;  // a doubled letter, once
  f.consonants.push_back(std::move(c));
}

bool IsVowelLetter(char c) {
  const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return l == 'a' || l == 'e' || l == 'i' || l == 'o' || l == 'u';
}

}  // namespace

SpokenForm FromTransliteration(std::string_view text) {
  SpokenForm f;
  std::string s;
  for (char c : text) s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  bool lastWasVowel = false;
  for (std::size_t i = 0; i < s.size();) {
    const bool wordStart = i == 0 || s[i - 1] == '-' || s[i - 1] == ' ';
    if (s[i] == '-' || s[i] == ' ') {
      ++i;
      continue;
    }
    if (IsVowelLetter(s[i])) {
      // A word after the first that opens with a vowel opens with a hamza, which the
      // transliteration does not write ("Al-Ahad"); the article joined to a word before it
      // ("Malik-ul-Mulk") is read without one.
      const bool article = (s.compare(i, 3, "al-") == 0 || s.compare(i, 3, "ul-") == 0);
      if (wordStart && i > 0 && !article) Push(f, "'");
      if (i == 0) f.opensWithVowel = true;
      while (i < s.size() && IsVowelLetter(s[i])) ++i;
      lastWasVowel = true;
      continue;
    }
    lastWasVowel = false;
    static constexpr std::pair<std::string_view, std::string_view> kDigraphs[] = {
        {"kh", "kh"}, {"gh", "gh"}, {"sh", "sh"}, {"th", "th"}, {"dh", "dh"}};
    bool matched = false;
    for (const auto& [spelling, cls] : kDigraphs)
      if (s.compare(i, 2, spelling) == 0) {
        Push(f, std::string(cls));
        i += 2;
        matched = true;
        break;
      }
    if (matched) continue;
    if (std::string_view("btjhdrzs'fqklmnwy").find(s[i]) == std::string_view::npos)
      f.unread += s[i];
    Push(f, std::string(1, s[i]));
    ++i;
  }
  f.endsWithVowel = lastWasVowel;
  return f;
}

SpokenForm FromPhonemes(std::string_view p) {
  // espeak-ng's Arabic mnemonics, longest first; the second is the class of the first.
  static constexpr std::pair<std::string_view, std::string_view> kConsonants[] = {
      {"dZ", "j"}, {"dH", "d"}, {"s[", "s"}, {"t[", "t"}, {"b", "b"}, {"t", "t"},
      {"T", "th"}, {"H", "h"},  {"h", "h"},  {"X", "kh"}, {"d", "d"}, {"D", "dh"},
      {"R", "r"},  {"r", "r"},  {"z", "z"},  {"Z", "z"},  {"s", "s"}, {"S", "sh"},
      {"A", "'"},  {"?", "'"},  {"Q", "gh"}, {"f", "f"},  {"q", "q"}, {"k", "k"},
      {"l", "l"},  {"m", "m"},  {"n", "n"},  {"w", "w"},  {"j", "y"}};
  SpokenForm f;
  bool any = false, lastWasVowel = false;
  char lastVowel = 0;  // the quality of the vowel just read, 0 after a consonant
  bool lastVowelShort = false;
  for (std::size_t i = 0; i < p.size();) {
    const char c = p[i];
    if (c == '\'' || c == ',' || c == ' ' || c == '\n' || c == '_') {
      ++i;
      continue;
    }
    if (c == 'a' || c == 'i' || c == 'u') {
      std::size_t j = i + 1;
      if (j < p.size() && p[j] == '.') ++j;
      const bool isLong = j < p.size() && p[j] == ':';
      if (isLong) ++j;
      // Arabic has no two vowels side by side: after a short a, an i or u is the glide of a
      // diphthong (espeak-ng writes "ay" as "ai", "aw" as "au").
      if (lastVowel == 'a' && lastVowelShort && !isLong && c != 'a') {
        Push(f, c == 'i' ? "y" : "w");
        lastVowel = 0;
        lastWasVowel = false;
        any = true;
        i = j;
        continue;
      }
      if (!any) f.opensWithVowel = true;
      any = true;
      lastWasVowel = true;
      lastVowel = c;
      lastVowelShort = !isLong;
      i = j;
      continue;
    }
    // The glottal stop that starts any vowel at the head of speech belongs to that vowel.
    if (!any && c == '?') {
      ++i;
      continue;
    }
    bool matched = false;
    for (const auto& [mnemonic, cls] : kConsonants)
      if (p.compare(i, mnemonic.size(), mnemonic) == 0) {
        Push(f, std::string(cls));
        i += mnemonic.size();
        matched = true;
        break;
      }
    if (!matched) {
      f.unread += c;
      ++i;
      continue;
    }
    any = true;
    lastWasVowel = false;
    lastVowel = 0;
  }
  f.endsWithVowel = lastWasVowel;
  return f;
}

std::string Differences(const SpokenForm& card, const SpokenForm& voice) {
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    for (const auto& c : v) s += (s.empty() ? "" : " ") + c;
    return s;
  };
  std::string out;
  auto add = [&](const std::string& what) { out += (out.empty() ? "" : "; ") + what; };
  if (!voice.unread.empty()) add("unknown phonemes '" + voice.unread + "'");
  if (card.consonants != voice.consonants)
    add("consonants [" + join(voice.consonants) + "], the card has [" + join(card.consonants) +
        "]");
  if (card.opensWithVowel != voice.opensWithVowel)
    add(card.opensWithVowel ? "no opening vowel" : "an opening vowel the card does not have");
  if (!card.endsWithVowel && voice.endsWithVowel) add("a final vowel the card does not have");
  if (card.endsWithVowel && !voice.endsWithVowel) add("no final vowel where the card has one");
  return out;
}

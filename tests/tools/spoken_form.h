#pragma once
#include <string>
#include <string_view>
#include <vector>

// What a listener can check of a spoken name against its transliteration, without knowing
// Arabic phonetics in depth: the consonants in order (a doubled one counted once), whether it
// opens with a vowel and whether it ends on one.
struct SpokenForm {
  std::vector<std::string> consonants;
  bool opensWithVowel = false;
  bool endsWithVowel = false;
  std::string unread;  // what could not be read, empty when all was
};

// From the card's transliteration ("Al-Mu'akhkhir", "Dhul-Jalali wal-Ikram").
[[nodiscard]] SpokenForm FromTransliteration(std::string_view text);
// From espeak-ng's phoneme mnemonics (`espeak-ng -v ar -q -x`), e.g. "?,almu?'aXXiR".
[[nodiscard]] SpokenForm FromPhonemes(std::string_view phonemes);
// Empty when the two agree, else what differs, in words.
[[nodiscard]] std::string Differences(const SpokenForm& card, const SpokenForm& voice);

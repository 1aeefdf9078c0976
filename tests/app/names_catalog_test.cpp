/*
 * Checks the loader of the names table and the table that ships with the app. The first fixture
 * writes small three-name files and compares the loader's result or its exact error text; the
 * second reads content/names.tsv once and lets its tests examine the rows. For the Arabic column,
 * the text is decoded to code points, grouped into words of letters with their marks, and passed
 * to a vowelling checker that names the first fault. That checker has a test of its own, so a
 * silent pass on the shipped names means something.
 */
#include "app/names_catalog.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The fixture rows each end in a line feed, so a file is made by joining them. Errors count the
// header as row 1, which puts name n on row n + 1: a fault in kRow2 is reported for row 3.
const std::string kHeader = "number\tarabic\ttransliteration\tenglish\tmalay\n";
const std::string kRow1 = "1\tٱلْأَوَّلُ\tAl-Awwal\tThe First\tYang Maha Awal\n";
const std::string kRow2 = "2\tٱلْآخِرُ\tAl-Akhir\tThe Last\tYang Maha Akhir\n";
const std::string kRow3 = "3\tٱلنُّورُ\tAn-Nur\tThe Light\tYang Maha Bercahaya\n";
constexpr int kFixtureCount = 3;

// Each test writes its files into a directory of its own, removed afterwards.
class NamesCatalogFileTest : public ::testing::Test {
 protected:
  // Binary mode keeps the bytes as given; text mode on Windows would turn each line feed into CRLF
  // and spoil the line-ending cases. The stream closes on return, so the content is on disk before
  // the loader opens the path. A second call in the same test replaces the file.
  std::string Write(const std::string& content) {
    const std::string path = (dir_ / "names.tsv").string();
    std::ofstream out(path, std::ios::binary);
    out << content;
    return path;
  }

  // Has to stay above dir_, which is initialised from it: members are built in the order they are
  // declared.
  testsupport::TempDir tmp_{"names-catalog"};
  const fs::path dir_ = tmp_.path();
};

TEST_F(NamesCatalogFileTest, ReadsEveryField) {
  const auto catalog = LoadNamesCatalog(Write(kHeader + kRow1 + kRow2 + kRow3), kFixtureCount);
  ASSERT_TRUE(catalog) << catalog.error();
  ASSERT_EQ(catalog->names.size(), 3u);
  const DivineName& last = catalog->names[2];
  EXPECT_EQ(last.number, 3);
  EXPECT_EQ(last.arabic, "ٱلنُّورُ");
  EXPECT_EQ(last.transliteration, "An-Nur");
  EXPECT_EQ(last.english, "The Light");
  EXPECT_EQ(last.malay, "Yang Maha Bercahaya");
}

TEST_F(NamesCatalogFileTest, AcceptsEveryCommonLineEnding) {
  const std::string lf = kHeader + kRow1 + kRow2 + kRow3;
  // Puts a carriage return in front of each line feed, giving the same table with CRLF endings.
  std::string crlf;
  for (const char c : lf) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  // Cutting the final line end takes one byte from the LF text but two from the CRLF text; with
  // one, a lone carriage return would stay behind the last field.
  const struct {
    const char* label;
    std::string content;
  } cases[] = {
      {"LF", lf},
      {"LF without a final line end", lf.substr(0, lf.size() - 1)},
      {"CRLF", crlf},
      {"CRLF without a final line end", crlf.substr(0, crlf.size() - 2)},
      {"mixed", kHeader + "1\tٱلْأَوَّلُ\tAl-Awwal\tThe First\tYang Maha Awal\r\n" + kRow2 + kRow3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto catalog = LoadNamesCatalog(Write(c.content), kFixtureCount);
    ASSERT_TRUE(catalog) << catalog.error();
    ASSERT_EQ(catalog->names.size(), 3u);
    // A left-over carriage return would end up on the card.
    EXPECT_EQ(catalog->names[0].malay, "Yang Maha Awal");
    EXPECT_EQ(catalog->names[2].malay, "Yang Maha Bercahaya");
  }
}

TEST_F(NamesCatalogFileTest, ReportsAMissingOrUnreadableFile) {
  const std::string missing = (dir_ / "absent.tsv").string();
  EXPECT_EQ(LoadNamesCatalog(missing).error(), missing + ": cannot open");

  const auto directory = LoadNamesCatalog(dir_.string());
  EXPECT_FALSE(directory);
  // Only the start of the message is fixed, since some platforms refuse to open a directory and
  // others open it and fail at the first read. The rfind from position 0 asks whether the text
  // starts with the path and ": cannot".
  EXPECT_EQ(directory.error().rfind(dir_.string() + ": cannot", 0), 0u) << directory.error();
  EXPECT_TRUE(directory.value_or(NamesCatalog{}).names.empty());
}

TEST_F(NamesCatalogFileTest, RejectsBadContentNamingRowAndField) {
  const std::string rows = kRow1 + kRow2 + kRow3;
  // The error text is compared in full, so a case with several faults also fixes which one is
  // reported. "number repeated" holds kRow1 twice: it is a name short and repeats all four texts,
  // yet the answer is the number in row 3. "huge number" likewise stops at its row before the
  // count of names is looked at. Only count errors carry no row.
  const struct {
    const char* label;
    std::string content;
    std::string error;  // after "<path>: "
  } cases[] = {
      {"empty file", "", "row 1: header is missing"},
      {"no header", rows, "row 1: header field 1 is '1', expected 'number'"},
      {"misspelt header", "number\tarabic\ttranslit\tenglish\tmalay\n" + rows,
       "row 1: header field 3 is 'translit', expected 'transliteration'"},
      {"short header", "number\tarabic\ttransliteration\tenglish\n" + rows,
       "row 1: header lacks field 'malay'"},
      {"long header", "number\tarabic\ttransliteration\tenglish\tmalay\tnotes\n" + rows,
       "row 1: header has an extra field after 'malay'"},
      {"byte order mark", "\xEF\xBB\xBF" + kHeader + rows,
       "row 1: header starts with a byte order mark"},
      {"missing column", kHeader + kRow1 + "2\tٱلْآخِرُ\tAl-Akhir\tThe Last\n" + kRow3,
       "row 3: field 'malay' is missing"},
      {"extra column",
       kHeader + kRow1 + kRow2 + "3\tٱلنُّورُ\tAn-Nur\tThe Light\tYang Maha Bercahaya\tx\n",
       "row 4: extra field after 'malay'"},
      {"empty malay", kHeader + kRow1 + kRow2 + "3\tٱلنُّورُ\tAn-Nur\tThe Light\t\n",
       "row 4: field 'malay' is empty"},
      {"empty arabic", kHeader + "1\t\tAl-Awwal\tThe First\tYang Maha Awal\n" + kRow2 + kRow3,
       "row 2: field 'arabic' is empty"},
      {"padded english",
       kHeader + kRow1 + "2\tٱلْآخِرُ\tAl-Akhir\tThe Last \tYang Maha Akhir\n" + kRow3,
       "row 3: field 'english' has leading or trailing spaces"},
      {"carriage return inside a field",
       kHeader + kRow1 + "2\tٱلْآخِرُ\tAl-Akhir\tThe\rLast\tYang Maha Akhir\n" + kRow3,
       "row 3: field 'english' contains a control character"},
      {"blank line between names", kHeader + kRow1 + "\n" + kRow2 + kRow3, "row 3: line is empty"},
      {"blank line at the end", kHeader + rows + "\n", "row 5: line is empty"},
      {"word for a number",
       kHeader + "one\tٱلْأَوَّلُ\tAl-Awwal\tThe First\tYang Maha Awal\n" + kRow2 + kRow3,
       "row 2: field 'number' is not a plain decimal number: 'one'"},
      {"signed number",
       kHeader + "+1\tٱلْأَوَّلُ\tAl-Awwal\tThe First\tYang Maha Awal\n" + kRow2 + kRow3,
       "row 2: field 'number' is not a plain decimal number: '+1'"},
      {"leading zero", kHeader + "01\tٱلْأَوَّلُ\tAl-Awwal\tThe First\tYang Maha Awal\n" + kRow2 + kRow3,
       "row 2: field 'number' is not a plain decimal number: '01'"},
      {"number with a tail",
       kHeader + kRow1 + "2a\tٱلْآخِرُ\tAl-Akhir\tThe Last\tYang Maha Akhir\n" + kRow3,
       "row 3: field 'number' is not a plain decimal number: '2a'"},
      {"huge number",
       kHeader + "99999999999999999999\tٱلْأَوَّلُ\tAl-Awwal\tThe First\tYang Maha Awal\n",
       "row 2: field 'number' is not a plain decimal number: '99999999999999999999'"},
      {"numbering starts at 0", kHeader + "0\tٱلْأَوَّلُ\tAl-Awwal\tThe First\tYang Maha Awal\n",
       "row 2: field 'number' is 0, expected 1"},
      {"names out of order", kHeader + kRow1 + kRow3 + kRow2,
       "row 3: field 'number' is 3, expected 2"},
      {"number repeated", kHeader + kRow1 + kRow1, "row 3: field 'number' is 1, expected 2"},
      {"too few names", kHeader + kRow1 + kRow2, "expected 3 names, found 2"},
      {"header only", kHeader, "expected 3 names, found 0"},
      {"too many names",
       kHeader + rows + "4\tٱلْهَادِي\tAl-Hadi\tThe Guide\tYang Maha Memberi Petunjuk\n",
       "expected 3 names, found 4"},
      {"arabic repeated",
       kHeader + kRow1 + kRow2 + "3\tٱلْأَوَّلُ\tAn-Nur\tThe Light\tYang Maha Bercahaya\n",
       "row 4: field 'arabic' repeats row 2: 'ٱلْأَوَّلُ'"},
      {"transliteration repeated",
       kHeader + kRow1 + kRow2 + "3\tٱلنُّورُ\tAl-Akhir\tThe Light\tYang Maha Bercahaya\n",
       "row 4: field 'transliteration' repeats row 3: 'Al-Akhir'"},
      {"english repeated",
       kHeader + kRow1 + kRow2 + "3\tٱلنُّورُ\tAn-Nur\tThe First\tYang Maha Bercahaya\n",
       "row 4: field 'english' repeats row 2: 'The First'"},
      {"malay repeated", kHeader + kRow1 + "2\tٱلْآخِرُ\tAl-Akhir\tThe Last\tYang Maha Awal\n" + kRow3,
       "row 3: field 'malay' repeats row 2: 'Yang Maha Awal'"},
      {"broken UTF-8",
       kHeader + kRow1 + kRow2 + "3\tٱلنُّورُ\tAn-Nur\tThe \xC3\x28Light\tYang Maha Bercahaya\n",
       "row 4: field 'english' is not valid UTF-8"},
      {"overlong UTF-8",
       kHeader + "1\tٱلْأَوَّلُ\tAl-Awwal\tThe First\tYang \xC0\xAF Awal\n" + kRow2 + kRow3,
       "row 2: field 'malay' is not valid UTF-8"},
      {"UTF-8 surrogate",
       kHeader + "1\t\xED\xA0\x80\tAl-Awwal\tThe First\tYang Maha Awal\n" + kRow2 + kRow3,
       "row 2: field 'arabic' is not valid UTF-8"},
      {"UTF-8 cut short",
       kHeader + kRow1 + "2\tٱلْآخِرُ\tAl-Akhir\tThe Last\tYang Maha Akhir\xE2\x82\n" + kRow3,
       "row 3: field 'malay' is not valid UTF-8"},
      {"broken UTF-8 in the header", "number\tarabic\ttrans\xFFliteration\tenglish\tmalay\n" + rows,
       "row 1: header is not valid UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = Write(c.content);
    const auto catalog = LoadNamesCatalog(path, kFixtureCount);
    EXPECT_FALSE(catalog);
    EXPECT_EQ(catalog.error(), path + ": " + c.error);
    // A caller that ignores ok() must not get half a deck.
    EXPECT_TRUE(catalog.value_or(NamesCatalog{}).names.empty());
  }
}

// Decodes UTF-8 that the loader has already accepted as valid.
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone gives the length of the sequence. A continuation byte (0x80 to 0xBF)
    // would be taken for the start of a pair here, which is why the text must already be valid.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The shifted mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four. Alif wasla is D9 B1: 0xD9 & 0x1F is 0x19, and the loop makes that 0x19
    // << 6 | 0x31 = 0x0671.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    points.push_back(code);
    i += length;
  }
  return points;
}

// Arabic letters, harakat, dagger alif, alif wasla and the space; no tatweel, Persian letters or
// presentation forms, which look alike but break search, speech and the font's shaping.
bool IsAllowedInArabicName(char32_t c) {
  // Tatweel, 0x0640, falls in the gap between the two ranges. The second range runs from the
  // letters straight into the harakat, ending at sukun, 0x0652.
  return c == U' ' || (c >= 0x0621 && c <= 0x063A) || (c >= 0x0641 && c <= 0x0652) || c == 0x0670 ||
         c == 0x0671;
}

// The table is read once for the suite and shared by its tests, which only read it. When loading
// fails the catalog is empty, so each test first asserts 99 names before it indexes or loops; an
// empty table would otherwise pass the loops unseen.
class ShippedNamesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The path is built from the source directory given at compile time, so the test does not
    // depend on where it is started.
    const auto read = LoadNamesCatalog(std::string(VORN_SOURCE_DIR) + "/content/names.tsv");
    catalog_ = read.value_or(NamesCatalog{});
    // Kept for the first test, which prints the loader's reason instead of just a wrong count.
    error_ = read.error();
  }
  static NamesCatalog catalog_;
  static std::string error_;
};
NamesCatalog ShippedNamesTest::catalog_;
std::string ShippedNamesTest::error_;

TEST_F(ShippedNamesTest, HoldsTheNinetyNineNamesInOrder) {
  ASSERT_TRUE(error_.empty()) << error_;
  ASSERT_EQ(catalog_.names.size(), 99u);
  for (std::size_t i = 0; i < catalog_.names.size(); ++i) {
    EXPECT_EQ(catalog_.names[i].number, static_cast<int>(i) + 1);
  }
  const DivineName& first = catalog_.names.front();
  EXPECT_EQ(first.transliteration, "Ar-Rahman");
  EXPECT_EQ(first.arabic, "ٱلرَّحْمَٰنُ");
  EXPECT_EQ(first.english, "The Most Gracious");
  EXPECT_EQ(first.malay, "Yang Maha Pemurah");
  const DivineName& last = catalog_.names.back();
  EXPECT_EQ(last.transliteration, "As-Sabur");
  EXPECT_EQ(last.arabic, "ٱلصَّبُورُ");
}

// The two names of more than one word are the easiest to get wrong.
TEST_F(ShippedNamesTest, SpellsTheCompoundNamesInFull) {
  ASSERT_EQ(catalog_.names.size(), 99u);
  // Indexes start at 0 and numbers at 1, so these are names 84 and 85, the two that the checks
  // below treat apart.
  EXPECT_EQ(catalog_.names[83].transliteration, "Malik-ul-Mulk");
  EXPECT_EQ(catalog_.names[83].arabic, "مَالِكُ ٱلْمُلْكِ");
  EXPECT_EQ(catalog_.names[84].transliteration, "Dhul-Jalali wal-Ikram");
  EXPECT_EQ(catalog_.names[84].arabic, "ذُو ٱلْجَلَالِ وَٱلْإِكْرَامِ");
}

TEST_F(ShippedNamesTest, EveryTextIsFilledAndUniqueInItsColumn) {
  ASSERT_EQ(catalog_.names.size(), 99u);
  std::set<std::string> arabic, transliteration, english, malay;
  for (const DivineName& name : catalog_.names) {
    SCOPED_TRACE(name.number);
    for (const std::string* text :
         {&name.arabic, &name.transliteration, &name.english, &name.malay}) {
      EXPECT_FALSE(text->empty());
    }
    // insert reports false in second when the text is already in the set. Each column has its own
    // set, so the same word may stand in two columns.
    EXPECT_TRUE(arabic.insert(name.arabic).second) << name.arabic;
    EXPECT_TRUE(transliteration.insert(name.transliteration).second) << name.transliteration;
    EXPECT_TRUE(english.insert(name.english).second) << name.english;
    EXPECT_TRUE(malay.insert(name.malay).second) << name.malay;
  }
}

TEST_F(ShippedNamesTest, ArabicUsesOnlyArabicLettersAndMarks) {
  ASSERT_EQ(catalog_.names.size(), 99u);
  const std::string wasla = "\u0671";
  for (const DivineName& name : catalog_.names) {
    SCOPED_TRACE(name.number);
    for (const char32_t c : CodePoints(name.arabic)) {
      // The cast makes the stream print the code as a number, such as U+640 for a tatweel.
      EXPECT_TRUE(IsAllowedInArabicName(c)) << "U+" << std::hex << static_cast<unsigned>(c);
    }
    // One spelling of the article throughout: alif wasla, as on the compound names.
    if (name.number != 84 && name.number != 85) {
      // A prefix test: rfind may match only at position 0, so the name has to begin with alif
      // wasla and lam. Names 84 and 85 begin with another word and carry the article later.
      EXPECT_EQ(name.arabic.rfind(wasla + "\u0644", 0), 0u) << name.arabic;
    }
  }
}

// One letter of a name with the marks written on it.
struct Letter {
  char32_t letter = 0;
  std::u32string marks;
  [[nodiscard]] bool Has(char32_t mark) const { return marks.find(mark) != std::u32string::npos; }
};

// Splits a name at its spaces and hangs each mark on the letter before it. Dagger alif, 0x0670,
// counts as a mark, while its neighbour alif wasla, 0x0671, is a letter.
std::vector<std::vector<Letter>> Words(const std::string& arabic) {
  std::vector<std::vector<Letter>> words(1);
  for (const char32_t c : CodePoints(arabic)) {
    if (c == U' ') {
      words.emplace_back();
    } else if ((c >= 0x064B && c <= 0x0652) || c == 0x0670) {
      // The inner back() needs a letter to exist, so a mark with none before it in its word is
      // left out.
      if (!words.back().empty()) words.back().back().marks += c;
    } else {
      words.back().push_back({c, {}});
    }
  }
  return words;
}

constexpr char32_t kFatha = 0x064E, kDamma = 0x064F, kKasra = 0x0650, kShadda = 0x0651,
                   kSukun = 0x0652, kDaggerAlif = 0x0670, kWasla = 0x0671, kLam = 0x0644;

// Before these fourteen letters the lam of the article is not sounded and the letter itself is
// doubled; before the others the lam is spoken.
bool IsSunLetter(char32_t c) {
  return std::u32string_view(U"تثدذرزسشصضطظلن").find(c) != std::u32string_view::npos;
}

// The vowelling the file's notes describe, letter by letter: what is wrong, or empty.
std::string VowellingFault(const DivineName& name) {
  const auto words = Words(name.arabic);
  for (std::size_t w = 0; w < words.size(); ++w) {
    const std::vector<Letter>& word = words[w];
    for (std::size_t i = 0; i < word.size(); ++i) {
      const Letter& l = word[i];
      // Null at the edges of a word, so no rule looks across a space.
      const Letter* before = i > 0 ? &word[i - 1] : nullptr;
      const Letter* after = i + 1 < word.size() ? &word[i + 1] : nullptr;
      const std::string at = "word " + std::to_string(w + 1) + " letter " + std::to_string(i + 1);
      // True just for the final letter of the whole name. The end of an earlier word in a compound
      // name is not held to the case vowel.
      const bool last = w + 1 == words.size() && !after;
      // The article is looked for at any letter, not only the first, because in name 85 it also
      // follows the joined wa-. The alif wasla must be bare and have a lam directly after it.
      if (l.letter == kWasla) {
        if (!l.marks.empty() || !after || after->letter != kLam) return at + ": the article";
        const Letter* next = i + 2 < word.size() ? &word[i + 2] : nullptr;
        if (!next) return at + ": the article stands alone";
        // Before a sun letter the lam is bare and the next letter has a shadda, as in Ar-Rahman;
        // before any other letter the lam carries a sukun and nothing else, as in Al-Awwal.
        if (IsSunLetter(next->letter) ? !after->marks.empty() || !next->Has(kShadda)
                                      : after->marks != std::u32string{kSukun})
          return at + ": the article's lam before " + (IsSunLetter(next->letter) ? "sun" : "moon");
        // Without this step a bare lam before a sun letter would go on to the vowel count and fail
        // with 0 marks. The letter after the lam still gets the full check.
        ++i;  // the lam is checked
        continue;
      }
      // A bare alif after fatha, waw after damma or ya after kasra only lengthens the vowel before
      // it, as the waw in An-Nur does, so it needs no mark.
      const bool longVowel = l.marks.empty() && before &&
                             ((l.letter == 0x0627 && before->Has(kFatha)) ||
                              (l.letter == 0x0648 && before->Has(kDamma)) ||
                              (l.letter == 0x064A && before->Has(kKasra)));
      // Alif with madda, 0x0622, holds its long vowel in itself. Leaving the loop here also spares
      // a final long vowel the case check: the bare ya ending ٱلْمُحْيِي is sound.
      if (longVowel || (l.letter == 0x0622 && l.marks.empty())) continue;
      // Each remaining letter needs exactly one of fatha, damma, kasra or sukun. A shadda may
      // stand beside it, a dagger alif only with a fatha; tanwin ends up as a stray mark.
      int vowels = 0;
      for (const char32_t m : l.marks) {
        if (m == kFatha || m == kDamma || m == kKasra || m == kSukun)
          ++vowels;
        else if (m != kShadda && !(m == kDaggerAlif && l.Has(kFatha)))
          return at + ": a stray mark";
      }
      if (vowels != 1) return at + ": " + std::to_string(vowels) + " vowel marks";
      // This pair has passed the count, since sukun is its one vowel mark, but a doubled letter
      // cannot be vowelless.
      if (l.Has(kShadda) && l.Has(kSukun)) return at + ": shadda with sukun";
      // The case vowel: nominative, but the second word of 84 and 85 is governed by the first.
      if (last && !l.Has(name.number == 84 || name.number == 85 ? kKasra : kDamma))
        return at + ": the case vowel";
    }
  }
  return {};
}

// Positions in the expected texts count letters, not marks, and include the alif wasla and the
// lam: in ٱلْمَلِكِ the kaf is letter 5. The two rows numbered 85 differ in the last vowel alone,
// and there kasra is right and damma the fault, the reverse of an ordinary name.
TEST(NamesVowelling, FindsTheFaultsItLooksFor) {
  const struct {
    const char* arabic;
    const char* fault;  // empty: sound
    int number = 1;
  } cases[] = {
      {"ٱلرَّحْمَٰنُ", ""},
      {"ٱلْمُحْيِي", ""},
      {"ٱلْعَفُوُّ", ""},
      {"ٱلرَحِيمُ", "word 1 letter 1: the article's lam before sun"},
      {"ٱلْرَّحِيمُ", "word 1 letter 1: the article's lam before sun"},
      {"ٱلمَلِكُ", "word 1 letter 1: the article's lam before moon"},
      {"ٱلْمَلِكِ", "word 1 letter 5: the case vowel"},
      {"ٱلْمَلِكٌ", "word 1 letter 5: a stray mark"},
      {"ٱلْمَلكُ", "word 1 letter 4: 0 vowel marks"},
      {"ٱَلْمَلِكُ", "word 1 letter 1: the article"},
      {"ٱلْحَقُّْ", "word 1 letter 4: 2 vowel marks"},
      {"ذُو ٱلْجَلَالِ وَٱلْإِكْرَامِ", "", 85},
      {"ذُو ٱلْجَلَالِ وَٱلْإِكْرَامُ", "word 3 letter 8: the case vowel", 85},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arabic);
    // The checker reads just the number and the Arabic, so the other fields are filler.
    EXPECT_EQ(VowellingFault({c.number, c.arabic, "x", "x", "x"}), c.fault);
  }
}

TEST_F(ShippedNamesTest, EveryLetterCarriesTheMarkTheConventionGivesIt) {
  ASSERT_EQ(catalog_.names.size(), 99u);
  for (const DivineName& name : catalog_.names)
    EXPECT_EQ(VowellingFault(name), "") << name.number << " " << name.arabic;
}

// A card has two lines of about 22 characters for the meaning; the quiz buttons are no wider.
TEST_F(ShippedNamesTest, LatinTextsAreShortPlainAscii) {
  ASSERT_EQ(catalog_.names.size(), 99u);
  // Below the 44 characters of two full lines, which leaves 12 for a first line that breaks early
  // at a space. The limit is in bytes, equal to characters once the text is plain ASCII. The
  // transliteration has no limit here.
  constexpr std::size_t kMaxMeaningLength = 32;
  for (const DivineName& name : catalog_.names) {
    SCOPED_TRACE(name.number);
    for (const std::string* text : {&name.transliteration, &name.english, &name.malay}) {
      // A byte of a multi-byte character fails whether char is signed or not: it is negative in
      // one case and at least 0x80 in the other.
      for (const char c : *text) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << *text;
    }
    EXPECT_LE(name.english.size(), kMaxMeaningLength) << name.english;
    EXPECT_LE(name.malay.size(), kMaxMeaningLength) << name.malay;
  }
}

}  // namespace

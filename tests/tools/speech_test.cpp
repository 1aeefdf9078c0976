// The voice held to the card: what espeak-ng makes of each name's speech input, read back as
// phonemes, against the transliteration the card shows.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/tools/spoken_form.h"

namespace {

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

// number -> transliteration, from the names the cards show.
std::map<int, std::string> Transliterations() {
  std::map<int, std::string> out;
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/content/names.tsv");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream row(line);
    std::string number, arabic, translit;
    std::getline(row, number, '\t');
    std::getline(row, arabic, '\t');
    std::getline(row, translit, '\t');
    out[std::stoi(number)] = translit;
  }
  return out;
}

struct Case {
  const char* transliteration;
  const char* phonemes;
  bool agrees;
};

// What the reading catches: the faults the voice had (the article read as a bare "l", the
// vowel before a doubled letter lost, a case ending the card does not show, 84 read as two
// words), and right readings, among them the glides of diphthongs and a hamza after the article.
constexpr Case kCases[] = {
    {"Ar-Rahman", "lRRHm'aa:n,u", false},
    {"Ar-Rahman", "?'aRRaHm,a:n", true},
    {"Al-Mutakabbir", "lmut'akab:R,u", false},
    {"Al-Mutakabbir", "?,almutak'abbiR", true},
    {"Al-Malik", "?alm'alik,a", false},
    {"Al-Malik", "?'almal,ik", true},
    {"Al-Muhaymin", "?,almuha'imin", true},
    {"Al-Qawiyy", "?alq'au,i:j", true},
    {"Al-Ahad", "?al?'aHad", true},
    {"Al-Ahad", "?al'aHad", false},
    {"Al-Hadi", "?'alha:d,i:", true},
    {"Al-Hadi", "?'alha:d", false},
    {"Malik-ul-Mulk", "ma:l'ikulm,ulk", true},
    {"Malik-ul-Mulk", "m'a:lik,u ?alm'ulk", false},
    {"Dhul-Jalali wal-Ikram", "DuldZ'ala:l,i w'al?ikR,a:m", true},
    {"Dhul-Jalali wal-Ikram", "D'u: ?aldZ'ala:l,i w'al?ikR,a:m", false},
    {"Al-Basir", "?'albas[,i.:R", true},
    {"Al-Basir", "?'albas[,i.:Ru", false},
};

}  // namespace

TEST(SpokenForm, ReadsPhonemesAgainstTheTransliteration) {
  for (const Case& c : kCases) {
    const std::string differences =
        Differences(FromTransliteration(c.transliteration), FromPhonemes(c.phonemes));
    EXPECT_EQ(differences.empty(), c.agrees)
        << c.transliteration << " as " << c.phonemes << ": " << differences;
  }
}

TEST(Speech, EveryNameIsSpokenAsItsCardWritesIt) {
  const std::string printed =
      Output("bash '" VORN_SOURCE_DIR "/tools/sounds/make-sounds.sh' " +
             std::string("--print-speech '" VORN_SOURCE_DIR "/content/names.tsv'"));
  const auto transliterations = Transliterations();
  ASSERT_EQ(transliterations.size(), 99u);

  testsupport::TempDir dir;
  std::istringstream lines(printed);
  std::string line;
  int checked = 0, agreeing = 0;
  while (std::getline(lines, line)) {
    const auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << "not number<TAB>input: " << line;
    const int number = std::stoi(line.substr(0, tab));
    const std::string input = line.substr(tab + 1);
    ASSERT_TRUE(transliterations.contains(number)) << line;
    const std::string file = dir.file("name.txt");
    std::ofstream(file) << input;
    const std::string phonemes = Output("espeak-ng -v ar -q -x -f '" + file + "'");
    const std::string differences =
        Differences(FromTransliteration(transliterations.at(number)), FromPhonemes(phonemes));
    EXPECT_EQ(differences, "") << number << " " << transliterations.at(number) << ": " << input
                               << " is spoken " << phonemes;
    ++checked;
    if (differences.empty()) ++agreeing;
  }
  EXPECT_EQ(checked, 99);
  std::printf("%d/%d names spoken as their cards write them\n", agreeing, checked);
}

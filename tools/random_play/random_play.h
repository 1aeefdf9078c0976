#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Plays the real app on the virtual clock with seeded random input and checks, after every
// event, what must always hold:
// - the flash cards have one current card (one card's idle motion runs, the index is a card);
// - the quiz's three options are distinct and the right answer is among them, and its list of
//   questions repeats no name;
// - once a screen has been left alone long enough to come to rest, its object count is what it
//   was the first time it came to rest, and at most one music track plays.
struct RandomPlayOptions {
  std::uint32_t seed = 1;
  long events = 1000;
  // Where play starts: "1_Homepage", "2_FlashCard" or "3_MiniGame" keep play on that screen
  // (a back key that leads away is followed by the way back); empty: the whole app, anywhere.
  std::string scene;
  std::string dataDir;   // a fresh folder
  std::string assetDir;  // empty: the built assets
  bool checkMusic = true;
};

struct RandomPlayResult {
  long events = 0;
  double wallSeconds = 0;
  std::vector<std::string> violations;  // "event 123 (touch 10 20) on 2_FlashCard: what"
};

[[nodiscard]] RandomPlayResult RunRandomPlay(const RandomPlayOptions& options);

// Saves killed at random moments: the store always reads back a whole earlier or later state,
// never a mix, and a new start leaves no temp file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/prefs_store.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 400;

// One value in many pieces, so that a file mixing two saves would show two numbers.
std::string Payload(int n) {
  std::string s;
  for (int i = 0; i < 300; ++i) s += std::to_string(n) + ";";
  return s;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PrefsKill, EveryKillDuringRapidSavesLeavesTheOldOrTheNewStoreAndNothingBehind) {
  const testsupport::TempDir tmp("prefs-kill");
  const fs::path dir = tmp.path();
  const std::string path = (dir / "prefs.txt").string();
  std::mt19937 rng(7);
  int last = 0;
  int leftBehind = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      PrefsStore store(path);
      for (int n = store.GetInt("Counter") + 1;; ++n) {
        store.SetString("Payload", Payload(n));
        store.SetInt("Counter", n);
        if (n == store.GetInt("Counter") && ready[1] >= 0) {
          (void)!::write(ready[1], "x", 1);
          ::close(ready[1]);
          ready[1] = -1;
        }
      }
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    for (const auto& e : fs::directory_iterator(dir))
      leftBehind += e.path().filename().string().find(".tmp-") != std::string::npos;
    const auto parsed = ParsePrefs(ReadFile(path));
    ASSERT_TRUE(parsed) << "kill " << kill << ": " << parsed.error();
    const int counter = parsed->at("Counter").intValue;
    const std::string payload = parsed->at("Payload").text;
    // The payload is written first: it is the counter's or the next one's.
    ASSERT_TRUE(payload == Payload(counter) || payload == Payload(counter + 1))
        << "kill " << kill << ": a mix of saves";
    ASSERT_GE(counter, last) << "kill " << kill << ": an older store came back";
    last = counter;

    std::vector<std::string> log;
    PrefsStore next(path, [&](const std::string& l) { log.push_back(l); });
    EXPECT_TRUE(log.empty()) << log.front();
    for (const auto& e : fs::directory_iterator(dir))
      ASSERT_EQ(e.path().filename(), "prefs.txt") << "kill " << kill << ": left behind";
  }
  std::cout << kKills << " kills, " << last << " saves of the counter, " << leftBehind
            << " temp files found after a kill and removed at the next start\n";
}

}  // namespace
}  // namespace eng

// The records that the app keeps for one run of the engine.
#include "engine/core/context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/engine_test_support.h"

namespace {

// With music true by default, a test can tell a record built from its initialisers from one that
// was merely zeroed.
struct Switches {
  bool music = true;
  int screen = 0;
};

// Writes its name into a shared list when it is destroyed.
struct Goodbye {
  // The list must outlive the record, whose destructor writes to it; while this is null nothing is
  // written.
  std::vector<std::string>* said = nullptr;
  std::string name;
  ~Goodbye() {
    if (said) said->push_back(name);
  }
};
// Records are told apart by type alone, so two empty subclasses give two records that share one
// destructor.
struct FirstGoodbye : Goodbye {};
struct SecondGoodbye : Goodbye {};

TEST(Context, ARecordIsMadeOnceWithItsDefaultsAndKeptForTheRun) {
  eng::Context context;
  EXPECT_EQ(context.Find<Switches>(), nullptr);
  Switches& first = context.Get<Switches>();
  EXPECT_TRUE(first.music);
  EXPECT_EQ(first.screen, 0);
  first.music = false;
  first.screen = 3;
  EXPECT_EQ(&context.Get<Switches>(), &first);
  EXPECT_EQ(context.Find<Switches>(), &first);
  EXPECT_FALSE(context.Get<Switches>().music);
  // Another type is another record.
  EXPECT_EQ(context.Find<FirstGoodbye>(), nullptr);
}

TEST(Context, RecordsGoNewestFirst) {
  // Declared outside the block because the records write here when the context dies at its closing
  // brace.
  std::vector<std::string> said;
  {
    eng::Context context;
    FirstGoodbye& first = context.Get<FirstGoodbye>();
    first.said = &said;
    first.name = "first";
    SecondGoodbye& second = context.Get<SecondGoodbye>();
    second.said = &said;
    second.name = "second";
  }
  EXPECT_EQ(said, (std::vector<std::string>{"second", "first"}));
}

class EngineContext : public eng::test::EngineTest {};

TEST_F(EngineContext, ANewEngineStartsWithNoRecords) {
  engine_.context().Get<Switches>().screen = 2;
  testsupport::TempDir otherDir{"engine-context"};
  eng::HeadlessBackend backend({720, 1280},
                               eng::LocalDateTime::fromCivil(2026, 1, 1, 10, 0, 0, 0, 0));
  eng::Engine next(backend, eng::test::ConfigIn(otherDir.path()));
  // Find has to come before Get, since Get would make the record and hide one carried over from
  // engine_, which is still alive and holds 2.
  EXPECT_EQ(next.context().Find<Switches>(), nullptr);
  EXPECT_EQ(next.context().Get<Switches>().screen, 0);
  EXPECT_EQ(engine_.context().Get<Switches>().screen, 2);
}

}  // namespace

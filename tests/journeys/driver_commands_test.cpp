// The driver's table of commands against what the README promises, and its checks on lines that
// come through the session itself rather than a script.
#include "driver/driver_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "driver/headless_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_launch.h"

namespace {

// The first word of every "| `command ...` |" row of the README's table, and of each
// "/ `command ...`" beside it.
std::set<std::string> CommandsInTheReadme() {
  std::ifstream in(std::string(VORN_SOURCE_DIR) + "/README.md");
  std::set<std::string> names;
  for (std::string row; std::getline(in, row);) {
    if (row.rfind("| `", 0) != 0) continue;
    const std::string cell = row.substr(1, row.find(" |", 1) - 1);
    for (std::size_t at = cell.find('`'); at != std::string::npos;
         at = cell.find('`', cell.find('`', at + 1) + 1)) {
      const std::size_t end = cell.find_first_of(" `", at + 1);
      names.insert(cell.substr(at + 1, end - at - 1));
    }
  }
  return names;
}

TEST(DriverCommands, TheReadmeListsEveryCommandOfTheTableAndNoOther) {
  std::set<std::string> table;
  for (const DriverCommand& c : DriverCommands()) {
    EXPECT_TRUE(table.insert(std::string(c.name)).second) << c.name << " is in the table twice";
    EXPECT_TRUE(c.form && c.run) << c.name << " needs a form check and an action";
  }
  EXPECT_EQ(CommandsInTheReadme(), table);
}

TEST(DriverCommands, ATextKeepsItsInnerSpacesAndOtherWordsAreSplitOnBlanks) {
  const auto script = ParseScript("s.txt", "pref Name text  a \t b\ntap  UI/A\tB\n");
  ASSERT_TRUE(script) << script.error();
  EXPECT_EQ(script->lines[0].args, (std::vector<std::string>{"Name", "text", " a \t b"}));
  EXPECT_EQ(script->lines[1].args, (std::vector<std::string>{"UI/A", "B"}));
}

// A line handed to the session directly is checked as a script line is, and a bad one starts
// nothing.
TEST(DriverCommands, TheSessionRefusesAnUnknownCommandOrABadFormBeforeTheAppStarts) {
  const testsupport::TempDir dir("driver_commands");
  HeadlessSession session(testsupport::HeadlessLaunch(dir.path()));
  const struct {
    ScriptLine line;
    std::string error;
  } cases[] = {
      {{0, "jump", {"3"}}, "unknown command 'jump'"},
      {{0, "wait", {}}, "wait needs a number of seconds from 0 to 86400"},
      {{0, "pref", {"Key", "text"}}, "pref needs 'KEY int N', 'KEY text T' or 'KEY delete'"},
  };
  for (const auto& c : cases) {
    const eng::Result<void> done = session.Execute(c.line);
    EXPECT_FALSE(done) << c.line.command;
    EXPECT_EQ(done.error(), c.error);
  }
  EXPECT_FALSE(session.launched());
}

}  // namespace

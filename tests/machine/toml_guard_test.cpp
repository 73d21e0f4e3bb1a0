// Text outside ASCII in a machine file: fine in a string or a comment, refused with its line and
// column anywhere else, before toml++ (which reaches undefined code there) sees it.
#include <gtest/gtest.h>

#include <string>

#include "machine/Machine.h"

namespace {

TEST(MachineFileText, NonAsciiIsReadInStringsAndCommentsAndRefusedElsewhere) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // empty: the file loads
  };
  const Case cases[] = {
      {"é in a comment", "# Soirée\n[GameManager]\nIsMultiJackpot = true # é\n", ""},
      {"é in a string", "name = \"Soirée\"\n", ""},
      {"ь in a literal string", "name = 'ночь'\n", ""},
      {"in a multi-line string", "theme = \"\"\"\nSoirée \\\"\"\" \"\"\"\n", ""},
      {"in a multi-line literal", "theme = '''\nночь\n'''\n", ""},
      {"in a quoted key's section", "[GameManager]\n# ключ\nIsMultiJackpot = true\n", ""},
      {"a bare é", "name = é\n", "m.toml: line 1, column 8: a character outside ASCII"},
      {"a bare ь (D1 8C)", "[GameManager]\nIsMultiJackpot = \xD1\x8C\n", "m.toml: line 2, column 18:"},
      {"after a string", "name = \"a\" ь\n", "line 1, column 12:"},
      {"after a comment ends", "# é\nь = 1\n", "line 2, column 1:"},
      {"after an escaped quote", "name = \"a\\\"\" é\n", "line 1, column 14:"},
      {"a line break ends a broken string", "name = \"a\nь = 1\n", "line 2, column 1:"},
      // toml++ reads past a broken float into the string while it reports the error.
      {"é in a string after a broken float", "a = 0.\"é\"\n", "m.toml:1: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const slots::MachineLoad load = slots::ParseMachineFile(c.text, "m.toml");
    if (c.error.empty()) {
      EXPECT_TRUE(load.ok()) << load.error;
    } else {
      EXPECT_FALSE(load.ok());
      EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
    }
  }
}

}  // namespace

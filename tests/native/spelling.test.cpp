/*
 * Checks that spelling_languages puts the interface language's dictionary first and keeps the
 * others in their usual order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/spelling_languages.h"

namespace veska {
namespace {

TEST(SpellingLanguages, TheInterfaceLanguageLeadsAndNoDictionaryIsLeftOut) {
  using List = std::vector<std::string>;
  const List usual = {"en_US", "sl_SI", "hr_HR"};
  // Case and the separator don't matter, so "SL_si" counts as "sl", but "slx" and "-sl" match
  // nothing.
  const struct {
    const char* language;
    List order;
  } cases[] = {
      {"en", usual},
      {"sl", {"sl_SI", "en_US", "hr_HR"}},
      {"hr", {"hr_HR", "en_US", "sl_SI"}},
      {"hr-HR", {"hr_HR", "en_US", "sl_SI"}},
      {"SL_si", {"sl_SI", "en_US", "hr_HR"}},
      {"de", usual},
      {"", usual},
      {"s", usual},
      {"slx", usual},
      {"-sl", usual},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::spelling_languages(c.language), c.order) << c.language;
}

}  // namespace
}  // namespace veska

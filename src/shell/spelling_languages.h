// The spelling dictionaries and their order. Toolkit-free, so that the rule is tested without a
// display; `gtk_app.cpp` hands the list to WebKit.
//
// Every text is checked with all three dictionaries: a word that one of them knows is right, so a
// student writing in English, Slovenian and Croatian sees no correct word underlined, whatever the
// interface language. The order only decides whose suggestions come first in the text's menu
// (WebKit lists each dictionary's suggestions in the order of its languages), and the interface
// language's dictionary leads.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace veska::shell {

inline constexpr std::array<std::string_view, 3> kSpellingDictionaries = {"en_US", "sl_SI", "hr_HR"};

// The dictionaries for the interface language `language` (a language tag such as "sl", "hr-HR" or
// "en"; letter case ignored): its own first, then the others in their usual order. A language
// without a dictionary of its own, or none, keeps the usual order.
inline std::vector<std::string> spelling_languages(std::string_view language) {
  std::string primary;
  for (char c : language) {
    if (c == '-' || c == '_') break;
    primary.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  std::vector<std::string> order(kSpellingDictionaries.begin(), kSpellingDictionaries.end());
  auto own = std::find_if(order.begin(), order.end(), [&](const std::string& dictionary) {
    return !primary.empty() && dictionary.compare(0, dictionary.find('_'), primary) == 0;
  });
  if (own != order.end()) std::rotate(order.begin(), own, own + 1);
  return order;
}

}  // namespace veska::shell

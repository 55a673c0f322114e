// read_rich_clipboard: HTML and plain text of the system clipboard, empty texts for what is not
// there, from any window.
#include <gtest/gtest.h>

#include "support/media_helpers.h"

namespace veska::testing {
namespace {

TEST(RichClipboard, HtmlAndTextOrEmptyTexts) {
  MediaTestApp t;
  struct Case {
    std::optional<std::string> html, text;
    const char* window;
    Json expected;
  } cases[] = {
      {"<b data-veska-hestral-clipboard=\"e\">x</b>",
       "x",
       "main",
       {{"html", "<b data-veska-hestral-clipboard=\"e\">x</b>"}, {"text", "x"}}},
      {std::nullopt, "plain", "orvane-preview", {{"html", ""}, {"text", "plain"}}},
      // Only an image on the clipboard: neither flavour.
      {std::nullopt, std::nullopt, "print-1", {{"html", ""}, {"text", ""}}},
      // Stray bytes from another program become U+FFFD instead of breaking the answer.
      {"<p>\xff</p>", std::nullopt, "main", {{"html", "<p>\xEF\xBF\xBD</p>"}, {"text", ""}}},
  };
  for (const auto& c : cases) {
    t.app.clipboard_html = c.html;
    t.app.clipboard_text = c.text;
    auto answer = t.call("read_rich_clipboard", Json::object(), c.window);
    ASSERT_TRUE(answer.ok) << answer.error;
    EXPECT_EQ(answer.value, c.expected);
    EXPECT_EQ(answer.value.dump().find("\"html\""), 1u);
  }
}

}  // namespace
}  // namespace veska::testing

#include "manifest/manifest.h"

#include <gtest/gtest.h>

namespace veska {
namespace {

using namespace manifest;

std::vector<std::string> directives(std::string_view policy) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= policy.size()) {
    std::size_t end = policy.find("; ", start);
    out.emplace_back(policy.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 2;
  }
  return out;
}

TEST(Manifest, SecurityPolicyKeepsItsDirectiveOrderAndTakesHashesInScriptSrc) {
  const std::vector<std::string> expected = {
      "default-src 'self'",
      "connect-src 'self' ipc: http://ipc.localhost https://ipc.localhost",
      "img-src 'self' data: blob:",
      "font-src 'self' data:",
      "media-src 'self' blob: data:",
      "style-src 'self' 'unsafe-inline'",
      "script-src 'self'",
      "object-src 'none'",
      "frame-src 'self' blob:",
      "base-uri 'none'",
      "form-action 'none'",
  };
  EXPECT_EQ(directives(security_policy()), expected);

  const std::vector<std::string_view> scripts = {"'sha256-AAA='", "'sha256-BBB='"};
  const std::vector<std::string_view> page = {"'sha256-CCC='", "'sha256-AAA='"};
  auto with_hashes = directives(security_policy_with_hashes(scripts, page));
  auto expected_with = expected;
  expected_with[6] = "script-src 'self' 'sha256-AAA=' 'sha256-BBB=' 'sha256-CCC='";
  EXPECT_EQ(with_hashes, expected_with);

  // A served page gets every served script's hash ...
  auto served = directives(page_security_policy("/editor/index-pembrix.html"));
  ASSERT_EQ(served.size(), expected.size());
  EXPECT_TRUE(served[6].starts_with("script-src 'self'"));
  for (auto hash : script_hashes()) EXPECT_NE(served[6].find(hash), std::string::npos) << hash;
  // ... and the hash of its inline configuration script.
  bool has_inline = false;
  for (const auto& entry : page_hashes()) {
    if (entry.page != "/editor/index-pembrix.html") continue;
    has_inline = true;
    EXPECT_NE(served[6].find(entry.hash), std::string::npos) << entry.hash;
  }
  EXPECT_TRUE(has_inline);
}

TEST(Manifest, CapabilitiesByWindowLabel) {
  struct Case {
    const char* label;
    std::string_view op;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"main", ops::kClipboardWriteText, true},
      {"main", ops::kClipboardWriteHtml, true},
      {"main", ops::kClipboardReadText, true},
      {"main", ops::kOpenerOpenUrl, true},
      {"main", ops::kWindowToggleMaximize, true},
      {"main", ops::kWindowSetFullscreen, true},
      {"main", ops::kWindowIsFullscreen, true},
      {"main", ops::kEventListen, true},
      {"orvane-preview", ops::kWindowIsFullscreen, true},
      {"orvane-preview", ops::kEventListen, true},
      {"orvane-preview", ops::kWindowToggleMaximize, false},
      {"orvane-preview", ops::kClipboardWriteText, false},
      {"orvane-recording", ops::kOpenerOpenUrl, false},
      {"print-0f8fad5b-d9cb-469f-a165-70867728950e", ops::kEventListen, true},
      {"print-0f8fad5b-d9cb-469f-a165-70867728950e", ops::kClipboardReadText, false},
      {"pdf-", ops::kEventListen, true},
      {"printer", ops::kEventListen, false},
      {"main-2", ops::kClipboardWriteText, false},
      {"Main", ops::kClipboardWriteText, false},
      {"main", "fs.read_file", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(window_may(c.label, c.op), c.allowed) << c.label << " " << c.op;
  }
  EXPECT_TRUE(glob_match("a*b*c", "aXXbYYc"));
  EXPECT_FALSE(glob_match("a*b*c", "aXXbYY"));
  EXPECT_TRUE(glob_match("*", ""));
}

TEST(Manifest, OpenerScope) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"https://example.org/feedback?x=1", true},
      {"http://example.org", true},
      {"HTTPS://example.org/", true},
      {"mailto:teacher@example.org?subject=Hi", true},
      {"tel:+38612345678", true},
      {"file:///etc/passwd", false},
      {"veska://open", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"https:example.org", false},
      {"app://localhost/editor/index-pembrix.html", false},
      {"", false},
      {"not a url", false},
  };
  for (const auto& c : cases) EXPECT_EQ(opener_allows(c.url), c.allowed) << c.url;
}

TEST(Manifest, PageAddressesResolveToAssetKeys) {
  EXPECT_EQ(page_url("editor/index-pembrix.html"), "app://localhost/editor/index-pembrix.html");
  EXPECT_EQ(page_url("viewer/index.html?record=1"), "app://localhost/viewer/index.html?record=1");
  EXPECT_EQ(page_url("https://example.org/"), std::nullopt);
  EXPECT_EQ(asset_path_of("app://localhost/viewer/index.html?record=1"), "/viewer/index.html");
  EXPECT_EQ(asset_path_of("app://localhost/editor/index-pembrix.html#x"),
            "/editor/index-pembrix.html");
  EXPECT_EQ(asset_path_of("app://localhost/a%20b.css"), "/a b.css");
  EXPECT_EQ(asset_path_of("app://elsewhere/editor/index-pembrix.html"), std::nullopt);
  EXPECT_EQ(asset_path_of("app://localhost:8080/x"), std::nullopt);
  EXPECT_EQ(asset_path_of("https://localhost/x"), std::nullopt);
}

TEST(Manifest, ContextHoldsTheEditorWindowAndTheIcon) {
  auto context = build_context(embedded_assets());
  ASSERT_TRUE(context.ok()) << context.error();
  EXPECT_EQ(context->version.major, 0u);
  EXPECT_EQ(context->version.minor, 9u);
  EXPECT_EQ(context->version.patch, 11u);
  ASSERT_EQ(context->windows.size(), 1u);
  const auto& main = context->windows[0];
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, "editor/index-pembrix.html");
  EXPECT_EQ(main.title, "Veska Orvane");
  EXPECT_EQ(main.width, 1440);
  EXPECT_EQ(main.height, 900);
  EXPECT_EQ(main.min_width, 750);
  EXPECT_EQ(main.min_height, 560);
  EXPECT_TRUE(main.maximized);
  EXPECT_EQ(main.background, "#F4EFEA");
  EXPECT_TRUE(main.allow_media_capture);
  EXPECT_EQ(context->icon.width, 512);
  EXPECT_EQ(context->icon.height, 512);
  EXPECT_EQ(context->icon.rgba.size(), 1048576u);
  // Transparent corner, opaque centre.
  EXPECT_EQ(context->icon.rgba[3], 0);
  EXPECT_EQ(context->icon.rgba[(256 * 512 + 256) * 4 + 3], 255);
  // Edges are smoothed: across the middle row, the square's two edges are partly transparent and
  // the letter's four edges blend the background into the letter.
  int part_transparent = 0, blended = 0;
  for (int x = 0; x < 512; ++x) {
    const std::uint8_t* pixel = &context->icon.rgba[(256 * 512 + x) * 4];
    if (pixel[3] > 0 && pixel[3] < 255) ++part_transparent;
    if (pixel[3] == 255 && pixel[0] > 0xB4 && pixel[0] < 0xF4) ++blended;
  }
  EXPECT_EQ(part_transparent, 2);
  EXPECT_GE(blended, 4);

  // A table without the editor page is a broken build.
  EXPECT_FALSE(build_context({}).ok());

  EXPECT_FALSE(parse_semver("0.9").ok());
  EXPECT_FALSE(parse_semver("0.09.1").ok());
  auto pre = parse_semver("1.2.3-beta.1+build.5");
  ASSERT_TRUE(pre.ok());
  EXPECT_EQ(pre->pre_release, "beta.1");
  EXPECT_EQ(pre->build, "build.5");
}

}  // namespace
}  // namespace veska

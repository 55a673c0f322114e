#include "manifest/manifest.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace veska::manifest {

namespace {

constexpr std::string_view kPolicyBeforeScripts =
    "default-src 'self'; "
    "connect-src 'self' ipc: http://ipc.localhost https://ipc.localhost; "
    "img-src 'self' data: blob:; "
    "font-src 'self' data:; "
    "media-src 'self' blob: data:; "
    "style-src 'self' 'unsafe-inline'; "
    "script-src 'self'";
constexpr std::string_view kPolicyAfterScripts =
    "; object-src 'none'; "
    "frame-src 'self' blob:; "
    "base-uri 'none'; "
    "form-action 'none'";

const std::string kPolicy = std::string(kPolicyBeforeScripts) + std::string(kPolicyAfterScripts);

// The shell's default set, allowed to every window of the program.
#define VESKA_CORE_OPERATIONS ops::kEventListen, ops::kWindowIsFullscreen

const std::vector<Capability> kCapabilities = {
    {"document",
     {"main"},
     {VESKA_CORE_OPERATIONS, ops::kClipboardReadText, ops::kClipboardWriteText,
      ops::kClipboardWriteHtml, ops::kOpenerOpenUrl, ops::kWindowSetFullscreen,
      ops::kWindowToggleMaximize}},
    {"presentation-views",
     {"pdf-*", "orvane-preview", "orvane-recording", "print-*"},
     {VESKA_CORE_OPERATIONS}},
};

#undef VESKA_CORE_OPERATIONS

constexpr std::array<std::string_view, 4> kOpenerScope = {"mailto:*", "tel:*", "http://*",
                                                          "https://*"};

bool parse_number(std::string_view text, std::uint64_t& out) {
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool valid_identifiers(std::string_view text) {
  if (text.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (part.empty()) return false;
    for (char c : part) {
      if (!(g_ascii_isalnum(c) || c == '-')) return false;
    }
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// Anti-aliased coverage of a rounded square with a "V" cut through it, sampled 4 by 4 per pixel
// where an edge crosses the pixel. The icon is drawn at every start before the toolkit starts, and
// 16 samples for each of its 262 144 pixels held the start up by 35-60 ms; a pixel lying wholly
// inside or outside each shape takes its coverage at once (the same as its 16 samples would give).
Icon draw_icon(int size) {
  Icon icon{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
  const double s = size;
  const double margin = s * 0.06, radius = s * 0.2;
  const double x0 = margin, y0 = margin, x1 = s - margin, y1 = s - margin;
  // The letter: two strokes meeting at the bottom.
  const double ax = s * 0.29, ay = s * 0.28, bx = s * 0.5, by = s * 0.73, cx = s * 0.71,
               cy = s * 0.28;
  const double stroke = s * 0.075;
  // The square is the points within `radius` of its inner rectangle, each stroke the points within
  // `stroke` of its segment (squared distances).
  auto box_distance2 = [&](double x, double y) {
    double dx = std::max({x0 + radius - x, 0.0, x - (x1 - radius)});
    double dy = std::max({y0 + radius - y, 0.0, y - (y1 - radius)});
    return dx * dx + dy * dy;
  };
  auto segment_distance2 = [&](double x, double y, double px, double py, double qx, double qy) {
    double vx = qx - px, vy = qy - py;
    double t = std::clamp(((x - px) * vx + (y - py) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    double ex = px + t * vx - x, ey = py + t * vy - y;
    return ex * ex + ey * ey;
  };
  auto in_box = [&](double x, double y) { return box_distance2(x, y) <= radius * radius; };
  auto in_letter = [&](double x, double y) {
    return segment_distance2(x, y, ax, ay, bx, by) <= stroke * stroke ||
           segment_distance2(x, y, bx, by, cx, cy) <= stroke * stroke;
  };
  // Where a pixel lies against a shape's edge, from its centre: every sample is within 0.53 of the
  // centre, so a centre further than that (with a margin) from the edge puts them all on its side.
  enum class Side { In, Out, Edge };
  constexpr double kNearEdge = 0.75;
  auto side = [](double distance2, double reach) {
    if (distance2 < (reach - kNearEdge) * (reach - kNearEdge)) return Side::In;
    if (distance2 > (reach + kNearEdge) * (reach + kNearEdge)) return Side::Out;
    return Side::Edge;
  };
  constexpr int kSamples = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double mx = x + 0.5, my = y + 0.5;
      const Side box_side = side(box_distance2(mx, my), radius);
      if (box_side == Side::Out) continue;
      Side letter_side = Side::Edge;
      if (box_side == Side::In) {
        const Side first = side(segment_distance2(mx, my, ax, ay, bx, by), stroke);
        const Side second = side(segment_distance2(mx, my, bx, by, cx, cy), stroke);
        letter_side = first == Side::In || second == Side::In     ? Side::In
                      : first == Side::Out && second == Side::Out ? Side::Out
                                                                  : Side::Edge;
      }
      int box = 0, letter = 0;
      if (letter_side != Side::Edge) {
        box = kSamples * kSamples;
        letter = letter_side == Side::In ? box : 0;
      } else {
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
            if (!in_box(px, py)) continue;
            ++box;
            if (in_letter(px, py)) ++letter;
          }
        }
        if (box == 0) continue;
      }
      // Terracotta background (#B4532F) with a warm white (#F4EFEA) letter.
      double mix = static_cast<double>(letter) / box;
      auto channel = [&](int base, int ink) {
        return static_cast<std::uint8_t>(std::lround(base + (ink - base) * mix));
      };
      std::uint8_t* p = &icon.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      p[0] = channel(0xB4, 0xF4);
      p[1] = channel(0x53, 0xEF);
      p[2] = channel(0x2F, 0xEA);
      p[3] = static_cast<std::uint8_t>(std::lround(255.0 * box / (kSamples * kSamples)));
    }
  }
  return icon;
}

}  // namespace

core::Result<SemVer> parse_semver(std::string_view text) {
  auto bad = [&] { return core::fail("invalid version `" + std::string(text) + "`"); };
  SemVer v;
  std::string_view rest = text;
  if (auto plus = rest.find('+'); plus != std::string_view::npos) {
    v.build = std::string(rest.substr(plus + 1));
    if (!valid_identifiers(v.build)) return bad();
    rest = rest.substr(0, plus);
  }
  if (auto dash = rest.find('-'); dash != std::string_view::npos) {
    v.pre_release = std::string(rest.substr(dash + 1));
    if (!valid_identifiers(v.pre_release)) return bad();
    rest = rest.substr(0, dash);
  }
  std::array<std::uint64_t*, 3> parts = {&v.major, &v.minor, &v.patch};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::size_t dot = rest.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) return bad();
    if (!parse_number(rest.substr(0, dot), *parts[i])) return bad();
    rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  }
  return v;
}

shell::WindowConfig main_window() {
  shell::WindowConfig config;
  config.label = "main";
  config.url = "editor/index-pembrix.html";
  config.title = std::string(kProductName);
  config.width = 1440;
  config.height = 900;
  config.min_width = 750;
  config.min_height = 560;
  config.maximized = true;
  config.background = "#F4EFEA";
  // The editor records media clips and shows the camera and microphone while a recording is
  // set up; only our own page in this window is granted them.
  config.allow_media_capture = true;
  // Without a GPU (the common case here: Mesa's software GL) an edit paints in half the time or
  // less without compositing, and the web process needs about 60 MiB less. The editor's own
  // drawing uses no 3D; the players' flip transitions keep their perspective in their windows.
  config.composited = false;
  return config;
}

std::string_view security_policy() {
  return kPolicy;
}

std::string security_policy_with_hashes(std::span<const std::string_view> script_hashes,
                                        std::span<const std::string_view> page_hashes) {
  std::string policy(kPolicyBeforeScripts);
  std::vector<std::string_view> added;
  auto add = [&](std::string_view hash) {
    if (hash.empty() || std::find(added.begin(), added.end(), hash) != added.end()) return;
    added.push_back(hash);
    policy += ' ';
    policy += hash;
  };
  for (auto hash : script_hashes) add(hash);
  for (auto hash : page_hashes) add(hash);
  policy += kPolicyAfterScripts;
  return policy;
}

std::string page_security_policy(std::string_view asset_path) {
  std::vector<std::string_view> own;
  for (const auto& entry : page_hashes()) {
    if (entry.page == asset_path) own.push_back(entry.hash);
  }
  return security_policy_with_hashes(script_hashes(), own);
}

std::span<const Capability> capabilities() {
  return kCapabilities;
}

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative matcher: remember the last star and how much text it has taken so far.
  std::size_t p = 0, t = 0, star = std::string_view::npos, taken = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      taken = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++taken;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool window_may(std::string_view label, std::string_view operation) {
  for (const auto& capability : kCapabilities) {
    bool window_matches =
        std::any_of(capability.windows.begin(), capability.windows.end(),
                    [&](std::string_view glob) { return glob_match(glob, label); });
    if (!window_matches) continue;
    if (std::find(capability.operations.begin(), capability.operations.end(), operation) !=
        capability.operations.end())
      return true;
  }
  return false;
}

std::span<const std::string_view> opener_scope() {
  return kOpenerScope;
}

bool opener_allows(std::string_view url) {
  std::string text(url);
  if (text.find('\0') != std::string::npos) return false;
  if (!g_uri_is_valid(text.c_str(), G_URI_FLAGS_NONE, nullptr)) return false;
  // Schemes are case-insensitive: compare the scheme in lower case, the rest as written.
  char* scheme = g_uri_parse_scheme(text.c_str());
  if (scheme == nullptr) return false;
  std::size_t scheme_length = std::string_view(scheme).size();
  g_free(scheme);
  for (std::size_t i = 0; i < scheme_length; ++i) text[i] = g_ascii_tolower(text[i]);
  return std::any_of(kOpenerScope.begin(), kOpenerScope.end(),
                     [&](std::string_view glob) { return glob_match(glob, text); });
}

std::optional<std::string> page_url(std::string_view page) {
  std::string text(page);
  if (text.empty() || text.find('\0') != std::string::npos) return std::nullopt;
  std::string url;
  if (char* scheme = g_uri_parse_scheme(text.c_str())) {
    g_free(scheme);
    if (!text.starts_with(std::string(kOrigin) + "/")) return std::nullopt;
    url = text;
  } else {
    std::size_t start = text.find_first_not_of('/');
    if (start == std::string::npos) return std::nullopt;
    url = std::string(kOrigin) + "/" + text.substr(start);
  }
  if (!asset_path_of(url)) return std::nullopt;
  return url;
}

std::optional<std::string> asset_path_of(std::string_view url) {
  std::string text(url);
  if (text.find('\0') != std::string::npos) return std::nullopt;
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return std::nullopt;
  std::optional<std::string> path;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  const char* raw_path = g_uri_get_path(uri);
  if (scheme && g_ascii_strcasecmp(scheme, std::string(kScheme).c_str()) == 0 && host &&
      g_ascii_strcasecmp(host, "localhost") == 0 && g_uri_get_userinfo(uri) == nullptr &&
      g_uri_get_port(uri) == -1 && raw_path && raw_path[0] == '/') {
    path = raw_path;
  }
  g_uri_unref(uri);
  return path;
}

Icon default_window_icon() {
  return draw_icon(512);
}

core::Result<Context> build_context(std::span<const EmbeddedAsset> assets) {
  VESKA_TRY(SemVer version, parse_semver(kVersion));
  Context context;
  context.version = std::move(version);
  context.windows.push_back(main_window());
  context.assets = assets;
  for (const auto& window : context.windows) {
    auto url = page_url(window.url);
    auto key = url ? asset_path_of(*url) : std::nullopt;
    bool found = key && std::any_of(assets.begin(), assets.end(),
                                    [&](const EmbeddedAsset& a) { return a.path == *key; });
    if (!found) {
      return core::fail("the page `" + window.url + "` of window `" + window.label +
                        "` is not among the embedded assets");
    }
  }
  context.icon = default_window_icon();
  if (context.icon.rgba.size() !=
      static_cast<std::size_t>(context.icon.width) * context.icon.height * 4)
    return core::fail("the default window icon has the wrong size");
  return context;
}

}  // namespace veska::manifest

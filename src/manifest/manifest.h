// The application manifest: identity, the window created at start, the pages' security policy,
// which shell operations each window may call, the URL opener's scope and the default window
// icon. Fixed at build time; the application context built from it at start-up never changes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "manifest/assets.h"
#include "shell/app.h"

namespace veska::manifest {

inline constexpr std::string_view kProductName = "Veska Orvane";
inline constexpr std::string_view kVersion = "0.9.11";
// Reverse-domain identifier; names the configuration folder (core::kBundleIdentifier).
inline constexpr std::string_view kIdentifier = "com.veska.orvane";

// Pages are served as app://localhost/<path>; the IPC origin is only named in connect-src.
inline constexpr std::string_view kScheme = "app";
inline constexpr std::string_view kOrigin = "app://localhost";
inline constexpr std::string_view kIpcOriginHttp = "http://ipc.localhost";
inline constexpr std::string_view kIpcOriginHttps = "https://ipc.localhost";

// The shell's own operations that pages call through the page API (besides the program's
// commands, which every window may call).
namespace ops {
inline constexpr std::string_view kEventListen = "event.listen";
inline constexpr std::string_view kWindowIsFullscreen = "window.is_fullscreen";
inline constexpr std::string_view kWindowSetFullscreen = "window.set_fullscreen";
inline constexpr std::string_view kWindowToggleMaximize = "window.toggle_maximize";
inline constexpr std::string_view kClipboardReadText = "clipboard.read_text";
inline constexpr std::string_view kClipboardWriteText = "clipboard.write_text";
inline constexpr std::string_view kClipboardWriteHtml = "clipboard.write_html";
inline constexpr std::string_view kOpenerOpenUrl = "opener.open_url";
}  // namespace ops

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;
};
core::Result<SemVer> parse_semver(std::string_view text);

// The editor window `main`, created by the shell at start.
shell::WindowConfig main_window();

// The policy text given for every page, directives in their fixed order.
std::string_view security_policy();
// The policy as served with one asset: the served scripts' hashes and the inline-script hashes of
// that page added to script-src.
std::string page_security_policy(std::string_view asset_path);
// The same, from explicit hash lists (sorted script hashes first, then the page's own).
std::string security_policy_with_hashes(std::span<const std::string_view> script_hashes,
                                        std::span<const std::string_view> page_hashes);

struct Capability {
  std::string_view identifier;
  std::vector<std::string_view> windows;     // label globs; `*` matches any run of characters
  std::vector<std::string_view> operations;  // shell operations allowed
};
std::span<const Capability> capabilities();

// Glob with `*` as the only wildcard (any run, the empty one included).
bool glob_match(std::string_view pattern, std::string_view text);
// Whether the window with this label may call this shell operation.
bool window_may(std::string_view label, std::string_view operation);

// The URL opener's scope: mailto:, tel:, http:// and https:// addresses only.
std::span<const std::string_view> opener_scope();
bool opener_allows(std::string_view url);

// The address a window opens for an application page ("viewer/index.html?record=1"), or none when
// the text is not an application page.
std::optional<std::string> page_url(std::string_view page);
// The asset key ("/viewer/index.html") of an address on our scheme, or none for other addresses.
std::optional<std::string> asset_path_of(std::string_view url);

struct Icon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, not premultiplied
};
// The icon of windows that name none of their own: 512 by 512 RGBA.
Icon default_window_icon();

// Everything the shell needs to run the program, built once at start-up.
struct Context {
  SemVer version;
  std::vector<shell::WindowConfig> windows;
  Icon icon;
  std::span<const EmbeddedAsset> assets;
};
// Fails when the manifest or the asset table is inconsistent (a build fault).
core::Result<Context> build_context(std::span<const EmbeddedAsset> assets);

}  // namespace veska::manifest

#include "core/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace veska::core {

namespace {

std::filesystem::path home_dir() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  // No usable $HOME: ask the password database, as login shells do.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir == '/')
    return found->pw_dir;
  return {};
}

}  // namespace

Result<std::filesystem::path> user_config_dir() {
  // A relative $XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg);
  auto home = home_dir();
  if (home.empty()) return fail("unknown path");
  return home / ".config";
}

Result<std::filesystem::path> config_dir() {
  VESKA_TRY(auto base, user_config_dir());
  return base / kBundleIdentifier;
}

}  // namespace veska::core

// The editor's process-wide managed state, built once before the shell starts.
//
// Every field is reached only through its own mutex, except `dirty`. The only nested pair is
// `write_lock`, then `grants`; no lock is held from one command call to the next.
#pragma once

#include <atomic>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/mutex.h"
#include "core/result.h"
#include "core/sha256.h"
#include "shell/app.h"

namespace veska::commands {

// A file chosen by the user in a native dialog, opened from the recent list or given at launch.
// Pages name it only by its token (a random UUID v4).
struct FileGrant {
  std::filesystem::path path;
  bool writable = false;
  // SHA-256 of the content last read or written; none when the file did not exist when chosen.
  std::optional<core::Sha256Digest> hash;
};

// The outcome a waiting native PDF export receives: nothing, or an error text.
using PdfOutcome = std::optional<std::string>;

struct EditorState {
  core::Mutex<std::unordered_map<std::string, FileGrant>> grants;
  core::Mutex<std::unordered_map<std::string, shell::Json>> print_jobs;
  core::Mutex<std::unordered_map<std::string, std::promise<PdfOutcome>>> pdf_waiters;
  core::Mutex<> recent_lock;
  core::Mutex<> write_lock;
  core::Mutex<std::optional<shell::Json>> pending_preview;
  core::Mutex<std::optional<std::filesystem::path>> launch_path;
  // The launch project read ahead at start (`read_launch_project_early`), before the page asks.
  core::Mutex<std::optional<std::future<core::Result<shell::Json>>>> launch_answer;
  // The folder save dialogs start in: that of the project last opened or saved, or the folder last
  // chosen in a save dialog, whichever came last in this session; none before either.
  core::Mutex<std::optional<std::filesystem::path>> dialog_folder;
  std::atomic<bool> dirty{false};
};

}  // namespace veska::commands

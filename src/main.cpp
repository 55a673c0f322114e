// Veska Orvane: start-up. Finds the launch project, registers the managed state, the plug-ins, the
// command dispatcher and the editor window's close guard, builds the application context on a
// thread of its own and hands the main thread to the shell's event loop.
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"
#include "commands/editor_state.h"
#include "commands/host_commands.h"
#include "commands/launch.h"
#include "commands/project_files.h"
#include "core/timing.h"
#include "evidence/key_access.h"
#include "manifest/assets.h"
#include "manifest/manifest.h"
#include "recording/recording_state.h"
#include "shell/gtk_app.h"

namespace {

using veska::core::Result;
using veska::core::Status;

constexpr std::size_t kContextThreadStack = 8388608;  // 8 MiB
constexpr int kFailureStatus = 101;

[[noreturn]] void stop(const std::string& message, const std::string& detail = {}) {
  std::fprintf(stderr, "%s%s%s\n", message.c_str(), detail.empty() ? "" : ": ", detail.c_str());
  std::fflush(nullptr);
  std::_Exit(kFailureStatus);
}

struct ContextJob {
  std::span<const veska::manifest::EmbeddedAsset> assets;
  std::optional<Result<veska::manifest::Context>> context;
  std::string failure;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->context.emplace(veska::manifest::build_context(job->assets));
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown failure";
  }
  return nullptr;
}

// Builds the application context on a thread with an 8 MiB stack; the caller waits for it.
veska::manifest::Context build_context_on_own_thread() {
  ContextJob job{veska::manifest::embedded_assets(), std::nullopt, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_t thread;
  bool started = pthread_attr_setstacksize(&attributes, kContextThreadStack) == 0 &&
                 pthread_create(&thread, &attributes, build_context, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) stop("unable to create thread with 8MiB stack");
  pthread_join(thread, nullptr);
  if (job.context && job.context->ok()) return std::move(*job.context).value();
  std::string reason = job.context ? job.context->error() : job.failure;
  std::fprintf(stderr, "error: the generated application context failed during its creation: %s\n",
               reason.c_str());
  std::fflush(nullptr);
  std::_Exit(kFailureStatus);
}

// The program tests (tests/e2e/support/run-e2e.sh) set this variable to 1.
constexpr const char* kTestAutomationVariable = "VESKA_TEST_AUTOMATION";

bool automation_requested(const std::vector<std::string>& arguments) {
  bool asked = std::find(arguments.begin() + std::min<std::ptrdiff_t>(1, arguments.size()),
                         arguments.end(), "--automation") != arguments.end();
  if (!asked) return false;
  const char* tests = std::getenv(kTestAutomationVariable);
  if (tests && std::string(tests) == "1") return true;
  std::fprintf(stderr, "--automation is ignored: it is only for the program tests\n");
  return false;
}

void clear_inspector_variables() {
  std::vector<std::string> names;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view text(*entry);
    if (text.rfind("WEBKIT_INSPECTOR_", 0) == 0) names.emplace_back(text.substr(0, text.find('=')));
  }
  for (const auto& name : names) ::unsetenv(name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  using namespace veska;
  core::log_timing("main");  // the program's own start (debug lines)
  const std::vector<std::string> arguments(argv, argv + argc);

  // 1. The editor's state and the launch project.
  auto editor = std::make_shared<commands::EditorState>();
  if (auto launch = commands::find_launch_project(arguments)) {
    auto path = editor->launch_path.lock();
    if (!path.ok()) stop("initial startup state", path.error());
    **path = std::move(*launch);
  }
  // The launch project is read while the shell and the page start.
  commands::read_launch_project_early(*editor);

  // 2. The shell's application builder. `--automation` lets WebKitWebDriver drive the program; it
  // is honoured only when the program tests ask for it, because whoever drives the editor can
  // also sign with the user's key. Otherwise WebKit's remote-inspector variables are cleared too.
  shell::ShellOptions options;
  options.automation = automation_requested(arguments);
  if (!options.automation) clear_inspector_variables();
  shell::GtkShellApp app(options);

  // 3-5. Managed state and the setup step.
  app.manage(editor);
  app.manage(std::make_shared<recording::RecordingState>());
  app.set_setup([](shell::App&) -> Status { return {}; });
  app.manage(std::make_shared<evidence::KeyAccess>());

  // 6. Plug-ins: file dialogs, the URL opener with its link handling, the clipboard.
  app.add_dialog_plugin();
  app.add_opener_plugin(true);
  app.add_clipboard_plugin();

  // 7. The dispatcher of the program's named commands.
  auto table = std::make_shared<const commands::CommandTable>(commands::build_command_table());
  app.set_invoke_handler([table](shell::App& shell_app, std::shared_ptr<shell::Window> window,
                                 std::string name, shell::Json args,
                                 commands::AttachedBytes attached, commands::Resolver resolve) {
    return commands::invoke_handler(*table, shell_app, std::move(window), std::move(name),
                                    std::move(args), std::move(attached), std::move(resolve));
  });

  // 8. The editor window's close guard.
  app.add_window_event_listener(commands::dirty_close_guard);

  // 9. The application context, built on its own thread.
  const manifest::Context context = build_context_on_own_thread();

  // 10. Run until the last window is gone.
  auto status = app.run(context);
  if (!status.ok()) stop("Veska Orvane could not start", status.error());
  std::fflush(nullptr);
  // Tasks still running after the grace period end with the process.
  std::_Exit(*status);
}

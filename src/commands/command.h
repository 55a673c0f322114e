// Named commands: how a command body receives its call and how it is registered in the table.
//
// A body takes its page-sent arguments from `call.args` in its declared order; the first one that
// cannot be taken ends the call with the argument-error text (return its error as is).
// Shell-supplied things (the app, the calling window, managed state) come from `call` and never
// from the JSON.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_source.h"
#include "core/result.h"
#include "shell/app.h"

namespace veska::commands {

using core::Result;
using shell::Json;

// Large bytes that came with a call beside its JSON (the large-payload channel's sealed memfd):
// the argument `key` holds them.
struct AttachedBytes {
  std::string key;
  std::shared_ptr<core::ByteSource> bytes;
};

// Large bytes an argument carried: a source to read them from in pieces, or Base64 text.
struct BytesOrText {
  std::shared_ptr<core::ByteSource> bytes;  // set when the bytes came as they are
  std::string text;
};

// Typed, non-coercing extraction of page-sent arguments.
class Args {
 public:
  Args(std::string command, Json object, AttachedBytes attached = {})
      : command_(std::move(command)), object_(std::move(object)), attached_(std::move(attached)) {}

  Result<std::string> text(std::string_view key);
  Result<std::optional<std::string>> optional_text(std::string_view key);  // absent or null: none
  Result<bool> boolean(std::string_view key);
  Result<std::uint32_t> u32(std::string_view key);
  Result<std::uint64_t> u64(std::string_view key);
  Result<Json> value(std::string_view key);  // any JSON, null included; must be present
  // Moves a (possibly very large) text out of the arguments instead of copying it.
  Result<std::string> take_text(std::string_view key);
  // Moves large bytes out: bytes attached to the call (handed over as they are; page JSON never
  // holds them), a binary value, or, as the contract names them, Base64 text.
  Result<BytesOrText> take_bytes_or_text(std::string_view key);

  const std::string& command() const { return command_; }
  const Json& raw() const { return object_; }

 private:
  core::Error missing(std::string_view key) const;
  core::Error invalid(std::string_view key, std::string_view expected) const;
  const Json* find(std::string_view key) const;

  std::string command_;
  Json object_;
  AttachedBytes attached_;
};

struct CommandCall {
  shell::App& app;
  std::shared_ptr<shell::Window> window;  // the calling window (also "owner")
  Args args;
};

// True when the call came from the window with this label.
bool called_from(const CommandCall& call, std::string_view label);

// True when `payload` is an object whose `project` is an object holding a `slides` array: the
// least a window payload must carry to show a presentation.
bool payload_has_slides(const Json& payload);

enum class CommandKind { Sync, Async };

// A body's answer: a JSON value (null for nothing) or an English error text.
using CommandFn = std::function<Result<Json>(CommandCall&)>;

struct CommandEntry {
  CommandKind kind;
  CommandFn body;
};

class CommandTable {
 public:
  void add(std::string name, CommandKind kind, CommandFn body);
  const CommandEntry* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, CommandEntry, std::less<>> entries_;
};

// One answer for one call: ok with a JSON value, or a bare error text.
struct Answer {
  bool ok = true;
  Json value;
  std::string error;
};
using Resolver = std::function<void(Answer)>;

// The invoke handler: looks the name up, runs a sync body at once (answer sent before returning)
// or moves an async one into a task. Returns false when no command has that name (the caller then
// answers with the shell's not-found text, command_not_found_text).
bool invoke_handler(const CommandTable& table, shell::App& app,
                    std::shared_ptr<shell::Window> window, std::string name, Json args,
                    Resolver resolve);
// The same for a call whose large bytes came beside its JSON.
bool invoke_handler(const CommandTable& table, shell::App& app,
                    std::shared_ptr<shell::Window> window, std::string name, Json args,
                    AttachedBytes attached, Resolver resolve);

std::string command_not_found_text(std::string_view name);

// The program's table: every command whose body exists.
CommandTable build_command_table();

}  // namespace veska::commands

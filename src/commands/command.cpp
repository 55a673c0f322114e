/*
 * Finds commands by name, checks their JSON arguments and runs them, either at once or as a task
 * given to the app. invoke_handler binds the app, the window and the arguments into a CommandCall,
 * runs the body and hands its Answer to the resolver; for an unknown name it returns false and
 * leaves the resolver uncalled. Command bodies read their arguments through Args, whose errors
 * name both the key and the command. The readers that start with take move the value out of the
 * arguments, so such a key should be read once.
 */
#include "commands/command.h"

#include <exception>
#include <limits>
#include <utility>

namespace veska::commands {

// ---- argument extraction ----

const Json* Args::find(std::string_view key) const {
  // Arguments that are not an object behave as if every key were missing. The pointer leads into
  // the stored arguments and is not a copy.
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

core::Error Args::missing(std::string_view key) const {
  return core::fail("invalid args `" + std::string(key) + "` for command `" + command_ +
                    "`: command " + command_ + " missing required key " + std::string(key));
}

core::Error Args::invalid(std::string_view key, std::string_view expected) const {
  const Json* v = find(key);
  std::string got = v ? std::string(v->type_name()) : "nothing";
  // Scalars are quoted with their value, so the number 5 in place of a string reads "number 5,
  // expected a string". Arrays and objects give just their type, which keeps the message short.
  if (v && (v->is_string() || v->is_number() || v->is_boolean())) got += " " + v->dump();
  return core::fail("invalid args `" + std::string(key) + "` for command `" + command_ +
                    "`: invalid type: " + got + ", expected " + std::string(expected));
}

Result<std::string> Args::text(std::string_view key) {
  const Json* v = find(key);
  if (!v) return missing(key);
  if (!v->is_string()) return invalid(key, "a string");
  return v->get<std::string>();
}

Result<std::string> Args::take_text(std::string_view key) {
  if (!object_.is_object()) return missing(key);
  auto it = object_.find(key);
  if (it == object_.end()) return missing(key);
  if (!it->is_string()) return invalid(key, "a string");
  // Moving spares a copy of long text. The key stays in the object, but what its string holds
  // afterwards is unspecified.
  return std::move(it->get_ref<std::string&>());
}

Result<BytesOrText> Args::take_bytes_or_text(std::string_view key) {
  // Attached bytes win over a JSON value of the same key and are looked at first, so they work
  // even when the arguments are not an object. The move empties the attachment, so a second call
  // falls through to the JSON.
  if (attached_.bytes && attached_.key == key) return BytesOrText{std::move(attached_.bytes), {}};
  if (!object_.is_object()) return missing(key);
  auto it = object_.find(key);
  if (it == object_.end()) return missing(key);
  if (it->is_binary())
    return BytesOrText{std::make_shared<core::OwnedBytes>(std::move(it->get_binary())), {}};
  if (!it->is_string()) return invalid(key, "a string");
  // The null pointer in the first member tells the caller that the value came as text.
  return BytesOrText{nullptr, std::move(it->get_ref<std::string&>())};
}

Result<std::optional<std::string>> Args::optional_text(std::string_view key) {
  const Json* v = find(key);
  // An absent key and an explicit null both mean no value; another type is still an error.
  if (!v || v->is_null()) return std::optional<std::string>();
  if (!v->is_string()) return invalid(key, "a string");
  return std::optional<std::string>(v->get<std::string>());
}

Result<bool> Args::boolean(std::string_view key) {
  const Json* v = find(key);
  if (!v) return missing(key);
  if (!v->is_boolean()) return invalid(key, "a boolean");
  return v->get<bool>();
}

Result<std::uint64_t> Args::u64(std::string_view key) {
  const Json* v = find(key);
  if (!v) return missing(key);
  if (v->is_number_unsigned()) return v->get<std::uint64_t>();
  if (v->is_number_integer()) {
    auto n = v->get<std::int64_t>();
    if (n >= 0) return static_cast<std::uint64_t>(n);
    return invalid(key, "u64");
  }
  if (v->is_number_float()) {
    // The upper bound is 2^64 and is tested before the cast, because converting a double outside
    // the range is undefined. 2.5 becomes 2 and no longer compares equal, so it is refused; NaN
    // already fails the first test.
    double d = v->get<double>();
    // Whole, non-negative values written with a fraction part (2.0) are still whole numbers.
    if (d >= 0 && d < 18446744073709551616.0 &&
        d == static_cast<double>(static_cast<std::uint64_t>(d)))
      return static_cast<std::uint64_t>(d);
  }
  return invalid(key, "u64");
}

Result<std::uint32_t> Args::u32(std::string_view key) {
  auto wide = u64(key);
  if (!wide.ok()) {
    // A missing key keeps its own message; other failures are worded anew so that they name u32.
    // 4294967295 is accepted and 4294967296 refused.
    if (find(key) == nullptr) return std::move(wide).take_error();
    return invalid(key, "u32");
  }
  if (*wide > std::numeric_limits<std::uint32_t>::max()) return invalid(key, "u32");
  return static_cast<std::uint32_t>(*wide);
}

Result<Json> Args::value(std::string_view key) {
  const Json* v = find(key);
  if (!v) return missing(key);
  return *v;
}

// ---- table ----

void CommandTable::add(std::string name, CommandKind kind, CommandFn body) {
  // Adding a name again replaces the earlier entry.
  entries_.insert_or_assign(std::move(name), CommandEntry{kind, std::move(body)});
}

const CommandEntry* CommandTable::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [name, entry] : entries_) out.push_back(name);
  return out;
}

bool called_from(const CommandCall& call, std::string_view label) {
  return call.window && call.window->label() == label;
}

// Checks the shape only as far as project.slides being an array; an empty one passes and its
// elements are not looked at.
bool payload_has_slides(const Json& payload) {
  if (!payload.is_object()) return false;
  auto project = payload.find("project");
  if (project == payload.end() || !project->is_object()) return false;
  auto slides = project->find("slides");
  return slides != project->end() && slides->is_array();
}

std::string command_not_found_text(std::string_view name) {
  return "command " + std::string(name) + " not found";
}

namespace {

// A standard exception thrown by the body becomes a failed Answer with its text, so the resolver
// still gets called.
Answer run_body(const CommandFn& body, CommandCall& call) {
  try {
    Result<Json> result = body(call);
    if (result.ok()) return Answer{true, std::move(result).value(), {}};
    return Answer{false, nullptr, result.error()};
  } catch (const std::exception& e) {
    return Answer{false, nullptr, e.what()};
  }
}

}  // namespace

bool invoke_handler(const CommandTable& table, shell::App& app,
                    std::shared_ptr<shell::Window> window, std::string name, Json args,
                    Resolver resolve) {
  return invoke_handler(table, app, std::move(window), std::move(name), std::move(args), {},
                        std::move(resolve));
}

bool invoke_handler(const CommandTable& table, shell::App& app,
                    std::shared_ptr<shell::Window> window, std::string name, Json args,
                    AttachedBytes attached, Resolver resolve) {
  const CommandEntry* entry = table.find(name);
  if (entry == nullptr) return false;
  if (entry->kind == CommandKind::Sync) {
    CommandCall call{app, std::move(window),
                     Args(std::move(name), std::move(args), std::move(attached))};
    // A Sync command has been answered, on the caller's thread, before this function returns.
    resolve(run_body(entry->body, call));
    return true;
  }
  // The task gets its own copy of the body and does not refer back to the table entry. The app is
  // held by reference and must outlive the task.
  CommandFn body = entry->body;
  app.spawn([&app, body = std::move(body), window = std::move(window), name = std::move(name),
             args = std::move(args), attached = std::move(attached),
             resolve = std::move(resolve)]() mutable {
    CommandCall call{app, std::move(window),
                     Args(std::move(name), std::move(args), std::move(attached))};
    resolve(run_body(body, call));
  });
  // True means the command was found and handed over; whether it succeeded is told by the resolver
  // alone.
  return true;
}

}  // namespace veska::commands

// Calls from pages: the script-message handler of each window, the conversion between JavaScript
// values and JSON, the program's commands and the shell's own operations.
//
// Large strings (project packages as Base64, up to hundreds of MiB) never pass through JSON text:
// arguments are read property by property and strings taken as they are; answers that hold large
// strings are built as JavaScript values directly.
#include <openssl/crypto.h>

#include "core/base64.h"
#include "manifest/manifest.h"
#include "shell/gtk_internal.h"

namespace veska::shell {

namespace {

// Counted in bytes and inclusive: a string of 65,536 bytes is large, one of 65,535 is not.
// has_large_string compares against it, and to_js then builds the containers around such a string
// member by member.
constexpr std::size_t kLargeString = 64 * 1024;
// Bounds the recursion of from_js. The outermost value has depth 0, so objects at depths 0 to 63
// are walked by property, and one at depth 64 is converted through JSON text instead.
constexpr int kMaxDepth = 64;
constexpr const char* kClipboardEmpty =
    "The clipboard contents were not available in the requested format or the clipboard is empty.";

// One page call's reply. Completed and released on the main thread only.
struct PageReply {
  // Both pointers are references this struct holds itself, since an answer may come long after the
  // signal handler that received them has returned.
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  // Set by the first answer; later answers are dropped, and the destructor then sends nothing.
  bool answered = false;

  PageReply(WebKitScriptMessageReply* r, JSCContext* c)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {}
  // A command may drop its resolver without calling it. The last reference then ends here, and the
  // error settles the page's promise, which would otherwise stay pending forever.
  ~PageReply() {
    if (!answered)
      webkit_script_message_reply_return_error_message(reply, "the call ended without an answer");
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  }
};
using ReplyPtr = std::shared_ptr<PageReply>;

// Shares one reply among all callbacks that may answer it. The last of them can be released on a
// worker thread, where the WebKit and JavaScript objects must not be touched, so the deleter moves
// the destruction to the main thread when needed.
ReplyPtr make_reply(WebKitScriptMessageReply* reply, JSCContext* context) {
  return ReplyPtr(new PageReply(reply, context), [](PageReply* p) {
    if (MainThread::is_main_thread()) {
      delete p;
    } else {
      MainThread::post([p] { delete p; });
    }
  });
}

}  // namespace

// Works in place and descends through arrays and objects. The bytes 4D 61 6E, for instance, become
// the string "TWFu". The encoded text is complete before it is assigned, because the assignment
// destroys the bytes it was made from.
void binary_as_base64(Json& value) {
  if (value.is_binary()) {
    const auto& bytes = value.get_binary();
    value = core::base64_encode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  } else if (value.is_structured()) {
    for (auto& child : value) binary_as_base64(child);
  }
}

namespace {

// Looks at string values at any depth and stops at the first large one. Object keys are not
// measured.
bool has_large_string(const Json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>().size() >= kLargeString;
  if (value.is_object() || value.is_array()) {
    for (const auto& child : value) {
      if (has_large_string(child)) return true;
    }
  }
  return false;
}

// Returns a new reference that the caller must release. Only the containers on the way to a large
// string are built by hand: in {"a": 70,000 bytes, "b": {"c": 1}} the outer object and "a" are
// made directly, while "b" goes through JSON text. Binary values must have been turned into Base64
// before, as answer does.
JSCValue* to_js(JSCContext* context, const Json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // The GBytes borrows the text without copying it, so it is released before this function
    // returns and never outlives `value`.
    GBytes* bytes = g_bytes_new_static(text.data(), text.size());
    JSCValue* out = jsc_value_new_string_from_bytes(context, bytes);
    g_bytes_unref(bytes);
    return out;
  }
  if (value.is_object() && has_large_string(value)) {
    JSCValue* out = jsc_value_new_object(context, nullptr, nullptr);
    for (const auto& [key, child] : value.items()) {
      JSCValue* member = to_js(context, child);
      // Setting the property does not take over our reference, so the member is released right
      // after.
      jsc_value_object_set_property(out, key.c_str(), member);
      g_object_unref(member);
    }
    return out;
  }
  if (value.is_array() && has_large_string(value)) {
    // The array owns its elements through the free function; releasing it once also releases every
    // member reference.
    GPtrArray* items = g_ptr_array_new_with_free_func(g_object_unref);
    for (const auto& child : value) g_ptr_array_add(items, to_js(context, child));
    JSCValue* out = jsc_value_new_array_from_garray(context, items);
    g_ptr_array_unref(items);
    return out;
  }
  // Without the replace handler, dump would throw on a string that is not valid UTF-8; with it,
  // the bad bytes become replacement characters and the call still gets an answer.
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  JSCValue* out = jsc_value_new_from_json(context, text.c_str());
  return out ? out : jsc_value_new_null(context);
}

// Takes the length from the GBytes instead of looking for a terminator, so a string with a NUL
// character inside arrives whole.
std::string take_string(JSCValue* value) {
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data ? data : "", size);
  g_bytes_unref(bytes);
  return text;
}

// A JavaScript value as JSON; none for undefined (an absent key, as JSON.stringify drops it).
std::optional<Json> from_js(JSCValue* value, int depth = 0) {
  // The caller leaves the key out: {a: undefined, b: 1} arrives as {"b": 1}.
  if (jsc_value_is_undefined(value)) return std::nullopt;
  if (jsc_value_is_string(value)) return Json(take_string(value));
  // Plain objects are walked so that a string in a property is taken as it is. Arrays, numbers,
  // booleans, null and objects at the depth limit fall through to the JSON text below.
  if (jsc_value_is_object(value) && !jsc_value_is_array(value) && !jsc_value_is_function(value) &&
      depth < kMaxDepth) {
    Json out = Json::object();
    gchar** names = jsc_value_object_enumerate_properties(value);
    // The name list may be null for an object without enumerable properties; the loop then does
    // not run and the result is an empty object.
    for (gchar** name = names; name && *name; ++name) {
      JSCValue* member = jsc_value_object_get_property(value, *name);
      if (auto converted = from_js(member, depth + 1)) out[*name] = std::move(*converted);
      g_object_unref(member);
    }
    g_strfreev(names);
    return out;
  }
  gchar* text = jsc_value_to_json(value, 0);
  // A value that has no JSON form is treated like undefined, so its key is dropped too.
  if (text == nullptr) return std::nullopt;
  // Parsing with exceptions off yields a discarded value on bad text, which is turned into null
  // below.
  Json out = Json::parse(text, nullptr, false);
  g_free(text);
  if (out.is_discarded()) return Json(nullptr);
  return out;
}

// An absent property and one that is not a string both give an empty string, so a call whose kind
// is a number ends as malformed.
std::string property_text(JSCValue* object, const char* name) {
  JSCValue* member = jsc_value_object_get_property(object, name);
  std::string text = jsc_value_is_string(member) ? take_string(member) : std::string();
  g_object_unref(member);
  return text;
}

// Main thread only; other threads come through resolver_for. The flag is set before the
// conversion, so the first answer wins and any later one returns at once.
void answer(const ReplyPtr& reply, commands::Answer result) {
  if (reply->answered) return;
  reply->answered = true;
  // Has to come before to_js, whose JSON text has no plain form for binary values.
  binary_as_base64(result.value);
  if (result.ok) {
    JSCValue* value = to_js(reply->context, result.value);
    webkit_script_message_reply_return_value(reply->reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(reply->reply, result.error.c_str());
  }
}

void answer_value(const ReplyPtr& reply, Json value) {
  answer(reply, commands::Answer{true, std::move(value), {}});
}

void answer_error(const ReplyPtr& reply, std::string text) {
  answer(reply, commands::Answer{false, nullptr, std::move(text)});
}

// Answers from any thread; the reply itself is completed on the main thread.
commands::Resolver resolver_for(ReplyPtr reply) {
  return [reply = std::move(reply)](commands::Answer result) {
    if (MainThread::is_main_thread()) {
      answer(reply, std::move(result));
    } else {
      MainThread::post(
          [reply, result = std::move(result)]() mutable { answer(reply, std::move(result)); });
    }
  };
}

// Accepts ASCII letters, digits and - / : _ only. "project:saved" passes; "a b", "é" and the empty
// name do not.
bool valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (!(g_ascii_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_')) return false;
  }
  return true;
}

// On failure the error has already been sent, so the caller must return without answering again.
template <class T>
bool take(const Result<T>& result, const ReplyPtr& reply) {
  if (result.ok()) return true;
  answer_error(reply, result.error());
  return false;
}

// The shell's own operations, after the capability check.
void run_shell_operation(GtkShellWindow& window, const std::string& operation, Json arguments,
                         const ReplyPtr& reply) {
  ShellCore& core = window.core();
  const std::string& label = window.label();
  // The permission is tested before the arguments are looked at, so a window that may not use an
  // operation learns nothing about its arguments.
  if (!manifest::window_may(label, operation)) {
    answer_error(reply, operation + " not allowed on window `" + label + "`");
    return;
  }
  commands::Args args(operation, std::move(arguments));
  namespace ops = manifest::ops;

  if (operation == ops::kEventListen) {
    // Only the name is checked here and null is answered; no listener is recorded on this side.
    auto event = args.text("event");
    if (!take(event, reply)) return;
    if (!valid_event_name(*event)) {
      answer_error(reply, "invalid event name `" + *event + "`");
      return;
    }
    answer_value(reply, nullptr);
  } else if (operation == ops::kWindowIsFullscreen) {
    auto on = window.is_fullscreen();
    if (take(on, reply)) answer_value(reply, *on);
  } else if (operation == ops::kWindowSetFullscreen) {
    auto on = args.boolean("fullscreen");
    if (!take(on, reply)) return;
    auto status = window.set_fullscreen(*on);
    if (status.ok())
      answer_value(reply, nullptr);
    else
      answer_error(reply, status.error());
  } else if (operation == ops::kWindowToggleMaximize) {
    auto status = window.toggle_maximize();
    if (status.ok())
      answer_value(reply, nullptr);
    else
      answer_error(reply, status.error());
  } else if (operation == ops::kClipboardReadText && core.clipboard_plugin) {
    // The text arrives later through a callback, which holds the reply and so keeps it open after
    // this function has returned.
    clipboard_request_text([reply](std::optional<std::string> text) {
      if (text)
        answer_value(reply, std::move(*text));
      else
        answer_error(reply, kClipboardEmpty);
    });
  } else if (operation == ops::kClipboardWriteText && core.clipboard_plugin) {
    auto text = args.text("text");
    if (!take(text, reply)) return;
    clipboard_write_text(*text);
    answer_value(reply, nullptr);
  } else if (operation == ops::kClipboardWriteHtml && core.clipboard_plugin) {
    auto html = args.text("html");
    if (!take(html, reply)) return;
    auto alt_text = args.optional_text("altText");
    if (!take(alt_text, reply)) return;
    clipboard_write_html(*html, *alt_text);
    answer_value(reply, nullptr);
  } else if (operation == ops::kOpenerOpenUrl && core.opener_plugin) {
    auto url = args.text("url");
    if (!take(url, reply)) return;
    // A second check besides the window's permission: this one judges the address itself, before
    // anything is launched.
    if (!manifest::opener_allows(*url)) {
      answer_error(reply, "Not allowed to open url " + *url);
      return;
    }
    open_with_default_application(*url, [reply](Status status) {
      if (status.ok())
        answer_value(reply, nullptr);
      else
        answer_error(reply, status.error());
    });
  } else {
    answer_error(reply, commands::command_not_found_text(operation));
  }
}

// Runs the checks from cheap to costly and converts the arguments last, as they may be very large.
// Returning TRUE tells WebKit that the message was handled, even when the answer comes later; from
// make_reply on, each path ends in an answer or in the error of the reply's destructor.
gboolean on_page_message(WebKitUserContentManager*, JSCValue* message,
                         WebKitScriptMessageReply* raw_reply, gpointer data) {
  ReplyPtr reply = make_reply(raw_reply, jsc_value_get_context(message));
  // The signal data is a weak reference, so this is null once the window object has been
  // destroyed; a window can also still exist while its widget is already gone.
  auto window = window_from(data);
  if (!window || window->gone()) {
    answer_error(reply, "the window is closed");
    return TRUE;
  }
  ShellCore& core = window->core();
  if (!window->shows_own_page()) {
    answer_error(reply, "calls are accepted only from the program's own pages");
    return TRUE;
  }
  if (!jsc_value_is_object(message)) {
    answer_error(reply, "malformed call");
    return TRUE;
  }
  std::string key = property_text(message, "key");
  // The lengths are compared first because CRYPTO_memcmp reads the same number of bytes from both
  // sides. Its running time does not depend on where the bytes differ.
  if (key.size() != core.invoke_key.size() ||
      CRYPTO_memcmp(key.data(), core.invoke_key.data(), key.size()) != 0) {
    answer_error(reply, "the call does not carry this program's invoke key");
    return TRUE;
  }
  std::string kind = property_text(message, "kind");
  std::string name = property_text(message, "name");
  JSCValue* raw_args = jsc_value_object_get_property(message, "args");
  // A call without args is run with an empty object.
  Json args = from_js(raw_args).value_or(Json::object());
  g_object_unref(raw_args);

  if (kind == "invoke") {
    // The resolver holds its own reference to the reply, so `reply` can still be used here when no
    // handler is set or the handler does not take the command.
    bool taken =
        core.invoke && core.invoke(core.app, window, name, std::move(args), {}, resolver_for(reply));
    if (!taken) answer_error(reply, commands::command_not_found_text(name));
  } else if (kind == "shell") {
    run_shell_operation(*window, name, std::move(args), reply);
  } else {
    answer_error(reply, "malformed call");
  }
  return TRUE;
}

}  // namespace

void install_page_api(GtkShellWindow& window, WebKitUserContentManager* manager) {
  ShellCore& core = window.core();
  std::string source =
      page_api_script(core.invoke_key, window.label(), core.opener_plugin && core.opener_links);
  // WebKit matches this pattern against the page address, so the script, which carries the invoke
  // key, is not injected into pages of another origin.
  std::string own_pages = std::string(manifest::kOrigin) + "/*";
  const char* allow[] = {own_pages.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  std::string signal = std::string("script-message-with-reply-received::") + kMessageHandler;
  // Connected before the handler is registered, so that no message can arrive while nobody
  // listens.
  connect_window_signal(manager, signal.c_str(), G_CALLBACK(on_page_message), window);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kMessageHandler,
                                                                         nullptr);
}

}  // namespace veska::shell

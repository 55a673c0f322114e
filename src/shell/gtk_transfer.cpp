// UI side of the large-payload channel: command calls that arrive from the web-process extension
// as a small JSON envelope plus, for one large argument (a string, or bytes that reach the command
// as the sealed memfd itself, read in pieces), a sealed memfd; answers go back the same way. A binary member of an
// answer travels as bytes (a Uint8Array in the page) when the call asked for bytes, else as its
// Base64 text. Page code sees the same `invoke` either way.
#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <openssl/crypto.h>
#include <sys/mman.h>  // memfd_create
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/buffer.h"
#include "shell/gtk_internal.h"

namespace veska::shell {

namespace {

constexpr std::size_t kBlobThreshold = 64 * 1024;
constexpr const char* kCallMessage = "veska-call";

// The message being answered; released on the main thread.
struct PendingCall {
  WebKitUserMessage* message;
  bool answered = false;
  explicit PendingCall(WebKitUserMessage* m) : message(WEBKIT_USER_MESSAGE(g_object_ref(m))) {}
  ~PendingCall();
};
using CallPtr = std::shared_ptr<PendingCall>;

CallPtr make_call(WebKitUserMessage* message) {
  return CallPtr(new PendingCall(message), [](PendingCall* p) {
    if (MainThread::is_main_thread()) {
      delete p;
    } else {
      MainThread::post([p] { delete p; });
    }
  });
}

int sealed_memfd(std::string_view bytes) {
  int fd = memfd_create("veska-transfer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return -1;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

Result<std::string> read_fd(int fd, guint64 length) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || static_cast<guint64>(st.st_size) != length)
    return core::fail("the call's data has the wrong size");
  std::string bytes;
  core::resize_large(bytes, length);  // huge pages: a fresh copy of a whole project faults little
  std::size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return core::fail("the call's data cannot be read");
    got += static_cast<std::size_t>(n);
  }
  return bytes;
}

void send_reply(PendingCall& call, bool ok, const std::string& text, std::string_view* blob,
                bool bytes_blob = false) {
  if (call.answered) return;
  call.answered = true;
  GUnixFDList* fds = nullptr;
  gint32 handle = -1;
  guint64 length = 0;
  std::string body = text;
  if (blob) {
    int fd = sealed_memfd(*blob);
    if (fd < 0) {
      ok = false;
      body = "the answer cannot be handed over";
    } else {
      fds = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
      handle = 0;
      length = blob->size();
    }
  }
  GVariant* parameters = g_variant_new("(bshtb)", ok ? TRUE : FALSE, body.c_str(), handle, length,
                                       bytes_blob && fds ? TRUE : FALSE);
  WebKitUserMessage* reply =
      fds ? webkit_user_message_new_with_fd_list(kCallMessage, parameters, fds)
          : webkit_user_message_new(kCallMessage, parameters);
  if (fds) g_object_unref(fds);
  webkit_user_message_send_reply(call.message, reply);
}

void send_error(PendingCall& call, const std::string& text) {
  send_reply(call, false, text, nullptr);
}

std::size_t blob_size(const Json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>().size();
  if (value.is_binary()) return value.get_binary().size();
  return 0;
}

// The answer as an envelope {"value": ..., "blob": path}: the largest string or binary value, when
// large, leaves the value (as the whole value, or one member of an object) and travels as the
// blob: raw when it is binary and the caller takes bytes, else as text (binary as Base64). Other
// binary values are Base64 text in the envelope.
void send_answer(PendingCall& call, commands::Answer answer, bool takes_bytes) {
  if (!answer.ok) {
    send_error(call, answer.error);
    return;
  }
  Json& value = answer.value;
  Json path = nullptr;
  Json* chosen = nullptr;
  if (blob_size(value) >= kBlobThreshold) {
    chosen = &value;
    path = Json::array();
  } else if (value.is_object()) {
    std::string largest;
    std::size_t size = kBlobThreshold - 1;
    for (auto& [key, member] : value.items()) {
      if (blob_size(member) > size) {
        size = blob_size(member);
        largest = key;
      }
    }
    if (size >= kBlobThreshold) {
      chosen = &value[largest];
      path = Json::array({largest});
    }
  }
  Json blob = nullptr;
  if (chosen) {
    blob = std::move(*chosen);
    *chosen = nullptr;
  }
  binary_as_base64(value);
  Json envelope = {{"value", std::move(value)}, {"blob", path}};
  std::string text = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (!chosen) {
    send_reply(call, true, text, nullptr);
    return;
  }
  const bool raw = blob.is_binary() && takes_bytes;
  if (blob.is_binary() && !raw) binary_as_base64(blob);
  std::string_view data =
      raw ? std::string_view(reinterpret_cast<const char*>(blob.get_binary().data()),
                             blob.get_binary().size())
          : std::string_view(blob.get_ref<const std::string&>());
  send_reply(call, true, text, &data, raw);
}

gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  if (g_strcmp0(webkit_user_message_get_name(message), kCallMessage) != 0) return FALSE;
  CallPtr call = make_call(message);
  auto window = window_from(data);
  if (!window || window->gone()) {
    send_error(*call, "the window is closed");
    return TRUE;
  }
  ShellCore& core = window->core();
  if (!window->shows_own_page()) {
    send_error(*call, "calls are accepted only from the program's own pages");
    return TRUE;
  }
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(shtb)"))) {
    send_error(*call, "malformed call");
    return TRUE;
  }
  const char* text = nullptr;
  gint32 handle = -1;
  guint64 length = 0;
  gboolean bytes_blob = FALSE;
  g_variant_get(parameters, "(&shtb)", &text, &handle, &length, &bytes_blob);
  Json envelope = Json::parse(text ? text : "", nullptr, false);
  if (!envelope.is_object() || !envelope.contains("key") || !envelope["key"].is_string()) {
    send_error(*call, "malformed call");
    return TRUE;
  }
  const auto& key = envelope["key"].get_ref<const std::string&>();
  if (key.size() != core.invoke_key.size() ||
      CRYPTO_memcmp(key.data(), core.invoke_key.data(), key.size()) != 0) {
    send_error(*call, "the call does not carry this program's invoke key");
    return TRUE;
  }
  std::string name = envelope.value("name", std::string());
  const bool takes_bytes = envelope.contains("bytes") && envelope["bytes"] == true;
  Json args = envelope.contains("args") ? std::move(envelope["args"]) : Json::object();
  commands::AttachedBytes attached;
  if (handle >= 0) {
    GUnixFDList* fds = webkit_user_message_get_fd_list(message);
    int fd = fds ? g_unix_fd_list_get(fds, handle, nullptr) : -1;
    if (fd < 0) {
      send_error(*call, "the call's data is missing");
      return TRUE;
    }
    const Json* blob_key = envelope.contains("blobKey") ? &envelope["blobKey"] : nullptr;
    if (!blob_key || !blob_key->is_string() || !args.is_object()) {
      close(fd);
      send_error(*call, "malformed call");
      return TRUE;
    }
    // Bytes reach the command as the sealed memfd itself, read in pieces where it lies (no copy
    // of the whole); page JSON can never hold them. A string is read whole.
    if (bytes_blob) {
      auto source = core::SealedFileBytes::adopt(fd, length);  // takes the descriptor
      if (!source.ok()) {
        send_error(*call, source.error());
        return TRUE;
      }
      args.erase(blob_key->get<std::string>());
      attached = {blob_key->get<std::string>(), std::move(source).value()};
    } else {
      auto text = read_fd(fd, length);
      close(fd);
      if (!text.ok()) {
        send_error(*call, text.error());
        return TRUE;
      }
      args[blob_key->get<std::string>()] = std::move(text).value();
    }
  }

  commands::Resolver resolve = [call, takes_bytes](commands::Answer answer) {
    if (MainThread::is_main_thread()) {
      send_answer(*call, std::move(answer), takes_bytes);
    } else {
      MainThread::post([call, takes_bytes, answer = std::move(answer)]() mutable {
        send_answer(*call, std::move(answer), takes_bytes);
      });
    }
  };
  bool taken = core.invoke && core.invoke(core.app, window, name, std::move(args), std::move(attached), resolve);
  if (!taken) send_error(*call, commands::command_not_found_text(name));
  return TRUE;
}

}  // namespace

PendingCall::~PendingCall() {
  if (!answered) {
    answered = true;
    webkit_user_message_send_reply(
        message,
        webkit_user_message_new(
            kCallMessage, g_variant_new("(bshtb)", FALSE, "the call ended without an answer", -1,
                                        guint64(0), FALSE)));
  }
  g_object_unref(message);
}

void install_transfer(GtkShellWindow& window) {
  connect_window_signal(window.view(), "user-message-received", G_CALLBACK(on_user_message),
                        window);
}

std::optional<std::string> web_extensions_directory() {
  gchar* self = g_file_read_link("/proc/self/exe", nullptr);
  if (self == nullptr) return std::nullopt;
  gchar* folder = g_path_get_dirname(self);
  gchar* candidate = g_build_filename(folder, "webext", nullptr);
  std::optional<std::string> found;
  if (g_file_test(candidate, G_FILE_TEST_IS_DIR)) found = candidate;
  g_free(candidate);
  g_free(folder);
  g_free(self);
  return found;
}

}  // namespace veska::shell

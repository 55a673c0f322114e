// UI side of the large-payload channel: command calls that arrive from the web-process extension
// as a small JSON envelope plus, for one large string argument, a sealed memfd; answers go back
// the same way. Page code sees the same `invoke` either way.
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

int sealed_memfd(const std::string& bytes) {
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

void send_reply(PendingCall& call, bool ok, const std::string& text, const std::string* blob) {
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
  GVariant* parameters = g_variant_new("(bsht)", ok ? TRUE : FALSE, body.c_str(), handle, length);
  WebKitUserMessage* reply =
      fds ? webkit_user_message_new_with_fd_list(kCallMessage, parameters, fds)
          : webkit_user_message_new(kCallMessage, parameters);
  if (fds) g_object_unref(fds);
  webkit_user_message_send_reply(call.message, reply);
}

void send_error(PendingCall& call, const std::string& text) {
  send_reply(call, false, text, nullptr);
}

// The answer as an envelope {"value": ..., "blob": path}: the largest string, when large, leaves
// the value (as the whole value, or one member of an object) and travels as the blob.
void send_answer(PendingCall& call, commands::Answer answer) {
  if (!answer.ok) {
    send_error(call, answer.error);
    return;
  }
  Json& value = answer.value;
  Json path = nullptr;
  std::string blob;
  if (value.is_string() && value.get_ref<const std::string&>().size() >= kBlobThreshold) {
    blob = std::move(value.get_ref<std::string&>());
    value = nullptr;
    path = Json::array();
  } else if (value.is_object()) {
    std::string largest;
    std::size_t size = kBlobThreshold - 1;
    for (auto& [key, member] : value.items()) {
      if (member.is_string() && member.get_ref<const std::string&>().size() > size) {
        size = member.get_ref<const std::string&>().size();
        largest = key;
      }
    }
    if (size >= kBlobThreshold) {
      blob = std::move(value[largest].get_ref<std::string&>());
      value[largest] = nullptr;
      path = Json::array({largest});
    }
  }
  Json envelope = {{"value", std::move(value)}, {"blob", path}};
  std::string text = envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
  send_reply(call, true, text, path.is_null() ? nullptr : &blob);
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
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sht)"))) {
    send_error(*call, "malformed call");
    return TRUE;
  }
  const char* text = nullptr;
  gint32 handle = -1;
  guint64 length = 0;
  g_variant_get(parameters, "(&sht)", &text, &handle, &length);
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
  Json args = envelope.contains("args") ? std::move(envelope["args"]) : Json::object();
  if (handle >= 0) {
    GUnixFDList* fds = webkit_user_message_get_fd_list(message);
    int fd = fds ? g_unix_fd_list_get(fds, handle, nullptr) : -1;
    if (fd < 0) {
      send_error(*call, "the call's data is missing");
      return TRUE;
    }
    auto blob = read_fd(fd, length);
    close(fd);
    if (!blob.ok()) {
      send_error(*call, blob.error());
      return TRUE;
    }
    const Json* blob_key = envelope.contains("blobKey") ? &envelope["blobKey"] : nullptr;
    if (!blob_key || !blob_key->is_string() || !args.is_object()) {
      send_error(*call, "malformed call");
      return TRUE;
    }
    args[blob_key->get<std::string>()] = std::move(blob).value();
  }

  commands::Resolver resolve = [call](commands::Answer answer) {
    if (MainThread::is_main_thread()) {
      send_answer(*call, std::move(answer));
    } else {
      MainThread::post(
          [call, answer = std::move(answer)]() mutable { send_answer(*call, std::move(answer)); });
    }
  };
  bool taken = core.invoke && core.invoke(core.app, window, name, std::move(args), resolve);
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
            kCallMessage,
            g_variant_new("(bsht)", FALSE, "the call ended without an answer", -1, guint64(0))));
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

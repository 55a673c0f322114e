// UI side of the large-payload channel: command calls that arrive from the web-process extension
// as a small JSON envelope plus, for one large argument (a string, or bytes that reach the command
// as the sealed memfd itself, read in pieces), a sealed memfd; answers go back the same way. A
// binary member of an answer travels as bytes (a Uint8Array in the page) when the call asked for
// bytes, else as its Base64 text. Page code sees the same `invoke` either way.
//
// Small calls come through a socket of the page's own instead (one per page, handed to the
// extension in answer to its `veska-channel` message): read on the main loop as soon as they are
// written, answered on it at once, without WebKit's message threads on either side. A call there
// carries the same envelope and passes the same checks; its answer has the same form, in one packet
// (or, when long, in a memfd the packet names).
#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <openssl/crypto.h>
#include <sys/mman.h>  // memfd_create
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "core/buffer.h"
#include "shell/gtk_internal.h"

namespace veska::shell {

namespace {

constexpr std::size_t kBlobThreshold = 64 * 1024;
constexpr const char* kCallMessage = "veska-call";
constexpr const char* kChannelMessage = "veska-channel";
// The longest call packet read from a page's socket (the extension sends up to 16 KiB there), and
// the longest answer sent in a packet itself rather than in a memfd.
constexpr std::size_t kPacketLimit = 64 * 1024;
constexpr std::size_t kInlineAnswerLimit = 32 * 1024;

// A page's socket: calls read from it on the main loop, answers written to it (queued while the
// socket is full). Main thread only.
struct Channel {
  struct Packet {
    std::string bytes;
    std::vector<int> fds;  // owned until sent
  };
  std::weak_ptr<GtkShellWindow> window;
  int fd = -1;
  guint in_watch = 0;
  guint out_watch = 0;
  std::deque<Packet> queue;

  ~Channel() {
    if (in_watch) g_source_remove(in_watch);
    if (out_watch) g_source_remove(out_watch);
    for (auto& packet : queue)
      for (int one : packet.fds) close(one);
    if (fd >= 0) close(fd);
  }
};
using ChannelPtr = std::shared_ptr<Channel>;

// A window's current socket lives on its web view (a page asks again after its web process was
// replaced, and the view's end frees it).
constexpr const char* kChannelData = "veska-channel";

ChannelPtr channel_of(const GtkShellWindow& window) {
  auto* held = static_cast<ChannelPtr*>(g_object_get_data(G_OBJECT(window.view()), kChannelData));
  return held ? *held : nullptr;
}

void set_channel(const GtkShellWindow& window, ChannelPtr channel) {
  g_object_set_data_full(G_OBJECT(window.view()), kChannelData,
                         channel ? new ChannelPtr(std::move(channel)) : nullptr,
                         [](gpointer held) { delete static_cast<ChannelPtr*>(held); });
}

// Closes the socket (the page's extension then fails the calls that wait on it).
void forget_channel(const Channel& channel) {
  auto window = channel.window.lock();
  if (window && window->view() && channel_of(*window).get() == &channel)
    set_channel(*window, nullptr);
}

// The call being answered: a WebKit message, or a call read from a page's socket (its id);
// released on the main thread.
struct PendingCall {
  WebKitUserMessage* message = nullptr;
  std::weak_ptr<Channel> channel;
  guint32 id = 0;
  bool answered = false;
  explicit PendingCall(WebKitUserMessage* m) : message(WEBKIT_USER_MESSAGE(g_object_ref(m))) {}
  PendingCall(const ChannelPtr& c, guint32 call_id) : channel(c), id(call_id) {}
  ~PendingCall();
};
using CallPtr = std::shared_ptr<PendingCall>;

CallPtr make_call(PendingCall* call) {
  return CallPtr(call, [](PendingCall* p) {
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

// Writes the queued packets while the socket takes them; FALSE once the socket failed.
bool flush(Channel& channel) {
  while (!channel.queue.empty()) {
    auto& packet = channel.queue.front();
    iovec io{packet.bytes.data(), packet.bytes.size()};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    std::vector<char> control;
    if (!packet.fds.empty()) {
      control.assign(CMSG_SPACE(packet.fds.size() * sizeof(int)), 0);
      message.msg_control = control.data();
      message.msg_controllen = control.size();
      cmsghdr* header = CMSG_FIRSTHDR(&message);
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN(packet.fds.size() * sizeof(int));
      std::memcpy(CMSG_DATA(header), packet.fds.data(), packet.fds.size() * sizeof(int));
    }
    ssize_t n = sendmsg(channel.fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    if (n < 0) return false;
    for (int one : packet.fds) close(one);
    channel.queue.pop_front();
  }
  return true;
}

gboolean on_channel_writable(gint, GIOCondition, gpointer data) {
  auto* channel = static_cast<Channel*>(data);
  if (flush(*channel) && !channel->queue.empty()) return G_SOURCE_CONTINUE;
  channel->out_watch = 0;
  if (!channel->queue.empty()) forget_channel(*channel);  // failed: the page sees it closed
  return G_SOURCE_REMOVE;
}

// The answer `parameters` (floating) to a call read from a page's socket, with its descriptors.
void send_on_channel(PendingCall& call, GVariant* parameters, GUnixFDList* fds) {
  GVariant* frame = g_variant_ref_sink(g_variant_new("(u@(bshtb))", call.id, parameters));
  Channel::Packet packet;
  if (fds) {
    gint count = 0;
    gint* stolen = g_unix_fd_list_steal_fds(fds, &count);
    packet.fds.assign(stolen, stolen + count);
    g_free(stolen);
    g_object_unref(fds);
  }
  auto channel = call.channel.lock();
  const auto* data = static_cast<const char*>(g_variant_get_data(frame));
  const std::size_t size = g_variant_get_size(frame);
  if (channel && size < kInlineAnswerLimit) {
    packet.bytes.reserve(size + 1);
    packet.bytes.push_back('i');
    packet.bytes.append(data, size);
  } else if (channel) {
    int fd = sealed_memfd(std::string_view(data, size));
    if (fd >= 0) packet.fds.push_back(fd);
    packet.bytes = fd >= 0 ? "f" : "";
  }
  g_variant_unref(frame);
  if (!channel || packet.bytes.empty() || channel->fd < 0) {
    for (int one : packet.fds) close(one);
    // The answer cannot be handed over: the socket is closed, so the page fails its calls on it.
    if (channel) forget_channel(*channel);
    return;
  }
  channel->queue.push_back(std::move(packet));
  if (channel->out_watch) return;
  if (!flush(*channel)) {
    forget_channel(*channel);
  } else if (!channel->queue.empty()) {
    channel->out_watch = g_unix_fd_add(channel->fd, G_IO_OUT, on_channel_writable, channel.get());
  }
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
  if (call.message == nullptr) {
    send_on_channel(call, parameters, fds);
    return;
  }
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
// blob: raw when it is binary (a caller that did not ask for bytes gets their Base64 text from the
// page API), else as text. Other binary values are Base64 text in the envelope.
void send_answer(PendingCall& call, commands::Answer answer) {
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
  // Bytes travel as they are even to a caller that takes Base64 text: the page API encodes them
  // (`toBase64`, about 1 GB/s), which is faster than a third more bytes through the memfd and
  // their text made here and again in the page.
  const bool raw = blob.is_binary();
  std::string_view data =
      raw ? std::string_view(reinterpret_cast<const char*>(blob.get_binary().data()),
                             blob.get_binary().size())
          : std::string_view(blob.get_ref<const std::string&>());
  send_reply(call, true, text, &data, raw);
}

// One call's envelope (and the descriptor of its blob, -1 for none; its bytes begin at `start`,
// which only bytes may leave room before): the checks, then the command.
void handle_call(const std::shared_ptr<GtkShellWindow>& window, const CallPtr& call,
                 const char* text, int fd, guint64 start, guint64 length, bool bytes_blob) {
  if (!window || window->gone()) {
    if (fd >= 0) close(fd);
    send_error(*call, "the window is closed");
    return;
  }
  ShellCore& core = window->core();
  if (!window->shows_own_page()) {
    if (fd >= 0) close(fd);
    send_error(*call, "calls are accepted only from the program's own pages");
    return;
  }
  Json envelope = Json::parse(text ? text : "", nullptr, false);
  if (!envelope.is_object() || !envelope.contains("key") || !envelope["key"].is_string()) {
    if (fd >= 0) close(fd);
    send_error(*call, "malformed call");
    return;
  }
  const auto& key = envelope["key"].get_ref<const std::string&>();
  if (key.size() != core.invoke_key.size() ||
      CRYPTO_memcmp(key.data(), core.invoke_key.data(), key.size()) != 0) {
    if (fd >= 0) close(fd);
    send_error(*call, "the call does not carry this program's invoke key");
    return;
  }
  std::string name = envelope.value("name", std::string());
  Json args = envelope.contains("args") ? std::move(envelope["args"]) : Json::object();
  commands::AttachedBytes attached;
  if (fd >= 0) {
    const Json* blob_key = envelope.contains("blobKey") ? &envelope["blobKey"] : nullptr;
    if (!blob_key || !blob_key->is_string() || !args.is_object() || (start != 0 && !bytes_blob)) {
      close(fd);
      send_error(*call, "malformed call");
      return;
    }
    // Bytes reach the command as the sealed memfd itself, read in pieces where it lies (no copy
    // of the whole); page JSON can never hold them. A string is read whole.
    if (bytes_blob) {
      auto source = core::SealedFileBytes::adopt(fd, length, start);  // takes the descriptor
      if (!source.ok()) {
        send_error(*call, source.error());
        return;
      }
      args.erase(blob_key->get<std::string>());
      attached = {blob_key->get<std::string>(), std::move(source).value()};
    } else {
      auto blob_text = read_fd(fd, length);
      close(fd);
      if (!blob_text.ok()) {
        send_error(*call, blob_text.error());
        return;
      }
      args[blob_key->get<std::string>()] = std::move(blob_text).value();
    }
  }

  commands::Resolver resolve = [call](commands::Answer answer) {
    if (MainThread::is_main_thread()) {
      send_answer(*call, std::move(answer));
    } else {
      MainThread::post(
          [call, answer = std::move(answer)]() mutable { send_answer(*call, std::move(answer)); });
    }
  };
  bool taken = core.invoke &&
               core.invoke(core.app, window, name, std::move(args), std::move(attached), resolve);
  if (!taken) send_error(*call, commands::command_not_found_text(name));
}

// Calls read from a page's socket, as many as are there; a closed or failing socket is dropped
// (the page then sends its calls as messages).
gboolean on_channel_readable(gint fd, GIOCondition, gpointer data) {
  auto* channel = static_cast<Channel*>(data);
  static char packet[kPacketLimit];
  for (;;) {
    iovec io{packet, sizeof packet};
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t n = recvmsg(fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
    bool given_fds = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
      const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (std::size_t i = 0; i < count; ++i) {
        int one;
        std::memcpy(&one, CMSG_DATA(c) + i * sizeof(int), sizeof one);
        close(one);
      }
      given_fds = true;
    }
    // Calls on the socket carry no descriptors and fit a packet; anything else ends it.
    if (n <= 0 || given_fds || (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) {
      channel->in_watch = 0;  // removed by the return below
      forget_channel(*channel);
      return G_SOURCE_REMOVE;
    }
    GBytes* bytes = g_bytes_new(packet, static_cast<gsize>(n));
    GVariant* frame =
        g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE("(us)"), bytes, FALSE));
    g_bytes_unref(bytes);
    guint32 id = 0;
    const char* text = nullptr;
    g_variant_get(frame, "(u&s)", &id, &text);
    auto window = channel->window.lock();
    ChannelPtr self = window && window->view() ? channel_of(*window) : nullptr;
    if (self.get() != channel) self = nullptr;
    if (self) {
      CallPtr call = make_call(new PendingCall(self, id));
      handle_call(window, call, text, -1, 0, 0, false);
    }
    g_variant_unref(frame);
    // Dropped meanwhile (its answer could not be handed over): its source is gone with it.
    if (!self || self.use_count() == 1) return G_SOURCE_REMOVE;
  }
}

// A page asks for its socket: one end stays here, the other goes to its web process.
void open_channel(const std::shared_ptr<GtkShellWindow>& window, WebKitUserMessage* message) {
  int ends[2];
  if (!window || window->gone() || !window->shows_own_page() ||
      socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
    webkit_user_message_send_reply(message, webkit_user_message_new(kChannelMessage, nullptr));
    return;
  }
  auto channel = std::make_shared<Channel>();
  channel->window = window;
  channel->fd = ends[0];
  // Ahead of WebKit's own sources: a call written here before a later call sent as a message
  // is read first.
  channel->in_watch = g_unix_fd_add_full(G_PRIORITY_HIGH, ends[0],
                                         static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                         on_channel_readable, channel.get(), nullptr);
  // A command that waits on the main loop (as a print does) does not hold up the page's next
  // calls, as with WebKit's own sources.
  g_source_set_can_recurse(g_main_context_find_source_by_id(nullptr, channel->in_watch), TRUE);
  set_channel(*window, channel);
  g_debug("page channel open: %s", window->label().c_str());
  GUnixFDList* fds = g_unix_fd_list_new_from_array(&ends[1], 1);  // takes the descriptor
  webkit_user_message_send_reply(
      message, webkit_user_message_new_with_fd_list(kChannelMessage, nullptr, fds));
  g_object_unref(fds);
}

gboolean on_user_message(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
  const char* kind = webkit_user_message_get_name(message);
  if (g_strcmp0(kind, kChannelMessage) == 0) {
    open_channel(window_from(data), message);
    return TRUE;
  }
  if (g_strcmp0(kind, kCallMessage) != 0) return FALSE;
  CallPtr call = make_call(new PendingCall(message));
  GVariant* parameters = webkit_user_message_get_parameters(message);
  if (!parameters || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(shttb)"))) {
    send_error(*call, "malformed call");
    return TRUE;
  }
  const char* text = nullptr;
  gint32 handle = -1;
  guint64 start = 0;
  guint64 length = 0;
  gboolean bytes_blob = FALSE;
  g_variant_get(parameters, "(&shttb)", &text, &handle, &start, &length, &bytes_blob);
  int fd = -1;
  if (handle >= 0) {
    GUnixFDList* fds = webkit_user_message_get_fd_list(message);
    fd = fds ? g_unix_fd_list_get(fds, handle, nullptr) : -1;
    if (fd < 0) {
      send_error(*call, "the call's data is missing");
      return TRUE;
    }
  }
  handle_call(window_from(data), call, text, fd, start, length, bytes_blob);
  return TRUE;
}

}  // namespace

PendingCall::~PendingCall() {
  if (!answered) send_reply(*this, false, "the call ended without an answer", nullptr);
  if (message) g_object_unref(message);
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

/* Web-process side of the large-payload channel.
 *
 * Frames below the top frame lose `window.webkit` (and with it the command channel's message
 * handler): only the top frame's page API may call the program.
 *
 * In the main frame of our own pages it defines `__veskaTransfer(envelope, blob, callback)` before
 * any script runs (the page API takes it and removes the global). The envelope is a small JSON
 * text; the blob, a possibly very large string, the bytes of a Uint8Array or a list of parts (byte
 * arrays and ASCII strings, their bytes one after another), travels in a sealed memfd instead of
 * being copied through WebKit's message serialisation. The answer comes back the
 * same way: callback(ok, text, blob), the blob undefined when the answer carries none, a string,
 * or a Uint8Array when the host sent bytes. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit-web-extension.h>

#define OWN_PAGES "app://localhost/"

static gboolean write_all(int fd, const char* data, gsize size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FALSE;
    }
    data += n;
    size -= (gsize)n;
  }
  return TRUE;
}

/* A sealed memfd holding the bytes, or -1. */
static int sealed_memfd(const char* data, gsize size) {
  int fd = memfd_create("veska-transfer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  if (!write_all(fd, data, size) ||
      fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

/* Writes one part of a list to `fd`: a typed array's own bytes, or a string's UTF-8 bytes (its
 * characters, for the ASCII strings the page hands over so); FALSE for anything else. */
static gboolean write_part(int fd, JSCValue* part, gsize* size) {
  if (jsc_value_is_string(part)) {
    GBytes* bytes = jsc_value_to_string_as_bytes(part);
    gsize length = 0;
    const char* raw = g_bytes_get_data(bytes, &length);
    gboolean ok = write_all(fd, raw ? raw : "", length);
    g_bytes_unref(bytes);
    *size += length;
    return ok;
  }
  if (!jsc_value_is_object(part) || !jsc_value_is_typed_array(part)) return FALSE;
  guint8* raw = jsc_value_typed_array_get_data(part, NULL);
  gsize length = jsc_value_typed_array_get_size(part);
  *size += length;
  return length == 0 || (raw != NULL && write_all(fd, (const char*)raw, length));
}

/* A sealed memfd holding the bytes of a list of parts one after another (one part's copy at a time
 * in this process: the list is never joined), or -1. */
static int sealed_memfd_of_parts(JSCValue* parts, gsize* size) {
  int fd = memfd_create("veska-transfer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  JSCValue* count_value = jsc_value_object_get_property(parts, "length");
  gint32 count = jsc_value_to_int32(count_value);
  g_object_unref(count_value);
  gboolean ok = TRUE;
  *size = 0;
  for (gint32 i = 0; ok && i < count; i++) {
    JSCValue* part = jsc_value_object_get_property_at_index(parts, (guint)i);
    ok = write_part(fd, part, size);
    g_object_unref(part);
  }
  if (!ok || fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

static void call_back(JSCValue* callback, gboolean ok, const char* text, JSCValue* blob) {
  JSCContext* context = jsc_value_get_context(callback);
  JSCValue* ok_value = jsc_value_new_boolean(context, ok);
  JSCValue* text_value = jsc_value_new_string(context, text ? text : "");
  JSCValue* blob_value = blob ? g_object_ref(blob) : jsc_value_new_undefined(context);
  JSCValue* result = jsc_value_function_call(callback, JSC_TYPE_VALUE, ok_value, JSC_TYPE_VALUE,
                                             text_value, JSC_TYPE_VALUE, blob_value, G_TYPE_NONE);
  if (result) g_object_unref(result);
  g_object_unref(blob_value);
  g_object_unref(text_value);
  g_object_unref(ok_value);
}

/* Advises huge pages for the whole 2 MiB pages inside [data, data + size): a fresh buffer of a whole
 * project is then filled with a fault per 2 MiB instead of per 4 KiB. Harmless where refused. */
static void prefer_huge_pages(char* data, gsize size) {
  const guintptr huge = 2u << 20;
  if (size < 4 * huge) return;
  guintptr begin = ((guintptr)data + huge - 1) & ~(huge - 1);
  guintptr end = ((guintptr)data + size) & ~(huge - 1);
  if (end > begin) madvise((void*)begin, end - begin, MADV_HUGEPAGE);
}

/* Bytes answered: read from the memfd straight into a new Uint8Array (one copy, no string). The
 * engine refuses an array over memory it did not allocate, so the bytes are copied once. */
static JSCValue* read_bytes(JSCContext* context, int fd, guint64 length, const char** failure) {
  JSCValue* array = jsc_value_new_typed_array(context, JSC_TYPED_ARRAY_UINT8, length);
  gsize size = 0;
  char* data = array ? jsc_value_typed_array_get_data(array, &size) : NULL;
  if (array == NULL || (length > 0 && (data == NULL || size != length))) {
    if (array) g_object_unref(array);
    *failure = "the answer's data cannot be held";
    return NULL;
  }
  prefer_huge_pages(data, length);
  guint64 got = 0;
  while (got < length) {
    ssize_t n = pread(fd, data + got, length - got, (off_t)got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      g_object_unref(array);
      *failure = "the answer's data cannot be read";
      return NULL;
    }
    got += (guint64)n;
  }
  return array;
}

/* The answer's blob: a copy of the memfd's bytes as a JavaScript string, or as a Uint8Array when
 * the host sent bytes. */
static JSCValue* read_blob(JSCContext* context, int fd, guint64 length, gboolean bytes_blob,
                           const char** failure) {
  struct stat st;
  if (fstat(fd, &st) != 0 || (guint64)st.st_size != length) {
    *failure = "the answer's data has the wrong size";
    return NULL;
  }
  if (bytes_blob) return read_bytes(context, fd, length, failure);
  if (length == 0) return jsc_value_new_string(context, "");
  /* Mapped whole at once: reading a page of it first would cost a fault each. */
  void* map = mmap(NULL, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (map == MAP_FAILED) {
    *failure = "the answer's data cannot be read";
    return NULL;
  }
  GBytes* bytes = g_bytes_new_static(map, length);
  JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
  g_bytes_unref(bytes);
  munmap(map, length);
  return value;
}

static void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  JSCValue* callback = data;
  GError* error = NULL;
  WebKitUserMessage* reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  if (reply == NULL) {
    call_back(callback, FALSE, error ? error->message : "the call was not answered", NULL);
    g_clear_error(&error);
    g_object_unref(callback);
    return;
  }
  GVariant* parameters = webkit_user_message_get_parameters(reply);
  gboolean ok = FALSE;
  const char* text = "";
  gint32 handle = -1;
  guint64 length = 0;
  gboolean bytes_blob = FALSE;
  if (parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(bshtb)"))) {
    g_variant_get(parameters, "(b&shtb)", &ok, &text, &handle, &length, &bytes_blob);
  } else {
    text = "malformed answer";
  }
  JSCValue* blob = NULL;
  const char* failure = NULL;
  GUnixFDList* fds = webkit_user_message_get_fd_list(reply);
  if (handle >= 0 && fds) {
    int fd = g_unix_fd_list_get(fds, handle, NULL);
    if (fd >= 0) {
      blob = read_blob(jsc_value_get_context(callback), fd, length, bytes_blob, &failure);
      close(fd);
    } else {
      failure = "the answer's data is missing";
    }
  }
  if (failure) {
    call_back(callback, FALSE, failure, NULL);
  } else {
    call_back(callback, ok, text, blob);
  }
  if (blob) g_object_unref(blob);
  g_object_unref(reply);
  g_object_unref(callback);
}

static void transfer(JSCValue* envelope, JSCValue* blob, JSCValue* callback, gpointer data) {
  WebKitWebPage* page = data;
  if (!jsc_value_is_function(callback)) return;
  if (!jsc_value_is_string(envelope)) {
    call_back(callback, FALSE, "malformed call", NULL);
    return;
  }
  gint32 handle = -1;
  guint64 length = 0;
  GUnixFDList* fds = NULL;
  /* No blob (the usual small call) is told apart first, without asking the engine for more. */
  gboolean is_object = jsc_value_is_object(blob);
  gboolean is_parts = is_object && jsc_value_is_array(blob);
  gboolean bytes_blob = is_parts || (is_object && jsc_value_is_typed_array(blob));
  if (bytes_blob || jsc_value_is_string(blob)) {
    int fd;
    gsize size = 0;
    if (is_parts) {
      fd = sealed_memfd_of_parts(blob, &size);
    } else if (bytes_blob) {
      /* The array's own bytes go to the memfd: no string, no copy in this process. */
      guint8* raw = jsc_value_typed_array_get_data(blob, NULL);
      size = jsc_value_typed_array_get_size(blob);
      fd = sealed_memfd(raw ? (const char*)raw : "", raw ? size : 0);
    } else {
      GBytes* bytes = jsc_value_to_string_as_bytes(blob);
      const char* raw = g_bytes_get_data(bytes, &size);
      fd = sealed_memfd(raw ? raw : "", size);
      g_bytes_unref(bytes);
    }
    if (fd < 0) {
      call_back(callback, FALSE, "the call's data cannot be handed over", NULL);
      return;
    }
    fds = g_unix_fd_list_new_from_array(&fd, 1); /* takes the descriptor */
    handle = 0;
    length = size;
  }
  char* text = jsc_value_to_string(envelope);
  GVariant* parameters = g_variant_new("(shtb)", text, handle, length, bytes_blob);
  g_free(text);
  WebKitUserMessage* message =
      fds ? webkit_user_message_new_with_fd_list("veska-call", parameters, fds)
          : webkit_user_message_new("veska-call", parameters);
  if (fds) g_object_unref(fds);
  webkit_web_page_send_message_to_view(page, message, NULL, on_reply, g_object_ref(callback));
}

static void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page,
                                     WebKitFrame* frame, gpointer data) {
  (void)data;
  if (!webkit_frame_is_main_frame(frame)) {
    /* Calls come from the top frame only: frames below it get no message handlers. `webkit`
     * itself cannot be removed from a window; its `messageHandlers` accessor is taken from this
     * frame's prototype and shadowed on the object. */
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    JSCValue* done = jsc_context_evaluate(
        context,
        "(() => { const ns = window.webkit; if (!ns) return;"
        " delete Object.getPrototypeOf(ns).messageHandlers;"
        " Object.defineProperty(ns, 'messageHandlers', { value: undefined, writable: false,"
        " configurable: false }); })();",
        -1);
    if (done) g_object_unref(done);
    g_object_unref(context);
    return;
  }
  const char* uri = webkit_frame_get_uri(frame);
  if (uri == NULL || !g_str_has_prefix(uri, OWN_PAGES)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* function = jsc_value_new_function(context, "__veskaTransfer", G_CALLBACK(transfer),
                                              g_object_ref(page), g_object_unref, G_TYPE_NONE, 3,
                                              JSC_TYPE_VALUE, JSC_TYPE_VALUE, JSC_TYPE_VALUE);
  jsc_context_set_value(context, "__veskaTransfer", function);
  g_object_unref(function);
  g_object_unref(context);
}

G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  (void)extension;
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), NULL);
}

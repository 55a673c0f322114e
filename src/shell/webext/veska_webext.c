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
 * or a Uint8Array when the host sent bytes.
 *
 * Small calls (no blob, a short envelope) take a quicker way: a socket the program hands each page
 * once (its `veska-channel` answer). This process's main thread writes the call to it and reads the
 * answer from it; WebKit's messages pass through a thread on each side of each process and cost
 * about two thirds of a small call's round trip. The answer has the same form either way. A call
 * takes the socket only while no call sent as a message is unanswered, so calls reach the program
 * in the order they were made (the program reads the socket before WebKit's messages). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <JavaScriptCore/JSBase.h>
#include <gcrypt.h>
#include <webkit2/webkit-web-extension.h>
#include <zlib.h>

#define OWN_PAGES "app://localhost/"
#define CALL_MESSAGE "veska-call"
#define CHANNEL_MESSAGE "veska-channel"
#define CHANNEL_DATA "veska-channel"
/* The longest envelope sent through the socket; longer ones go as messages. */
#define CHANNEL_CALL_LIMIT 16384
/* The longest packet the program sends (a longer answer comes in a memfd named by the packet). */
#define CHANNEL_PACKET_LIMIT 65536
#define ANSWER_TYPE "(bshtb)"
/* An answer or a call's data this large leaves garbage worth collecting at once (see below). */
#define LARGE_TRANSFER (16u << 20)
/* How long the page must be quiet before that collection runs. */
#define COLLECT_AFTER_QUIET_MS 250
#define COLLECT_DATA "veska-collect"

/* The engine's full, synchronous collection (exported by JavaScriptCore, declared in its private
 * header only, so looked up when first needed: an engine without it collects by its own measure).
 * Its public `JSGarbageCollect` merely hints that garbage was left. */
typedef void (*CollectFunction)(JSContextRef context);

static CollectFunction full_collection(void) {
  static gsize looked_up = 0;
  static CollectFunction function = NULL;
  if (g_once_init_enter(&looked_up)) {
    function = (CollectFunction)dlsym(RTLD_DEFAULT, "JSSynchronousGarbageCollectForDebugging");
    g_once_init_leave(&looked_up, 1);
  }
  return function;
}

/* Writes the bytes at `*at`, moving it past them. */
static gboolean write_all_at(int fd, const char* data, gsize size, guint64* at) {
  while (size > 0) {
    ssize_t n = pwrite(fd, data, size, (off_t)*at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FALSE;
    }
    data += n;
    size -= (gsize)n;
    *at += (guint64)n;
  }
  return TRUE;
}

/* A sealed memfd holding the bytes, or -1. */
static int sealed_memfd(const char* data, gsize size) {
  int fd = memfd_create("veska-transfer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  guint64 at = 0;
  if (!write_all_at(fd, data, size, &at) ||
      fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

/* ---- bytes staged for a later call ---- */

/* Staged bytes begin this far into their memfd: what comes before them in the call's list of parts
 * (a package's first entries and the staged entry's own header) is written into that room when the
 * call is made, and the call hands the memfd over from there. Room never written holds no memory. */
#define STAGE_ROOM ((guint64)1 << 20)
/* The part of a list that stands for staged bytes is recognised by this member, a function of this
 * extension's own: called, it names its stage (page code cannot make one that does). */
#define STAGE_MEMBER "__veskaStaged"

typedef struct {
  int refs;
  int fd;          /* -1 once handed over (or failed) */
  guint64 size;    /* bytes staged so far */
  gcry_md_hd_t sha256;
  uLong crc;
  gboolean finished;
} Stage;

static Stage* stage_ref(Stage* stage) {
  stage->refs++;
  return stage;
}

static void stage_unref(gpointer data) {
  Stage* stage = data;
  if (--stage->refs > 0) return;
  if (stage->fd >= 0) close(stage->fd);
  if (stage->sha256) gcry_md_close(stage->sha256);
  g_free(stage);
}

/* The bytes of a part: a typed array's own, or a string's UTF-8 bytes (its characters, for the
 * ASCII strings the page hands over so) in `held`, which the caller unrefs; FALSE for anything
 * else. */
static gboolean part_bytes(JSCValue* part, const char** data, gsize* size, GBytes** held) {
  *held = NULL;
  if (jsc_value_is_string(part)) {
    *held = jsc_value_to_string_as_bytes(part);
    *data = g_bytes_get_data(*held, size);
    if (*data == NULL) *data = "";
    return TRUE;
  }
  if (!jsc_value_is_object(part) || !jsc_value_is_typed_array(part)) return FALSE;
  *data = jsc_value_typed_array_get_data(part, size);
  if (*data == NULL) {
    *data = "";
    *size = 0;
  }
  return TRUE;
}

static void stage_add(JSCValue* part, gpointer data) {
  Stage* stage = data;
  JSCContext* context = jsc_context_get_current();
  const char* bytes;
  gsize size = 0;
  GBytes* held;
  if (stage->finished || stage->fd < 0 || !part_bytes(part, &bytes, &size, &held)) {
    jsc_context_throw(context, "the bytes cannot be staged");
    return;
  }
  guint64 at = STAGE_ROOM + stage->size;
  gboolean ok = write_all_at(stage->fd, bytes, size, &at);
  if (ok) {
    gcry_md_write(stage->sha256, bytes, size);
    stage->crc = crc32_z(stage->crc, (const Bytef*)bytes, size);
    stage->size += size;
  }
  if (held) g_bytes_unref(held);
  if (!ok) {
    close(stage->fd);
    stage->fd = -1;
    jsc_context_throw(context, "the bytes cannot be staged");
  }
}

/* [SHA-256 in hex, CRC-32, size] of the staged bytes; nothing more can be added. */
static JSCValue* stage_finish(gpointer data) {
  Stage* stage = data;
  JSCContext* context = jsc_context_get_current();
  if (stage->fd < 0) {
    jsc_context_throw(context, "the bytes cannot be staged");
    return jsc_value_new_undefined(context);
  }
  stage->finished = TRUE;
  const unsigned char* digest = gcry_md_read(stage->sha256, GCRY_MD_SHA256);
  char hex[65];
  for (int i = 0; i < 32; i++) g_snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  return jsc_value_new_array(context, G_TYPE_STRING, hex, G_TYPE_DOUBLE, (double)stage->crc,
                             G_TYPE_DOUBLE, (double)stage->size, G_TYPE_NONE);
}

/* The stage whose member was called last (main thread only). */
static Stage* named_stage = NULL;

static void stage_name(gpointer data) {
  named_stage = data;
}

/* The stage a part stands for, or NULL. */
static Stage* stage_of(JSCValue* part) {
  if (!jsc_value_is_object(part) || jsc_value_is_typed_array(part) ||
      !jsc_value_object_has_property(part, STAGE_MEMBER))
    return NULL;
  JSCValue* member = jsc_value_object_get_property(part, STAGE_MEMBER);
  named_stage = NULL;
  if (jsc_value_is_function(member)) {
    JSCValue* result = jsc_value_function_call(member, G_TYPE_NONE);
    if (result) g_object_unref(result);
  }
  g_object_unref(member);
  Stage* stage = named_stage;
  named_stage = NULL;
  return stage;
}

static JSCValue* stage_function(JSCContext* context, const char* name, GCallback callback,
                                Stage* stage, GType returns, guint count, GType parameter) {
  return count ? jsc_value_new_function(context, name, callback, stage_ref(stage), stage_unref,
                                        returns, 1, parameter)
               : jsc_value_new_function(context, name, callback, stage_ref(stage), stage_unref,
                                        returns, 0);
}

/* `__veskaStage()`: { add(part), finish(), [STAGE_MEMBER] }; the memfd is closed once the object's
 * functions are collected, or handed over with the call that names it. */
static JSCValue* stage_new(gpointer data) {
  (void)data;
  JSCContext* context = jsc_context_get_current();
  Stage* stage = g_new0(Stage, 1);
  stage->refs = 1;
  stage->fd = memfd_create("veska-transfer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (stage->fd < 0 || gcry_md_open(&stage->sha256, GCRY_MD_SHA256, 0) != 0) {
    stage_unref(stage);
    jsc_context_throw(context, "the bytes cannot be staged");
    return jsc_value_new_undefined(context);
  }
  JSCValue* object = jsc_value_new_object(context, NULL, NULL);
  JSCValue* add = stage_function(context, "add", G_CALLBACK(stage_add), stage, G_TYPE_NONE, 1,
                                 JSC_TYPE_VALUE);
  JSCValue* finish = stage_function(context, "finish", G_CALLBACK(stage_finish), stage,
                                    JSC_TYPE_VALUE, 0, G_TYPE_NONE);
  JSCValue* name = stage_function(context, STAGE_MEMBER, G_CALLBACK(stage_name), stage,
                                  G_TYPE_NONE, 0, G_TYPE_NONE);
  jsc_value_object_set_property(object, "add", add);
  jsc_value_object_set_property(object, "finish", finish);
  jsc_value_object_set_property(object, STAGE_MEMBER, name);
  g_object_unref(add);
  g_object_unref(finish);
  g_object_unref(name);
  stage_unref(stage);
  return object;
}

/* ---- a call's bytes ---- */

/* Writes one part of a list at `*at` (a typed array's own bytes, or a string's UTF-8 bytes); FALSE
 * for anything else. */
static gboolean write_part_at(int fd, JSCValue* part, guint64* at) {
  const char* bytes;
  gsize size = 0;
  GBytes* held;
  if (!part_bytes(part, &bytes, &size, &held)) return FALSE;
  gboolean ok = write_all_at(fd, bytes, size, at);
  if (held) g_bytes_unref(held);
  return ok;
}

/* Writes parts [from, to) of a list at `*at`. */
static gboolean write_parts_at(int fd, JSCValue* parts, gint32 from, gint32 to, guint64* at) {
  gboolean ok = TRUE;
  for (gint32 i = from; ok && i < to; i++) {
    JSCValue* part = jsc_value_object_get_property_at_index(parts, (guint)i);
    ok = write_part_at(fd, part, at);
    g_object_unref(part);
  }
  return ok;
}

/* The bytes of parts [from, to) of a list, when they are all byte arrays and strings; -1 if not. */
static gint64 parts_size(JSCValue* parts, gint32 from, gint32 to) {
  gint64 size = 0;
  for (gint32 i = from; size >= 0 && i < to; i++) {
    JSCValue* part = jsc_value_object_get_property_at_index(parts, (guint)i);
    if (jsc_value_is_string(part)) {
      GBytes* bytes = jsc_value_to_string_as_bytes(part);
      size += (gint64)g_bytes_get_size(bytes);
      g_bytes_unref(bytes);
    } else if (jsc_value_is_object(part) && jsc_value_is_typed_array(part)) {
      size += (gint64)jsc_value_typed_array_get_size(part);
    } else {
      size = -1;
    }
    g_object_unref(part);
  }
  return size;
}

/* Copies `size` bytes at `from` in `in` to `*at` in `out` (in the kernel where it can). */
static gboolean copy_range(int in, guint64 from, int out, guint64 size, guint64* at) {
  while (size > 0) {
    loff_t source = (loff_t)from;
    loff_t target = (loff_t)*at;
    ssize_t n = copy_file_range(in, &source, out, &target, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      char buffer[65536];
      ssize_t got = pread(in, buffer, MIN(size, sizeof buffer), (off_t)from);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || !write_all_at(out, buffer, (gsize)got, at)) return FALSE;
      n = got;
    } else {
      *at += (guint64)n;
    }
    from += (guint64)n;
    size -= (guint64)n;
  }
  return TRUE;
}

/* A sealed memfd holding the bytes of a list of parts one after another, from `*start` on (one
 * part's copy at a time in this process: the list is never joined), or -1. One part may stand for
 * staged bytes: those are in place already, and the memfd is theirs when what comes before them
 * fits their room. */
static int sealed_memfd_of_parts(JSCValue* parts, guint64* start, gsize* size) {
  JSCValue* count_value = jsc_value_object_get_property(parts, "length");
  gint32 count = jsc_value_to_int32(count_value);
  g_object_unref(count_value);
  Stage* stage = NULL;
  gint32 staged_at = -1;
  for (gint32 i = 0; i < count; i++) {
    JSCValue* part = jsc_value_object_get_property_at_index(parts, (guint)i);
    Stage* found = stage_of(part);
    g_object_unref(part);
    if (found == NULL) continue;
    /* Staged bytes go over once, finished, and a list names one stage. */
    if (stage || !found->finished || found->fd < 0) {
      if (stage) stage_unref(stage);
      return -1;
    }
    stage = stage_ref(found);
    staged_at = i;
  }
  int fd = -1;
  guint64 at = 0;
  gboolean ok = TRUE;
  *start = 0;
  if (stage == NULL) {
    fd = memfd_create("veska-transfer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    ok = fd >= 0 && write_parts_at(fd, parts, 0, count, &at);
  } else {
    gint64 before = parts_size(parts, 0, staged_at);
    if (before >= 0 && (guint64)before <= STAGE_ROOM) {
      fd = stage->fd;
      stage->fd = -1;
      *start = STAGE_ROOM - (guint64)before;
      at = *start;
      ok = write_parts_at(fd, parts, 0, staged_at, &at);
      at = STAGE_ROOM + stage->size;
    } else {
      fd = memfd_create("veska-transfer", MFD_CLOEXEC | MFD_ALLOW_SEALING);
      ok = fd >= 0 && write_parts_at(fd, parts, 0, staged_at, &at) &&
           copy_range(stage->fd, STAGE_ROOM, fd, stage->size, &at);
      close(stage->fd);
      stage->fd = -1;
    }
    ok = ok && write_parts_at(fd, parts, staged_at + 1, count, &at);
    stage_unref(stage);
  }
  if (fd < 0) return -1;
  /* The file ends where the bytes end (staged bytes may be none). */
  if (!ok || ftruncate(fd, (off_t)at) != 0 ||
      fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
    close(fd);
    return -1;
  }
  *size = (gsize)(at - *start);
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

/* Advises huge pages for the whole 2 MiB pages inside [data, data + size): a fresh buffer of a
 * whole project is then filled with a fault per 2 MiB instead of per 4 KiB. Harmless where refused.
 */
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

/* Calls `callback` with an answer: its text, and the blob in `fd` (-1 for none; not closed here).
 */
static void deliver(JSCValue* callback, gboolean ok, const char* text, int fd, guint64 length,
                    gboolean bytes_blob) {
  JSCValue* blob = NULL;
  const char* failure = NULL;
  if (fd >= 0) blob = read_blob(jsc_value_get_context(callback), fd, length, bytes_blob, &failure);
  if (failure) {
    call_back(callback, FALSE, failure, NULL);
  } else {
    call_back(callback, ok, text, blob);
  }
  if (blob) g_object_unref(blob);
}

/* The answer in `parameters` (ANSWER_TYPE, its handle an index into `fds`); answers the size of
 * its data (0 for none). */
static guint64 deliver_parameters(JSCValue* callback, GVariant* parameters, const int* fds,
                                  int count) {
  gboolean ok = FALSE;
  const char* text = "";
  gint32 handle = -1;
  guint64 length = 0;
  gboolean bytes_blob = FALSE;
  if (parameters == NULL || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(ANSWER_TYPE))) {
    call_back(callback, FALSE, "malformed answer", NULL);
    return 0;
  }
  g_variant_get(parameters, "(b&shtb)", &ok, &text, &handle, &length, &bytes_blob);
  if (handle >= 0 && handle >= count) {
    call_back(callback, FALSE, "the answer's data is missing", NULL);
    return 0;
  }
  deliver(callback, ok, text, handle >= 0 ? fds[handle] : -1, length, bytes_blob);
  return handle >= 0 ? length : 0;
}

/* ---- the page's socket to the program ---- */

typedef struct {
  WebKitWebPage* page; /* its owner */
  int fd; /* -1 until the program handed it over, and again once it is closed */
  guint watch;
  gboolean asked;
  guint32 next_id;
  GHashTable* waiting;       /* call id -> the callback (a JSCValue) */
  guint collect_timer;       /* a collection waiting for the page to be quiet (its ticks) */
  gint64 collect_tick_at;    /* the last tick */
  gint64 collect_quiet_since;
  gboolean collect_called;   /* a call since the last tick */
  guint unanswered_messages; /* calls sent as WebKit messages, not answered yet */
} Channel;

static void channel_close(Channel* channel) {
  if (channel->watch) g_source_remove(channel->watch);
  channel->watch = 0;
  if (channel->fd >= 0) close(channel->fd);
  channel->fd = -1;
}

static void channel_free(gpointer data) {
  Channel* channel = data;
  channel_close(channel);
  if (channel->collect_timer) g_source_remove(channel->collect_timer);
  g_hash_table_unref(channel->waiting);
  g_free(channel);
}

static Channel* channel_of(WebKitWebPage* page) {
  Channel* channel = g_object_get_data(G_OBJECT(page), CHANNEL_DATA);
  if (channel == NULL) {
    channel = g_new0(Channel, 1);
    channel->page = page;
    channel->fd = -1;
    channel->next_id = 1;
    channel->waiting = g_hash_table_new_full(g_direct_hash, g_direct_equal, NULL, g_object_unref);
    g_object_set_data_full(G_OBJECT(page), CHANNEL_DATA, channel, channel_free);
  }
  return channel;
}

/* ---- collecting the garbage a large transfer leaves ----
 *
 * A save hands over the whole project and an open receives it: the arrays and texts made for them
 * are garbage soon after, 100 MB and more with a project of pictures. The engine collects by its
 * own measure, which let several saves' garbage pile up (the web process grew by about 130 MiB over
 * five saves of a 125 MiB project, and that was the program's peak), and kept an opened project's
 * bytes until the next save. So once a large transfer was answered and the page has then been quiet
 * for a moment (done with that open or save), this process collects once, fully (about 20 ms). */

/* Ticks while a collection waits; a tick this much late means the page's thread was busy. */
#define COLLECT_TICK_MS 50
#define COLLECT_TICK_LATE_MS 25

static void collect_now(Channel* channel) {
  /* The page's engine context is reached through its main frame (the only way WebKit offers). */
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitFrame* frame = webkit_web_page_get_main_frame(channel->page);
  JSGlobalContextRef context = frame ? webkit_frame_get_javascript_global_context(frame) : NULL;
  G_GNUC_END_IGNORE_DEPRECATIONS
  CollectFunction collect = full_collection();
  if (context && collect) collect(context);
}

/* The page is quiet when, for COLLECT_AFTER_QUIET_MS, it made no call and its thread was free:
 * every tick came on time (a long task, such as reading a project, holds the ticks back). */
static gboolean collect_tick(gpointer data) {
  Channel* channel = data;
  gint64 now = g_get_monotonic_time();
  gboolean on_time =
      now - channel->collect_tick_at <= (COLLECT_TICK_MS + COLLECT_TICK_LATE_MS) * 1000;
  channel->collect_tick_at = now;
  if (!on_time || channel->collect_called) {
    channel->collect_called = FALSE;
    channel->collect_quiet_since = now;
    return G_SOURCE_CONTINUE;
  }
  if (now - channel->collect_quiet_since < COLLECT_AFTER_QUIET_MS * 1000) return G_SOURCE_CONTINUE;
  channel->collect_timer = 0;
  collect_now(channel);
  return G_SOURCE_REMOVE;
}

/* Collects once the page is quiet. */
static void collect_when_quiet(Channel* channel) {
  gint64 now = g_get_monotonic_time();
  channel->collect_tick_at = now;
  channel->collect_quiet_since = now;
  channel->collect_called = FALSE;
  if (channel->collect_timer == 0)
    channel->collect_timer = g_timeout_add(COLLECT_TICK_MS, collect_tick, channel);
}

/* A call: a collection waiting for quiet waits again. */
static void collect_later(Channel* channel) {
  channel->collect_called = TRUE;
}

/* The answer to a call has been delivered: a large transfer either way leaves garbage. */
static void answered(Channel* channel, JSCValue* callback, guint64 answer_size) {
  if (full_collection() == NULL) return;
  if (answer_size >= LARGE_TRANSFER || g_object_get_data(G_OBJECT(callback), COLLECT_DATA))
    collect_when_quiet(channel);
}

/* The socket closed or failed: calls still waiting on it are answered with a refusal; later calls
 * go as messages. */
static void channel_lost(Channel* channel) {
  channel_close(channel);
  GHashTable* waiting = channel->waiting;
  channel->waiting = g_hash_table_new_full(g_direct_hash, g_direct_equal, NULL, g_object_unref);
  GHashTableIter iter;
  gpointer callback;
  g_hash_table_iter_init(&iter, waiting);
  while (g_hash_table_iter_next(&iter, NULL, &callback))
    call_back(callback, FALSE, "the call ended without an answer", NULL);
  g_hash_table_unref(waiting);
}

/* One packet from the program: 'i' and the answer's bytes, or 'f' with the answer's bytes in the
 * last descriptor; the answer is (u ANSWER_TYPE), the call's id and the answer. The caller closes
 * the descriptors. FALSE for a packet that is none of these: whose call it answers is unknown. */
static gboolean channel_packet(Channel* channel, const char* packet, gsize size, int* fds,
                               int count) {
  GBytes* frame = NULL;
  if (size == 1 && packet[0] == 'f' && count > 0) {
    int fd = fds[--count];
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      char* data = g_malloc((gsize)st.st_size);
      gsize got = 0;
      while (got < (gsize)st.st_size) {
        ssize_t n = pread(fd, data + got, (gsize)st.st_size - got, (off_t)got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += (gsize)n;
      }
      if (got == (gsize)st.st_size)
        frame = g_bytes_new_take(data, got);
      else
        g_free(data);
    }
  } else if (size > 1 && packet[0] == 'i') {
    frame = g_bytes_new(packet + 1, size - 1); /* a copy: GVariant wants its data aligned */
  }
  if (frame == NULL) return FALSE;
  GVariant* answer = g_variant_ref_sink(
      g_variant_new_from_bytes(G_VARIANT_TYPE("(u" ANSWER_TYPE ")"), frame, FALSE));
  g_bytes_unref(frame);
  if (!g_variant_is_normal_form(answer)) {
    g_variant_unref(answer);
    return FALSE;
  }
  guint32 id = 0;
  GVariant* parameters = NULL;
  g_variant_get(answer, "(u@" ANSWER_TYPE ")", &id, &parameters);
  JSCValue* callback = NULL;
  if (g_hash_table_steal_extended(channel->waiting, GUINT_TO_POINTER(id), NULL,
                                  (gpointer*)&callback)) {
    answered(channel, callback, deliver_parameters(callback, parameters, fds, count));
    g_object_unref(callback);
  }
  g_variant_unref(parameters);
  g_variant_unref(answer);
  return TRUE;
}

static gboolean on_channel_readable(gint fd, GIOCondition condition, gpointer data) {
  Channel* channel = data;
  static char packet[CHANNEL_PACKET_LIMIT];
  (void)condition;
  for (;;) {
    union {
      struct cmsghdr header;
      char space[CMSG_SPACE(2 * sizeof(int))];
    } control;
    struct iovec io = {packet, sizeof packet};
    struct msghdr message = {0};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control.space;
    message.msg_controllen = sizeof control.space;
    ssize_t n = recvmsg(fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return G_SOURCE_CONTINUE;
    int fds[2];
    int count = 0;
    for (struct cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
      int given = (int)((c->cmsg_len - CMSG_LEN(0)) / sizeof(int));
      for (int i = 0; i < given; i++) {
        int one;
        memcpy(&one, CMSG_DATA(c) + i * sizeof(int), sizeof one);
        if (count < 2)
          fds[count++] = one;
        else
          close(one);
      }
    }
    /* A packet that cannot be read (cut short, or none of ours) leaves its call unanswered: the
     * socket is given up, which fails every call waiting on it. */
    gboolean read = n > 0 && !(message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) &&
                    channel_packet(channel, packet, (gsize)n, fds, count);
    for (int i = 0; i < count; i++) close(fds[i]);
    if (!read) {
      channel->watch = 0; /* removed by returning G_SOURCE_REMOVE */
      channel_lost(channel);
      return G_SOURCE_REMOVE;
    }
    if (channel->fd != fd) return G_SOURCE_REMOVE;
  }
}

static void on_channel(GObject* source, GAsyncResult* result, gpointer data) {
  (void)data;
  WebKitWebPage* page = WEBKIT_WEB_PAGE(source);
  WebKitUserMessage* reply = webkit_web_page_send_message_to_view_finish(page, result, NULL);
  if (reply == NULL) return;
  GUnixFDList* fds = webkit_user_message_get_fd_list(reply);
  int fd = fds && g_unix_fd_list_get_length(fds) == 1 ? g_unix_fd_list_get(fds, 0, NULL) : -1;
  g_object_unref(reply);
  if (fd < 0) return;
  Channel* channel = channel_of(page);
  channel_close(channel);
  channel->fd = fd;
  /* Ahead of WebKit's own sources, as in the program: answers written to the socket before a
   * later one sent as a message are taken first. */
  channel->watch = g_unix_fd_add_full(G_PRIORITY_HIGH, fd, G_IO_IN | G_IO_HUP | G_IO_ERR,
                                      on_channel_readable, channel, NULL);
  /* A nested main loop (a page's modal wait) still takes answers, as WebKit's sources do. */
  g_source_set_can_recurse(g_main_context_find_source_by_id(NULL, channel->watch), TRUE);
}

/* Asks the program for the page's socket, once per page. */
static void ask_for_channel(WebKitWebPage* page) {
  Channel* channel = channel_of(page);
  if (channel->asked) return;
  channel->asked = TRUE;
  webkit_web_page_send_message_to_view(page, webkit_user_message_new(CHANNEL_MESSAGE, NULL), NULL,
                                       on_channel, NULL);
}

/* Sends a small call through the socket; FALSE when it cannot go that way now. */
static gboolean send_by_channel(WebKitWebPage* page, const char* envelope, JSCValue* callback) {
  Channel* channel = g_object_get_data(G_OBJECT(page), CHANNEL_DATA);
  if (channel == NULL || channel->fd < 0 || channel->unanswered_messages > 0 ||
      strlen(envelope) > CHANNEL_CALL_LIMIT)
    return FALSE;
  guint32 id = channel->next_id++;
  if (id == 0) id = channel->next_id++;
  GVariant* call = g_variant_ref_sink(g_variant_new("(us)", id, envelope));
  ssize_t n;
  do {
    n = send(channel->fd, g_variant_get_data(call), g_variant_get_size(call),
             MSG_DONTWAIT | MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  g_variant_unref(call);
  if (n < 0) return FALSE; /* full for now (or closed): this call goes as a message */
  g_hash_table_insert(channel->waiting, GUINT_TO_POINTER(id), g_object_ref(callback));
  return TRUE;
}

/* The answer to a call sent as a message. */
static void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  JSCValue* callback = data;
  Channel* channel = g_object_get_data(source, CHANNEL_DATA);
  if (channel && channel->unanswered_messages > 0) channel->unanswered_messages--;
  GError* error = NULL;
  WebKitUserMessage* reply =
      webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, &error);
  if (reply == NULL) {
    call_back(callback, FALSE, error ? error->message : "the call was not answered", NULL);
    g_clear_error(&error);
    g_object_unref(callback);
    return;
  }
  GUnixFDList* list = webkit_user_message_get_fd_list(reply);
  int fd = -1;
  int count = 0;
  if (list && g_unix_fd_list_get_length(list) > 0) {
    fd = g_unix_fd_list_get(list, 0, NULL);
    count = fd >= 0 ? 1 : 0;
  }
  GVariant* parameters = webkit_user_message_get_parameters(reply);
  if (list && fd < 0) {
    call_back(callback, FALSE, "the answer's data is missing", NULL);
  } else {
    answered(channel_of(WEBKIT_WEB_PAGE(source)), callback, deliver_parameters(callback, parameters, &fd, count));
  }
  if (fd >= 0) close(fd);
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
  /* No blob (the usual small call) is told apart first, without asking the engine for more. */
  gboolean is_object = jsc_value_is_object(blob);
  gboolean is_parts = is_object && jsc_value_is_array(blob);
  gboolean bytes_blob = is_parts || (is_object && jsc_value_is_typed_array(blob));
  gboolean has_blob = bytes_blob || jsc_value_is_string(blob);
  char* text = jsc_value_to_string(envelope);
  collect_later(channel_of(page));
  if (!has_blob && send_by_channel(page, text, callback)) {
    g_free(text);
    return;
  }
  gint32 handle = -1;
  guint64 start = 0; /* where the call's bytes begin in the memfd */
  guint64 length = 0;
  GUnixFDList* fds = NULL;
  if (has_blob) {
    int fd;
    gsize size = 0;
    if (is_parts) {
      fd = sealed_memfd_of_parts(blob, &start, &size);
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
      g_free(text);
      call_back(callback, FALSE, "the call's data cannot be handed over", NULL);
      return;
    }
    fds = g_unix_fd_list_new_from_array(&fd, 1); /* takes the descriptor */
    if (size >= LARGE_TRANSFER) g_object_set_data(G_OBJECT(callback), COLLECT_DATA, GINT_TO_POINTER(1));
    handle = 0;
    length = size;
  }
  GVariant* parameters = g_variant_new("(shttb)", text, handle, start, length, bytes_blob);
  g_free(text);
  WebKitUserMessage* message =
      fds ? webkit_user_message_new_with_fd_list(CALL_MESSAGE, parameters, fds)
          : webkit_user_message_new(CALL_MESSAGE, parameters);
  if (fds) g_object_unref(fds);
  channel_of(page)->unanswered_messages++;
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
  JSCValue* stage = jsc_value_new_function(context, "__veskaStage", G_CALLBACK(stage_new), NULL,
                                           NULL, JSC_TYPE_VALUE, 0);
  jsc_context_set_value(context, "__veskaStage", stage);
  g_object_unref(stage);
  g_object_unref(context);
  ask_for_channel(page);
}

G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  (void)extension;
  gcry_check_version(NULL); /* WebKit has initialised the library in this process already */
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                   G_CALLBACK(on_window_object_cleared), NULL);
}

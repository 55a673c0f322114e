// Keeps the order of the user's key presses and mouse buttons on the way into a page.
//
// The web view hands keys and mouse events to the page's process through two separate queues, each
// sending its next event only once the page took the one before. While the page is busy, a click
// made after some typing can therefore reach the page before the keys typed ahead of it (and keys
// typed after a click before the click): the typing lands in the wrong text frame, or nowhere.
//
// The page says how many key and button events it has seen (a listener of our own pages, installed
// at document start, posts its counts on every one of them). A key press or release waits here while
// mouse buttons given to the view have not reached the page yet, and a mouse button waits while keys
// have not; every event after a waiting one waits behind it, so nothing overtakes. Waiting events go
// to the view once the page caught up, or after `kHoldLimitMs` whatever it says (a page that does
// not count, or events it never sees, such as keys typed into a frame of another page).
//
// A key the page did not take (Shift, Tab, Escape, F2: no text typed, no default prevented) comes
// back to the view: the web view hands it to the window again for the toolkit's own key bindings.
// That second delivery is the same event and never reaches the page: it is not counted as sent
// (counted, the page was always one key behind, and the next click waited the whole limit).
//
// The same listener says when editable text takes the focus (the spelling dictionaries load then)
// and when a modal dialog does (a tooltip shown for a control it now covers is put away).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

#include "shell/gtk_internal.h"

namespace veska::shell {
namespace {

constexpr const char* kInputHandler = "veskaInputSeen";
constexpr guint kHoldLimitMs = 3000;

// Counts the key and button events the page sees and posts them as "keys,buttons".
constexpr const char* kCountingScript = R"JS((() => {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.veskaInputSeen;
  if (!channel) return;
  let keys = 0;
  let buttons = 0;
  const post = () => { try { channel.postMessage(`${keys},${buttons}`); } catch { /* the window is closing */ } };
  for (const type of ['keydown', 'keyup']) window.addEventListener(type, () => { keys += 1; post(); }, true);
  for (const type of ['pointerdown', 'pointerup']) {
    window.addEventListener(type, (event) => { if (event.pointerType === 'mouse') { buttons += 1; post(); } }, true);
  }
  // A drag the page started ends with a button the page never sees as a pointer event (the web
  // view's drag takes it): its end stands for that button.
  window.addEventListener('dragend', () => { buttons += 1; post(); }, true);
  // Text about to be typed: the host loads its spelling dictionaries then (once), its page's
  // language (the interface language) leading. Editable text that takes the focus says so, and
  // the first key that reaches editable text (it may hold the focus from before this script).
  const editable = (target) => Boolean(target && (target.isContentEditable || target.localName === 'textarea'));
  const typing = () => { try { channel.postMessage(`editable:${document.documentElement.lang}`); } catch { /* the window is closing */ } };
  // A modal dialog that takes the focus covers the control whose tooltip may show: the host puts
  // that tooltip away (the web view keeps it while the pointer rests, and over the dialog).
  const modal = (target) => Boolean(target && target.closest && target.closest('[aria-modal="true"], dialog'));
  window.addEventListener('focusin', (event) => {
    if (editable(event.target)) typing();
    if (modal(event.target) && !modal(event.relatedTarget)) {
      try { channel.postMessage('modal'); } catch { /* the window is closing */ }
    }
  }, true);
  let keyTyped = false;
  window.addEventListener('keydown', (event) => {
    if (keyTyped || !editable(event.target)) return;
    keyTyped = true;
    typing();
  }, true);
})();)JS";

enum class Kind { Key, Button, Other };

Kind kind_of(const GdkEvent* event) {
  switch (event->type) {
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
      return Kind::Key;
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
      return Kind::Button;
    default:
      return Kind::Other;
  }
}

// What tells a key event from another: the web view hands the same event back, a copy of it.
struct KeySignature {
  GdkEventType type;
  guint32 time;
  guint16 keycode;
  guint keyval;
  guint state;
  bool operator==(const KeySignature&) const = default;
};

KeySignature signature_of(const GdkEvent* event) {
  const GdkEventKey& key = event->key;
  return {key.type, key.time, key.hardware_keycode, key.keyval, key.state};
}

// The keys given to the page that may still come back (the last few: one the page took never does).
constexpr std::size_t kKeysRemembered = 64;

struct InputOrder {
  GtkWidget* view = nullptr;
  std::deque<GdkEvent*> held;
  std::deque<KeySignature> keys_given;
  std::uint64_t sent_keys = 0;
  std::uint64_t sent_buttons = 0;
  std::uint64_t seen_keys = 0;
  std::uint64_t seen_buttons = 0;
  // Events given at the limit that the page never saw (a button ending a drag reaches it as no
  // pointer event): added to its counts from then on, which would otherwise stay behind for good
  // and hold every later key the whole limit. A page more than the limit late that sees them after
  // all counts ahead by as many: at most that many later events may then pass unordered.
  std::uint64_t unseen_keys = 0;
  std::uint64_t unseen_buttons = 0;
  // Whether the page shown counts what it sees (it said so at least once since it loaded).
  bool page_counts = false;
  bool passing = false;
  guint limit = 0;

  ~InputOrder() {
    if (limit) g_source_remove(limit);
    for (GdkEvent* event : held) gdk_event_free(event);
    if (view) g_object_remove_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&view));
  }

  bool must_wait(Kind kind) const {
    if (!page_counts) return false;
    if (kind == Kind::Key) return seen_buttons < sent_buttons;
    if (kind == Kind::Button) return seen_keys < sent_keys;
    return false;
  }

  void note_sent(Kind kind, const GdkEvent* event) {
    if (kind == Kind::Key) {
      ++sent_keys;
      keys_given.push_back(signature_of(event));
      if (keys_given.size() > kKeysRemembered) keys_given.pop_front();
    }
    if (kind == Kind::Button) ++sent_buttons;
  }

  // A key handed back by the web view after the page did not take it (forgotten once seen again).
  bool handed_back(const GdkEvent* event) {
    auto found = std::find(keys_given.begin(), keys_given.end(), signature_of(event));
    if (found == keys_given.end()) return false;
    keys_given.erase(found);
    return true;
  }

  // Gives the view the waiting events that may go now (all of them with `all`).
  void release(bool all) {
    if (all) {
      unseen_keys += sent_keys - std::min(seen_keys, sent_keys);
      unseen_buttons += sent_buttons - std::min(seen_buttons, sent_buttons);
      seen_keys = std::max(seen_keys, sent_keys);
      seen_buttons = std::max(seen_buttons, sent_buttons);
    }
    while (!held.empty()) {
      GdkEvent* event = held.front();
      Kind kind = kind_of(event);
      if (!all && must_wait(kind)) break;
      held.pop_front();
      note_sent(kind, event);
      if (view) {
        passing = true;
        gtk_widget_event(view, event);
        passing = false;
      }
      gdk_event_free(event);
    }
    if (held.empty() && limit) {
      g_source_remove(limit);
      limit = 0;
    }
  }

  // Starts over with a new page: it counts from nothing.
  void reset() {
    release(true);
    sent_keys = sent_buttons = seen_keys = seen_buttons = unseen_keys = unseen_buttons = 0;
    page_counts = false;
    keys_given.clear();
  }
};

gboolean on_limit(gpointer data) {
  auto* order = static_cast<InputOrder*>(data);
  order->limit = 0;
  g_debug("input order: %zu events given to the view at the limit (the page saw %llu of %llu keys, "
          "%llu of %llu buttons)",
          order->held.size(), static_cast<unsigned long long>(order->seen_keys),
          static_cast<unsigned long long>(order->sent_keys),
          static_cast<unsigned long long>(order->seen_buttons),
          static_cast<unsigned long long>(order->sent_buttons));
  order->release(true);
  return G_SOURCE_REMOVE;
}

gboolean on_input(GtkWidget*, GdkEvent* event, gpointer data) {
  auto* order = static_cast<InputOrder*>(data);
  if (order->passing) return FALSE;
  Kind kind = kind_of(event);
  // Not for the page: the toolkit's key bindings take it.
  if (kind == Kind::Key && order->handed_back(event)) return FALSE;
  if (order->held.empty() && !order->must_wait(kind)) {
    order->note_sent(kind, event);
    return FALSE;
  }
  order->held.push_back(gdk_event_copy(event));
  if (!order->limit) order->limit = g_timeout_add(kHoldLimitMs, on_limit, order);
  return TRUE;
}

void on_seen(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* order = static_cast<InputOrder*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  char* text = jsc_value_to_string(value);
  if (std::string_view(text) == "modal") {
    g_free(text);
    if (order->view) put_tooltip_away(order->view);
    return;
  }
  constexpr std::string_view kEditable = "editable:";
  if (std::string_view(text).starts_with(kEditable)) {
    if (order->view) {
      follow_spelling_language(WEBKIT_WEB_VIEW(order->view), std::string_view(text).substr(kEditable.size()));
      load_spelling(WEBKIT_WEB_VIEW(order->view));
    }
    g_free(text);
    return;
  }
  unsigned long long keys = 0;
  unsigned long long buttons = 0;
  bool read = std::sscanf(text, "%llu,%llu", &keys, &buttons) == 2;
  g_free(text);
  if (!read) return;
  order->page_counts = true;
  order->seen_keys = keys + order->unseen_keys;
  order->seen_buttons = buttons + order->unseen_buttons;
  // Events given to the page some other way (the test driver's) count as sent.
  order->sent_keys = std::max(order->sent_keys, order->seen_keys);
  order->sent_buttons = std::max(order->sent_buttons, order->seen_buttons);
  order->release(false);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<InputOrder*>(data)->reset();
}

}  // namespace

void install_input_order(WebKitWebView* view, WebKitUserContentManager* manager) {
  auto* order = new InputOrder();
  order->view = GTK_WIDGET(view);
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&order->view));
  // The manager outlives the view (the window lets it go after the view is gone).
  g_object_set_data_full(G_OBJECT(manager), "veska-input-order", order,
                         [](gpointer data) { delete static_cast<InputOrder*>(data); });
  for (const char* signal : {"key-press-event", "key-release-event", "button-press-event",
                             "button-release-event", "motion-notify-event", "scroll-event"}) {
    g_signal_connect(view, signal, G_CALLBACK(on_input), order);
  }
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), order);
  std::string signal = std::string("script-message-received::") + kInputHandler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_seen), order);
  webkit_user_content_manager_register_script_message_handler(manager, kInputHandler);
  WebKitUserScript* script =
      webkit_user_script_new(kCountingScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

}  // namespace veska::shell

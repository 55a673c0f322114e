// Native file dialogs, the clipboard and the URL opener (main thread; completions arrive on the
// main thread too).
#include "shell/gtk_internal.h"

namespace veska::shell {

namespace {

// "vorxe" -> "*.[vV][oO][rR][xX][eE]": GTK's patterns are case-sensitive.
std::string any_case_pattern(std::string_view extension) {
  // Digits and other plain characters are kept: "mp4" becomes "*.[mM][pP]4".
  std::string pattern = "*.";
  for (char c : extension) {
    if (g_ascii_isalpha(c)) {
      pattern += '[';
      pattern += g_ascii_tolower(c);
      pattern += g_ascii_toupper(c);
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']') {
      // A bracketed wildcard stands for itself, so the extension "a*" gives "*.[aA][*]" and does
      // not match every name that starts with a.
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

// Owns the completion that show_file_dialog allocated and frees it on return. Cancelling or
// closing the dialog is not an error: the completion gets a successful result without a path.
void on_dialog_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PathCompletion> done(static_cast<PathCompletion*>(data));
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = std::filesystem::path(file);
      g_free(file);
    }
  }
  // The data is freed when this function ends, so the handler must not be called with it again.
  g_signal_handlers_disconnect_by_data(dialog, data);
  // The dialog is still emitting this very signal, so its last reference is dropped in a later
  // turn of the main loop.
  MainThread::post([dialog] { g_object_unref(dialog); });
  (*done)(chosen);
}

// GTK owns the returned object, so callers do not release it. This is the clipboard of explicit
// copy and paste, not the primary selection that follows the marked text.
GtkClipboard* clipboard() {
  return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
}

// Takes over the completion made in clipboard_request_text. GTK passes a null text when the
// clipboard holds none, which becomes an empty optional; an empty text stays a text.
void on_clipboard_text(GtkClipboard*, const gchar* text, gpointer data) {
  std::unique_ptr<TextCompletion> done(static_cast<TextCompletion*>(data));
  (*done)(text ? std::optional<std::string>(text) : std::nullopt);
}

// HTML on the clipboard is UTF-8, or UTF-16 with a byte-order mark from some programs.
std::optional<std::string> html_text(const guchar* data, gint length) {
  // GTK reports a failed request with a negative length, which must not reach the cast to an
  // unsigned size.
  if (data == nullptr || length < 0) return std::nullopt;
  std::string bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  const char* encoding = nullptr;
  // The mark decides the byte order: FF FE 41 00 is read as little-endian and gives "A", as does
  // FE FF 00 41 read as big-endian. Without a mark the bytes are taken as UTF-8.
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') encoding = "UTF-16LE";
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') encoding = "UTF-16BE";
  if (encoding) {
    gsize written = 0;
    // Skips the two bytes of the mark, which would otherwise end up as an invisible character at
    // the start of the HTML.
    gchar* converted = g_convert(bytes.data() + 2, static_cast<gssize>(bytes.size() - 2), "UTF-8",
                                 encoding, nullptr, &written, nullptr);
    if (converted == nullptr) return std::nullopt;
    bytes.assign(converted, written);
    g_free(converted);
  }
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  // With an explicit length a NUL byte counts as invalid, which is why trailing terminators were
  // removed first. What is still invalid is replaced, so callers get valid UTF-8.
  if (!g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) {
    gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
    bytes = valid;
    g_free(valid);
  }
  return bytes;
}

void on_clipboard_html(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
  std::unique_ptr<TextCompletion> done(static_cast<TextCompletion*>(data));
  (*done)(
      html_text(gtk_selection_data_get_data(selection), gtk_selection_data_get_length(selection)));
}

// What a copy offers, kept on the heap while this program owns the clipboard. provide_html reads
// it at each paste and release_html frees it when other contents take its place.
struct HtmlContent {
  std::string html;
  std::optional<std::string> alt_text;
};
// These numbers come back as `info` in provide_html and tell which form the pasting program asked
// for.
constexpr guint kHtmlTarget = 1;
constexpr guint kTextTarget = 2;

// Called at paste time, possibly several times for one copy, so it must leave the content
// unchanged.
void provide_html(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data) {
  auto* content = static_cast<HtmlContent*>(data);
  if (info == kHtmlTarget) {
    // The 8 is the size of one unit in bits: the HTML is handed over as plain bytes.
    gtk_selection_data_set(selection, gtk_selection_data_get_target(selection), 8,
                           reinterpret_cast<const guchar*>(content->html.data()),
                           static_cast<gint>(content->html.size()));
  } else if (content->alt_text) {
    // Several text targets share one number; this call converts the UTF-8 text to the one
    // requested.
    gtk_selection_data_set_text(selection, content->alt_text->data(),
                                static_cast<gint>(content->alt_text->size()));
  }
}

void release_html(GtkClipboard*, gpointer data) {
  delete static_cast<HtmlContent*>(data);
}

// Completes the launch begun in open_with_default_application and frees its completion on return.
void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<StatusCompletion> done(static_cast<StatusCompletion*>(data));
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error)) {
    (*done)(Status());
  } else {
    std::string text =
        std::string("Failed to open url: ") + (error ? error->message : "unknown error");
    if (error) g_error_free(error);
    (*done)(core::fail(text));
  }
}

}  // namespace

// Returns at once; `done` is called later from on_dialog_response. The reference made here keeps
// the dialog alive until then, so there is no release in this function.
void show_file_dialog(GtkWindow* parent, bool save, const std::string& title,
                      const std::vector<FileFilter>& filters, const std::string& suggested_name,
                      const std::filesystem::path& folder, PathCompletion done) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.empty() ? nullptr : title.c_str(), parent,
      save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, save ? "_Save" : "_Open",
      "_Cancel");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // Restricts the choice to local files, since the answer is read as a file name and not as a URI.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  for (const auto& filter : filters) {
    GtkFileFilter* entry = gtk_file_filter_new();
    gtk_file_filter_set_name(entry, filter.name.c_str());
    for (const auto& extension : filter.extensions)
      gtk_file_filter_add_pattern(entry, any_case_pattern(extension).c_str());
    // The chooser takes over the new filter, so it is not released here.
    gtk_file_chooser_add_filter(chooser, entry);
  }
  // Without a folder the chooser starts in the process's working folder.
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  if (save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    // GTK accepts a suggested name only in save mode.
    if (!suggested_name.empty()) gtk_file_chooser_set_current_name(chooser, suggested_name.c_str());
  }
  g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response),
                   new PathCompletion(std::move(done)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void clipboard_request_text(TextCompletion done) {
  gtk_clipboard_request_text(clipboard(), on_clipboard_text, new TextCompletion(std::move(done)));
}

void clipboard_request_html(TextCompletion done) {
  gtk_clipboard_request_contents(clipboard(), gdk_atom_intern_static_string("text/html"),
                                 on_clipboard_html, new TextCompletion(std::move(done)));
}

// GTK copies the text, so the argument need not outlive the call.
void clipboard_write_text(const std::string& text) {
  gtk_clipboard_set_text(clipboard(), text.data(), static_cast<gint>(text.size()));
  // An empty list means that every offered form may be stored. It has to follow the write, because
  // it applies to the current contents.
  gtk_clipboard_set_can_store(clipboard(), nullptr, 0);
}

// Offers the HTML and, when given, a plain text for programs that cannot paste HTML. Both are
// copied, since a paste can come long after the caller's strings are gone.
void clipboard_write_html(const std::string& html, const std::optional<std::string>& alt_text) {
  GtkTargetList* list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add(list, gdk_atom_intern_static_string("text/html"), 0, kHtmlTarget);
  if (alt_text) gtk_target_list_add_text_targets(list, kTextTarget);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  auto* content = new HtmlContent{html, alt_text};
  // On success the clipboard owns the content and frees it through release_html. On failure GTK
  // calls neither callback, so the content is deleted here.
  if (gtk_clipboard_set_with_data(clipboard(), targets, static_cast<guint>(count), provide_html,
                                  release_html, content)) {
    gtk_clipboard_set_can_store(clipboard(), nullptr, 0);
  } else {
    delete content;
  }
  gtk_target_table_free(targets, count);
  gtk_target_list_unref(list);
}

// Hands the contents to the clipboard manager, if one runs, so that they can still be pasted after
// this program has ended. Only contents marked with set_can_store are kept, as both write
// functions do.
void clipboard_store() {
  gtk_clipboard_store(clipboard());
}

// The outcome, good or bad, reaches `done` through on_launched once the launch has finished.
void open_with_default_application(const std::string& url, StatusCompletion done) {
  g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr, on_launched,
                                          new StatusCompletion(std::move(done)));
}

}  // namespace veska::shell

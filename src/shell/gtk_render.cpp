// Off-screen rendering of a window's page: printed into a PDF file through WebKit's own print
// operation (vector text stays text), or drawn with WebKit's snapshot and encoded as PNG or JPEG
// (GdkPixbuf) or WebP (libwebp).
#include <webp/encode.h>

#include <memory>

#include "shell/gtk_internal.h"

namespace veska::shell {

namespace {

// Lets a unique_ptr hold one GObject reference, so that a pixbuf is released on every return path.
struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// Pixels of a drawn page, flattened onto white (slides are opaque; JPEG has no alpha).
Result<PixbufPtr> pixels_of(cairo_surface_t* surface, int width, int height) {
  const int drawn_width = cairo_image_surface_get_width(surface);
  const int drawn_height = cairo_image_surface_get_height(surface);
  // Keeps zero out of the divisions below; cairo also reports zero for a surface that is not an
  // image.
  if (drawn_width <= 0 || drawn_height <= 0) return core::fail("the page was not drawn");
  // RGB24 has no alpha channel, so the pixbuf made from it has none either.
  cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(flat);
  // White goes down first; transparent parts of the page would otherwise come out black, the
  // initial content of the surface.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, static_cast<double>(width) / drawn_width,
              static_cast<double>(height) / drawn_height);
  cairo_set_source_surface(cr, surface, 0, 0);
  // The filter belongs to the source pattern, so it can be set only after the surface has become
  // the source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Copies the pixels, which is why the flat surface can be destroyed before the result is
  // checked.
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_surface(flat, 0, 0, width, height);
  cairo_surface_destroy(flat);
  if (pixbuf == nullptr) return core::fail("the page could not be read back");
  return PixbufPtr(pixbuf);
}

// Knows "webp" and "jpg"; any other format gives a PNG, for which the quality is not used. The
// encoders allocate their output themselves, so it is copied into a string and freed with the
// matching function: WebPFree for libwebp, g_free for GdkPixbuf.
Result<std::string> encode(GdkPixbuf* pixbuf, std::string_view format, int quality) {
  if (format == "webp") {
    // libwebp wants RGBA or RGB rows; the pixbuf holds RGB (no alpha) after flattening.
    uint8_t* out = nullptr;
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    // Rows may be padded: 3 bytes a pixel at width 101 make 303 bytes, but a row may take 304. The
    // encoder needs the real distance, or the picture would be skewed.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guint8* rows = gdk_pixbuf_read_pixels(pixbuf);
    size_t size = gdk_pixbuf_get_has_alpha(pixbuf)
                      ? WebPEncodeRGBA(rows, width, height, stride, quality, &out)
                      : WebPEncodeRGB(rows, width, height, stride, quality, &out);
    if (size == 0 || out == nullptr) return core::fail("the WebP image could not be encoded");
    std::string bytes(reinterpret_cast<const char*>(out), size);
    WebPFree(out);
    return bytes;
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  GError* error = nullptr;
  gboolean saved;
  if (format == "jpg") {
    // GdkPixbuf takes its options as text, so the number is passed as a string, which must live
    // until the call returns.
    std::string level = std::to_string(quality);
    saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", &error, "quality",
                                      level.c_str(), nullptr);
  } else {
    saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", &error, nullptr);
  }
  if (!saved) {
    std::string text = error ? error->message : "the image could not be encoded";
    // Also clears the error after its message was copied; it does nothing when no error was set.
    g_clear_error(&error);
    return core::fail(text);
  }
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

using Done = std::function<void(Result<bool>)>;

// Reports the failure but frees nothing: WebKit emits "finished" after "failed" as well, and
// on_print_finished still needs the completion.
void on_print_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  (*static_cast<Done*>(data))(core::fail(error ? error->message : "printing failed"));
}

// The one place where the completion and the operation are released, after success and failure
// alike.
void on_print_finished(WebKitPrintOperation* operation, gpointer data) {
  auto* done = static_cast<Done*>(data);
  (*done)(true);  // after a failure the first answer stands
  // Removes both handlers, as they share this data, before the data is deleted.
  g_signal_handlers_disconnect_by_data(operation, data);
  delete done;
  g_object_unref(operation);
}

}  // namespace

// Widths and heights are taken as given. Portrait here means unrotated, so a page of 254 x 143 mm
// stays 254 mm wide; landscape would swap the two sides.
GtkPageSetup* page_setup_mm(double width_mm, double height_mm) {
  GtkPaperSize* paper =
      gtk_paper_size_new_custom("veska-slide", "Slide", width_mm, height_mm, GTK_UNIT_MM);
  GtkPageSetup* setup = gtk_page_setup_new();
  gtk_page_setup_set_paper_size(setup, paper);
  gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
  // The margins are set one by one because a new page setup starts with the defaults of its paper,
  // which would shrink the printable area.
  gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_MM);
  // The setup has its own copy of the paper size.
  gtk_paper_size_free(paper);
  return setup;
}

Status GtkShellWindow::print_to_pdf(const std::filesystem::path& file, double width_mm,
                                    double height_mm) {
  // The lambda receives a completion, and what that is given becomes `printed`. It holds a shared
  // reference to the window, so the object lives until the work has begun even if the window is
  // closed meanwhile.
  auto printed = core_.main.call<bool>([self = shared_from_this(), file, width_mm,
                                        height_mm](Done done) {
    // Tested inside the lambda because the window may have closed between the call and its turn on
    // the main thread.
    if (self->gone_ || !self->view_) return done(core::fail("the window is closed"));
    // The print settings want a URI; a relative path has none and gives null here.
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    if (uri == nullptr) return done(core::fail("the PDF file has no address"));
    GtkPrintSettings* settings = gtk_print_settings_new();
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    GtkPageSetup* setup = page_setup_mm(width_mm, height_mm);
    // The paper size is set in the settings as well as in the page setup, so that both name the
    // same size.
    gtk_print_settings_set_paper_size(settings, gtk_page_setup_get_paper_size(setup));
    gtk_print_settings_set_orientation(settings, GTK_PAGE_ORIENTATION_PORTRAIT);
    WebKitPrintOperation* operation = webkit_print_operation_new(self->view_);
    webkit_print_operation_set_print_settings(operation, settings);
    webkit_print_operation_set_page_setup(operation, setup);
    // The operation holds its own references to the settings and the setup.
    g_object_unref(settings);
    g_object_unref(setup);
    // Shared by both handlers below and deleted in on_print_finished. The operation is not
    // released here either, as printing goes on after this lambda returns.
    auto* callback = new Done(std::move(done));
    g_signal_connect(operation, "failed", G_CALLBACK(on_print_failed), callback);
    g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), callback);
    webkit_print_operation_print(operation);
  });
  if (!printed.ok()) return std::move(printed).take_error();
  return {};
}

Result<std::string> GtkShellWindow::snapshot(std::string_view format, int quality, int width,
                                             int height) {
  // Carries the completion and the wanted output through WebKit's C callback, which has room for a
  // single pointer and cannot capture anything.
  struct Request {
    std::function<void(Result<std::string>)> done;
    std::string format;
    int quality;
    int width;
    int height;
  };
  // The format is copied into a string, so the work does not depend on the caller's buffer.
  return core_.main.call<std::string>([self = shared_from_this(), format = std::string(format),
                                       quality, width,
                                       height](std::function<void(Result<std::string>)> done) {
    if (self->gone_ || !self->view_) return done(core::fail("the window is closed"));
    auto* request = new Request{std::move(done), format, quality, width, height};
    // Takes the part of the page that is visible in the view, not the whole document; width and
    // height set only the size of the finished image.
    webkit_web_view_get_snapshot(
        self->view_, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
          // Takes the request back from WebKit, so it is freed on each of the returns below.
          std::unique_ptr<Request> request(static_cast<Request*>(data));
          GError* error = nullptr;
          cairo_surface_t* surface =
              webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &error);
          if (surface == nullptr) {
            request->done(core::fail(error ? error->message : "the page was not drawn"));
            g_clear_error(&error);
            return;
          }
          auto pixels = pixels_of(surface, request->width, request->height);
          // The surface belongs to the caller of the finish function. pixels_of has made its own
          // copy by now, so it can go before the result is checked.
          cairo_surface_destroy(surface);
          if (!pixels.ok()) return request->done(std::move(pixels).take_error());
          // A failed encoding passes through as the error of the same result, so this one call
          // covers both outcomes.
          request->done(encode(pixels.value().get(), request->format, request->quality));
        },
        request);
  });
}

}  // namespace veska::shell

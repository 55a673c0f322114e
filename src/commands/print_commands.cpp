// Print windows and native export. A print window gets a fresh label, its payload is stored before
// the window exists and handed to its page once. PDF pages and slide images are rendered by the
// same print page in an off-screen window: it reports through `native_pdf_ready` once laid out,
// then the window is printed to a PDF file or drawn into an image.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

#include "commands/editor_state.h"
#include "commands/registry.h"
#include "core/atomic_file.h"
#include "core/base64.h"
#include "core/temp.h"
#include "core/uuid.h"

namespace veska::commands {

using core::fail;

namespace {

constexpr std::uint64_t kMaxDocumentBytes = 268435456;  // 256 MiB of UTF-8
constexpr double kMinPageMm = 19;
constexpr double kMaxPageMm = 2040;
constexpr std::uint32_t kMaxSideTimesPercent = 1638350;  // output side at most 16383 pixels
constexpr std::uint32_t kMaxOutputPixels = 64000000;
constexpr std::uint64_t kMaxPdfBytes = 1ull << 31;  // one rendered page
constexpr double kPixelsPerMm = 96 / 25.4;
// How long an off-screen page may take to lay out (fonts, pictures) before the export gives up.
constexpr auto kRenderTimeout = std::chrono::seconds(120);

// The payload's `html` when it is a string within the limit (at least `min_bytes` long).
const std::string* payload_html(const Json& payload, std::uint64_t min_bytes) {
  if (!payload.is_object()) return nullptr;
  auto html = payload.find("html");
  if (html == payload.end() || !html->is_string()) return nullptr;
  const auto& text = html->get_ref<const std::string&>();
  if (text.size() < min_bytes || text.size() > kMaxDocumentBytes) return nullptr;
  return &text;
}

// A page dimension in millimetres: a JSON number from 19 to 2040.
Result<double> read_pdf_page_dimension(const Json& page, const char* key) {
  if (page.is_object()) {
    auto value = page.find(key);
    if (value != page.end() && value->is_number()) {
      double mm = value->get<double>();
      if (mm >= kMinPageMm && mm <= kMaxPageMm) return mm;
    }
  }
  return fail("Invalid PDF page size.");
}

// The paper of a print window: the payload's page size when it is a valid one.
std::optional<std::pair<double, double>> page_size_mm(const Json& page) {
  auto width = read_pdf_page_dimension(page, "widthMm");
  auto height = read_pdf_page_dimension(page, "heightMm");
  if (!width.ok() || !height.ok()) return std::nullopt;
  return std::pair{width.value(), height.value()};
}

// Lays `payload` out on the print page in an off-screen window of `width` by `height` pixels drawn
// at `zoom`, waits until the page reports it is ready, hands the window to `use` and closes it.
Result<Json> render_offscreen(CommandCall& call, Json payload, int width, int height, double zoom,
                              const std::function<Result<Json>(shell::Window&)>& use) {
  payload["nativePdf"] = true;
  VESKA_TRY(std::string uuid, core::uuid_v4());
  const std::string label = "print-" + uuid;
  auto& state = call.app.state<EditorState>();
  std::future<PdfOutcome> outcome;
  {
    VESKA_TRY(auto waiters, state.pdf_waiters.lock());
    std::promise<PdfOutcome> ready;
    outcome = ready.get_future();
    (*waiters)[label] = std::move(ready);
  }
  auto forget = [&state, label] {
    if (auto jobs = state.print_jobs.lock(); jobs.ok()) (*jobs)->erase(label);
    if (auto waiters = state.pdf_waiters.lock(); waiters.ok()) (*waiters)->erase(label);
  };
  {
    auto jobs = state.print_jobs.lock();
    if (!jobs.ok()) {
      forget();
      return std::move(jobs).take_error();
    }
    (**jobs)[label] = std::move(payload);
  }
  shell::WindowConfig config;
  config.label = label;
  config.url = "editor/export-presentation-native.html";
  config.title = "Veska Orvane";
  config.width = width;
  config.height = height;
  config.offscreen = true;
  config.zoom = zoom;
  config.focused = false;
  auto created = call.app.create_window(config);
  if (!created.ok()) {
    forget();
    return std::move(created).take_error();
  }
  auto window = created.value();
  // A window that goes away first breaks the wait (its waiter is dropped unanswered).
  call.app.on_window_destroyed(label, forget);

  Result<Json> answer = core::fail("The page could not be rendered in time.");
  if (outcome.wait_for(kRenderTimeout) == std::future_status::ready) {
    try {
      if (PdfOutcome error = outcome.get()) {
        answer = core::fail(*error);
      } else {
        answer = use(*window);
      }
    } catch (const std::future_error&) {
      answer = core::fail("The page closed before it was rendered.");
    }
  }
  (void)window->destroy();
  forget();
  return answer;
}

void on_print_window_destroyed(EditorState& state, const std::string& label) {
  auto jobs = state.print_jobs.lock();
  if (!jobs.ok()) return;  // poisoned: skip the clean-up
  (*jobs)->erase(label);
}

Result<Json> start_print(CommandCall& call) {
  VESKA_TRY(Json payload, call.args.value("payload"));
  if (!called_from(call, "main")) return fail("Open Print from the editor.");
  if (!payload_html(payload, 0)) return fail("Missing or oversized print document.");
  VESKA_TRY(std::string uuid, core::uuid_v4());
  const std::string label = "print-" + uuid;
  const Json payload_page = payload.value("page", Json());

  auto& state = call.app.state<EditorState>();
  {
    // Stored before the window exists, so its page always finds it.
    VESKA_TRY(auto jobs, state.print_jobs.lock());
    (*jobs)[label] = std::move(payload);
  }
  shell::WindowConfig config;
  config.label = label;
  config.url = "editor/export-presentation-native.html";
  config.title = "Veska Orvane";
  config.width = 900;
  config.height = 800;
  config.print_page_mm = page_size_mm(payload_page);
  auto window = call.app.create_window(config);
  if (!window.ok()) {
    VESKA_TRY(auto jobs, state.print_jobs.lock());
    jobs->erase(label);
    return std::move(window).take_error();
  }
  call.app.on_window_destroyed(label, [&state, label] { on_print_window_destroyed(state, label); });
  return Json(nullptr);
}

Result<Json> print_payload(CommandCall& call) {
  auto& state = call.app.state<EditorState>();
  VESKA_TRY(auto jobs, state.print_jobs.lock());
  auto job = call.window ? jobs->find(call.window->label()) : jobs->end();
  if (job == jobs->end()) return fail("No print job is available.");
  Json payload = std::move(job->second);
  jobs->erase(job);
  return payload;
}

Result<Json> native_pdf_ready(CommandCall& call) {
  VESKA_TRY(std::optional<std::string> error, call.args.optional_text("error"));
  auto& state = call.app.state<EditorState>();
  std::promise<PdfOutcome> waiter;
  {
    VESKA_TRY(auto waiters, state.pdf_waiters.lock());
    auto found = call.window ? waiters->find(call.window->label()) : waiters->end();
    if (found == waiters->end()) return fail("No PDF export is waiting for this window.");
    waiter = std::move(found->second);
    waiters->erase(found);
  }
  try {
    waiter.set_value(std::move(error));
  } catch (const std::future_error&) {
    // The waiting side is gone; nobody needs the outcome.
  }
  return Json(nullptr);
}

Result<Json> export_pdf_part(CommandCall& call) {
  VESKA_TRY(Json payload, call.args.value("payload"));
  if (!called_from(call, "main")) return fail("Open PDF export from the editor.");
  if (!payload_html(payload, 1)) return fail("Missing or oversized PDF document.");
  const Json page = payload.value("page", Json());
  VESKA_TRY(double width, read_pdf_page_dimension(page, "widthMm"));
  VESKA_TRY(double height, read_pdf_page_dimension(page, "heightMm"));
  VESKA_TRY(core::TempDir folder, core::TempDir::create("veska-pdf-"));
  const auto file = folder.path() / "page.pdf";
  const int width_px = static_cast<int>(std::lround(width * kPixelsPerMm));
  const int height_px = static_cast<int>(std::lround(height * kPixelsPerMm));
  return render_offscreen(call, std::move(payload), width_px, height_px, 1,
                          [&](shell::Window& window) -> Result<Json> {
                            VESKA_TRY_STATUS(window.print_to_pdf(file, width, height));
                            VESKA_TRY(auto bytes, core::read_file_bounded(file, kMaxPdfBytes));
                            if (!bytes || bytes->empty())
                              return fail("The PDF page was not written.");
                            if (bytes->size() > kMaxPdfBytes)
                              return fail("The PDF page is too large.");
                            return Json(core::base64_encode(*bytes));
                          });
}

Result<Json> export_slide_image(CommandCall& call) {
  VESKA_TRY(std::string html, call.args.take_text("html"));
  VESKA_TRY(std::uint32_t width, call.args.u32("width"));
  VESKA_TRY(std::uint32_t height, call.args.u32("height"));
  VESKA_TRY(std::uint32_t percent, call.args.u32("percent"));
  VESKA_TRY(std::string format, call.args.text("format"));
  VESKA_TRY(std::uint32_t quality, call.args.u32("quality"));
  if (!called_from(call, "main")) return fail("Open image export from the editor.");
  if (format != "png" && format != "jpg" && format != "webp")
    return fail("Unsupported slide image format.");
  if (percent < 25 || percent > 300 || width < 72 || width > 7680 || height < 72 || height > 7680 ||
      quality > 100 || html.empty() || html.size() > kMaxDocumentBytes)
    return fail("Invalid slide image options.");
  // Width and height are at most 7680 and percent at most 300: no product overflows.
  const std::uint32_t wide = width * percent;
  const std::uint32_t high = height * percent;
  const std::uint32_t out_width = (wide + 50) / 100;
  const std::uint32_t out_height = (high + 50) / 100;
  if (wide >= kMaxSideTimesPercent || high >= kMaxSideTimesPercent ||
      static_cast<std::uint64_t>(out_width) * out_height > kMaxOutputPixels)
    return fail("The image is too large. Choose a smaller output size.");
  Json payload{{"html", std::move(html)},
               {"page", {{"widthMm", width / kPixelsPerMm}, {"heightMm", height / kPixelsPerMm}}}};
  return render_offscreen(call, std::move(payload), static_cast<int>(out_width),
                          static_cast<int>(out_height), percent / 100.0,
                          [&](shell::Window& window) -> Result<Json> {
                            VESKA_TRY(std::string image,
                                      window.snapshot(format, static_cast<int>(quality),
                                                      static_cast<int>(out_width),
                                                      static_cast<int>(out_height)));
                            return Json(core::base64_encode(image));
                          });
}

}  // namespace

void register_print_commands(CommandTable& table) {
  table.add("start_print", CommandKind::Async, start_print);
  table.add("print_payload", CommandKind::Sync, print_payload);
  table.add("native_pdf_ready", CommandKind::Sync, native_pdf_ready);
  table.add("export_pdf_part", CommandKind::Async, export_pdf_part);
  table.add("export_slide_image", CommandKind::Async, export_slide_image);
}

}  // namespace veska::commands

// The preview window, print windows and the native export checks, against the fake shell.
#include <gtest/gtest.h>

#include <regex>

#include "support/media_helpers.h"

namespace veska::testing {
namespace {

// Calls the editor's commands by name against a fake shell and compares each answer's value or
// error text exactly. Opening a preview, print or export parks a payload in the shared editor
// state, and the page of the new window collects it once, identified by its window label. Exports
// also wait until that page reports ready, so an export test installs a window hook that plays the
// page before it makes the call. After failures the tests look into the same state, the window
// list and the working folder to see that no job, waiter, window or file is left.
constexpr const char* kPreview = "orvane-preview";

// A shell whose window building fails.
struct NoWindowsApp : FakeApp {
  // The main window is still built because commands are sent from it; any other label gets the
  // error text that the tests compare against.
  core::Result<std::shared_ptr<shell::Window>> create_window(
      const shell::WindowConfig& config) override {
    if (config.label == "main") return FakeApp::create_window(config);
    return core::fail("the window cannot be built");
  }
};

// Plays the print page in every off-screen render window: it takes its payload and reports that the
// page is laid out (or the given failure). Records the payloads it took.
void play_print_page(MediaTestApp& t, std::vector<Json>& payloads,
                     std::optional<std::string> error = std::nullopt) {
  // The hook keeps references to the app and the payload list, so both must outlive it. The error
  // is copied, because the parameter is gone once this function returns.
  t.app.on_created = [&t, &payloads, error](const shell::WindowConfig& config) {
    // The callers' own windows pass through this hook too. They have no job, so asking for a
    // payload on their behalf would only give an error.
    if (!config.offscreen) return;
    payloads.push_back(t.call("print_payload", {}, config.label).value);
    Json args = Json::object();
    // Leaving the member out is how a page reports success; with it, the export ends with this
    // text as its error.
    if (error) args["error"] = *error;
    EXPECT_EQ(t.call("native_pdf_ready", args, config.label).value, Json(nullptr));
  };
}

// The smallest payload the preview accepts: `project.slides` has to be an array, and the title
// stands beside the project, not inside it.
Json deck(const std::string& title) {
  return Json{{"project", {{"slides", Json::array({{{"id", "s1"}}})}}}, {"title", title}};
}

TEST(Preview, PreviewingTwiceLeavesOneWindowWithTheSecondPayload) {
  MediaTestApp t;
  EXPECT_EQ(t.call("open_preview", {{"payload", deck("First")}}).value, true);
  EXPECT_EQ(t.call("open_preview", {{"payload", deck("Second")}}).value, true);
  auto labels = t.app.window_labels();
  EXPECT_EQ(std::count(labels.begin(), labels.end(), kPreview), 1);
  const auto& config = t.app.fake_window(kPreview)->config();
  EXPECT_EQ(config.url, "preview/index.html");
  EXPECT_EQ(config.title, "Second");
  EXPECT_TRUE(config.fullscreen);

  // The order of these three calls matters: the refused request from the main window must not use
  // up the payload, the preview then gets it, and a repeated request finds it gone.
  EXPECT_EQ(t.call("preview_payload", {}, "main").error, "Wrong window.");
  EXPECT_EQ(t.call("preview_payload", {}, kPreview).value, deck("Second"));
  EXPECT_EQ(t.call("preview_payload", {}, kPreview).error, "The preview is unavailable.");

  // A payload without a text title gives the product name; an empty title is a title.
  Json untitled = deck("");
  // Only the title is spoiled, the project stays valid, so the call still opens a window and the
  // title rule alone is tested.
  untitled["title"] = 7;
  t.call("open_preview", {{"payload", untitled}});
  EXPECT_EQ(t.app.fake_window(kPreview)->config().title, "Veska Orvane");
  t.call("open_preview", {{"payload", deck("")}});
  EXPECT_EQ(t.app.fake_window(kPreview)->config().title, "");
}

TEST(Preview, RefusalsAndWindowControl) {
  MediaTestApp t;
  // None of these has an array at `project.slides`: a null, a bare array, an object in place of
  // the array, a project that is text, and no project.
  for (const Json& payload :
       {Json(nullptr), Json::array(), Json{{"project", {{"slides", Json::object()}}}},
        Json{{"project", "slides"}}, Json{{"title", "No project"}}})
    EXPECT_EQ(t.call("open_preview", {{"payload", payload}}).error,
              "The preview has no presentation.");
  // The payload is valid here and only the calling window is wrong, yet the answer is the same
  // text as for a missing presentation.
  EXPECT_EQ(t.call("open_preview", {{"payload", deck("x")}}, "orvane-recording").error,
            "The preview has no presentation.");
  // This has to be checked before the window is opened by hand below, or it could not show that
  // the refusals built nothing.
  EXPECT_EQ(t.app.window(kPreview), nullptr);

  t.open_window(kPreview);
  // The rows run in order on the same windows, so each starts from the fullscreen state the row
  // before left. `fullscreen_after` is the preview's state even when another window makes the
  // call: the recording window's "enter" answers true and leaves the preview at false, because the
  // action applies to the caller.
  struct Case {
    const char* window;
    const char* action;
    std::string expected;
    bool fullscreen_after;
  } cases[] = {
      {"main", "fullscreen", "Wrong window.", false},
      {"print-1", "enter", "Wrong window.", false},
      {kPreview, "fullscreen", "false", false},
      {kPreview, "enter", "true", true},
      {kPreview, "fullscreen", "true", true},
      {kPreview, "exit", "true", false},
      {kPreview, "Enter", "Unknown preview action.", false},
      {"orvane-recording", "enter", "true", false},
      {"orvane-recording", "fullscreen", "true", false},
  };
  for (const auto& c : cases) {
    // Values and errors are both turned into text, so one column can hold "Wrong window." as well
    // as "true". For "enter" and "exit" that "true" means the action was done; only "fullscreen"
    // answers with the state.
    EXPECT_EQ(answer_text(t.call("control_preview", {{"action", c.action}}, c.window)), c.expected)
        << c.window << " " << c.action;
    EXPECT_EQ(t.app.fake_window(kPreview)->fullscreen(), c.fullscreen_after) << c.action;
  }
  // Closing comes last because the rows above need the window.
  EXPECT_EQ(t.call("control_preview", {{"action", "close"}}, kPreview).value, true);
  EXPECT_EQ(t.app.window(kPreview), nullptr);
}

TEST(Preview, FailedWindowLeavesNothingPending) {
  // The app, state and command table are put together by hand so that the shell can be the one
  // that refuses windows.
  NoWindowsApp app;
  auto state = std::make_shared<commands::EditorState>();
  app.manage(state);
  auto table = commands::build_command_table();
  EXPECT_EQ(call_command(table, app, "main", "open_preview", {{"payload", deck("x")}}).error,
            "the window cannot be built");
  // The lock gives a result holding a guard, and the guard leads to the optional payload. A
  // payload left here could be collected by a later preview window.
  EXPECT_FALSE(state->pending_preview.lock().value()->has_value());
  EXPECT_EQ(call_command(table, app, "main", "start_print", {{"payload", {{"html", "<p>"}}}}).error,
            "the window cannot be built");
  EXPECT_TRUE(state->print_jobs.lock().value()->empty());

  (*state->pending_preview.lock()).poison();
  // The answer is the lock's text and not the window error, which shows that the state is locked
  // before a window is built.
  EXPECT_EQ(call_command(table, app, "main", "open_preview", {{"payload", deck("x")}}).error,
            core::kPoisonedLock);
}

TEST(Print, EachWindowGetsItsOwnPayloadOnce) {
  MediaTestApp t;
  Json first{{"html", "<section>1</section>"}, {"locale", "sl"}, {"page", {{"widthMm", 297}}}};
  Json second{{"html", ""}, {"extra", {{"kept", true}}}};  // an empty document still prints
  EXPECT_EQ(t.call("start_print", {{"payload", first}}).value, Json(nullptr));
  EXPECT_EQ(t.call("start_print", {{"payload", second}}).value, Json(nullptr));
  // The first entry is the caller's main window and the next two are the print windows. The
  // assertion stops the test here, since the indexing below needs all three.
  ASSERT_EQ(t.app.created.size(), 3u);
  const auto& a = t.app.created[1];
  const auto& b = t.app.created[2];
  // A version 4 UUID after the prefix: the third group starts with 4 and the fourth with 8, 9, a
  // or b.
  const std::regex label(
      "print-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(a.label, label)) << a.label;
  EXPECT_TRUE(std::regex_match(b.label, label)) << b.label;
  EXPECT_NE(a.label, b.label);
  EXPECT_EQ(a.url, "editor/export-presentation-native.html");
  EXPECT_EQ(a.title, "Veska Orvane");
  EXPECT_EQ(a.width, 900);
  EXPECT_EQ(a.height, 800);

  EXPECT_EQ(t.call("print_payload", {}, "main").error, "No print job is available.");
  // The second window asks first, so payloads handed out in the order of the starts instead of by
  // label would be caught.
  EXPECT_EQ(t.call("print_payload", {}, b.label).value, second);
  EXPECT_EQ(t.call("print_payload", {}, a.label).value, first);
  EXPECT_EQ(t.call("print_payload", {}, a.label).error, "No print job is available.");

  // A window closed before its page asked leaves nothing behind.
  t.call("start_print", {{"payload", first}});
  // The count is 1 and not 3 because the two earlier jobs were removed when their pages took them.
  EXPECT_EQ(t.editor->print_jobs.lock().value()->size(), 1u);
  t.app.remove_window(t.app.created.back().label);
  EXPECT_TRUE(t.editor->print_jobs.lock().value()->empty());
}

TEST(Print, RefusalsAndThePdfWaiter) {
  MediaTestApp t;
  // The caller is checked before the payload: 42 from the preview window is no document either,
  // but the answer is about the window. The html member must be text.
  struct Case {
    const char* window;
    Json payload;
    const char* expected;
  } cases[] = {
      {"print-1", {{"html", "<p>"}}, "Open Print from the editor."},
      {kPreview, 42, "Open Print from the editor."},
      {"main", Json::object(), "Missing or oversized print document."},
      {"main", {{"html", 12}}, "Missing or oversized print document."},
      {"main", "html", "Missing or oversized print document."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(t.call("start_print", {{"payload", c.payload}}, c.window).error, c.expected);
  EXPECT_TRUE(t.editor->print_jobs.lock().value()->empty());

  // With no waiter under the label the report is refused, whatever its error member holds.
  for (const Json& args : {Json::object(), Json{{"error", "failed"}}, Json{{"error", nullptr}}})
    EXPECT_EQ(t.call("native_pdf_ready", args, "print-1").error,
              "No PDF export is waiting for this window.");

  // A waiter is planted by hand in place of a running export. Its future has to be taken before
  // the promise is moved into the map.
  std::promise<commands::PdfOutcome> waiter;
  auto outcome = waiter.get_future();
  (*t.editor->pdf_waiters.lock())->emplace("print-2", std::move(waiter));
  EXPECT_EQ(t.call("native_pdf_ready", {{"error", "render failed"}}, "print-2").value,
            Json(nullptr));
  EXPECT_EQ(outcome.get(), "render failed");
  // The first report removed the waiter. A promise can be fulfilled only once, so a second report
  // must not reach it.
  EXPECT_EQ(t.call("native_pdf_ready", {}, "print-2").error,
            "No PDF export is waiting for this window.");

  (*t.editor->print_jobs.lock()).poison();
  EXPECT_EQ(t.call("start_print", {{"payload", {{"html", ""}}}}).error, core::kPoisonedLock);
  EXPECT_EQ(t.app.created.size(), 4u);  // the callers' windows only
}

TEST(Export, PdfPartChecks) {
  MediaTestApp t;
  std::vector<Json> payloads;
  play_print_page(t, payloads);
  // The sizes are taken as JSON so that rows can also pass text or null.
  auto page = [](Json width, Json height) {
    return Json{{"html", "<p>"}, {"page", {{"widthMm", width}, {"heightMm", height}}}};
  };
  const char* kPassed = "";
  const char* kBadPage = "Invalid PDF page size.";
  // Both ends of the size range are allowed: 19 by 2040 mm passes, while a width of 18.99 or a
  // height of 2040.01 is refused. Unlike printing, an export refuses an empty document.
  struct Case {
    const char* window;
    Json payload;
    const char* expected;
  } cases[] = {
      {"print-1", 5, "Open PDF export from the editor."},
      {"main",
       {{"html", ""}, {"page", {{"widthMm", 100}, {"heightMm", 100}}}},
       "Missing or oversized PDF document."},
      {"main",
       {{"page", {{"widthMm", 100}, {"heightMm", 100}}}},
       "Missing or oversized PDF document."},
      {"main", page(19, 2040), kPassed},
      {"main", page(210.5, 297), kPassed},
      {"main", page(18.99, 297), kBadPage},
      {"main", page(210, 2040.01), kBadPage},
      {"main", page("210", 297), kBadPage},
      {"main", page(-5, 297), kBadPage},
      {"main", page(210, nullptr), kBadPage},
      {"main", {{"html", "<p>"}}, kBadPage},
      {"main", {{"html", "<p>"}, {"page", 210}}, kBadPage},
  };
  for (const auto& c : cases)
    EXPECT_EQ(t.call("export_pdf_part", {{"payload", c.payload}}, c.window).error, c.expected)
        << c.payload.dump();
  EXPECT_EQ(payloads.size(), 2u);  // only the requests that passed were rendered
  EXPECT_TRUE(t.working_files().empty());
}

TEST(Export, PdfPartIsTheOffscreenPagePrintedAtThePageSize) {
  MediaTestApp t;
  std::vector<Json> payloads;
  play_print_page(t, payloads);
  // At 25.4 mm to the inch, 338.6666666666667 / 25.4 * 96 is 1280 and 190.5 / 25.4 * 96 is 720,
  // the window size expected below.
  Json request{{"html", "<section>1</section>"},
               {"locale", "sl"},
               {"page", {{"widthMm", 338.6666666666667}, {"heightMm", 190.5}}}};
  auto answer = t.call("export_pdf_part", {{"payload", request}});
  ASSERT_TRUE(answer.error.empty()) << answer.error;
  auto pdf = core::base64_decode(answer.value.get<std::string>());
  ASSERT_TRUE(pdf.ok());
  EXPECT_EQ(pdf.value().rfind("%PDF-fake print-", 0), 0u) << pdf.value();

  // The print page got the request as it came, marked for native rendering, in a window that is
  // never shown, 1280 by 720 pixels at 96 pixels per inch; the window and its working file are gone.
  Json expected = request;
  expected["nativePdf"] = true;
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0], expected);
  // The list of created configurations outlives the windows, so this one can still be examined
  // after its window is gone.
  const auto& config = t.app.created.back();
  EXPECT_TRUE(config.offscreen);
  EXPECT_FALSE(config.focused);
  EXPECT_EQ(config.url, "editor/export-presentation-native.html");
  EXPECT_EQ(config.width, 1280);
  EXPECT_EQ(config.height, 720);
  ASSERT_EQ(t.app.printed.size(), 1u);
  // The printer gets the requested millimetres unrounded, not a size worked back from the window's
  // pixels.
  EXPECT_DOUBLE_EQ(std::get<1>(t.app.printed[0]), 338.6666666666667);
  EXPECT_DOUBLE_EQ(std::get<2>(t.app.printed[0]), 190.5);
  EXPECT_EQ(t.app.window(config.label), nullptr);
  EXPECT_TRUE(t.working_files().empty());
  EXPECT_TRUE(t.editor->print_jobs.lock().value()->empty());
  EXPECT_TRUE(t.editor->pdf_waiters.lock().value()->empty());
}

TEST(Export, RenderFailuresReachTheCallerAndLeaveNothingBehind) {
  MediaTestApp t;
  std::vector<Json> payloads;
  Json request{{"html", "<p>"}, {"page", {{"widthMm", 100}, {"heightMm", 100}}}};
  Json image{{"html", "<p>"}, {"width", 800}, {"height", 600}, {"percent", 100},
             {"format", "png"}, {"quality", 90}};

  // The page reports its own failure.
  play_print_page(t, payloads, "Missing document print payload.");
  EXPECT_EQ(t.call("export_pdf_part", {{"payload", request}}).error,
            "Missing document print payload.");

  // The window goes away before its page reports.
  t.app.on_created = [&t](const shell::WindowConfig& config) {
    // The page neither takes its payload nor reports, so the window's removal alone has to end the
    // wait.
    if (config.offscreen) t.app.remove_window(config.label);
  };
  EXPECT_EQ(t.call("export_slide_image", image).error, "The page closed before it was rendered.");

  // The window cannot be built at all.
  t.app.on_created = nullptr;
  NoWindowsApp none;
  // This shell shares the editor state with the first one, so the checks at the end also cover
  // what its failed export might leave.
  none.manage(t.editor);
  none.manage(t.recording);
  auto main = none.create_window(shell::WindowConfig{.label = "main"});
  ASSERT_TRUE(main.ok());
  EXPECT_EQ(call_command(t.table, none, "main", "export_pdf_part", {{"payload", request}}).error,
            "the window cannot be built");

  // Drawing or printing fails in the shell.
  play_print_page(t, payloads);
  // The earlier hook is copied into the new one before being replaced. It runs first, so the page
  // has reported success by the time rendering is made to fail, and the error comes from the
  // drawing or printing step.
  t.app.on_created = [&t, &payloads, inner = t.app.on_created](const shell::WindowConfig& config) {
    inner(config);
    if (config.offscreen) t.app.fake_window(config.label)->fail_render = true;
  };
  EXPECT_EQ(t.call("export_pdf_part", {{"payload", request}}).error,
            "the page could not be printed");
  EXPECT_EQ(t.call("export_slide_image", image).error, "the page could not be drawn");

  EXPECT_TRUE(t.editor->print_jobs.lock().value()->empty());
  EXPECT_TRUE(t.editor->pdf_waiters.lock().value()->empty());
  EXPECT_TRUE(t.working_files().empty());
  for (const auto& label : t.app.window_labels()) EXPECT_EQ(label.rfind("print-", 0), std::string::npos);
}

TEST(Export, SlideImageChecks) {
  MediaTestApp t;
  std::vector<Json> payloads;
  play_print_page(t, payloads);
  auto image = [](std::uint32_t width, std::uint32_t height, std::uint32_t percent,
                  std::string format = "png", std::uint32_t quality = 90,
                  std::string html = "<p>") {
    return Json{{"html", html},       {"width", width},   {"height", height},
                {"percent", percent}, {"format", format}, {"quality", quality}};
  };
  const char* kPassed = "";
  const char* kTooLarge = "The image is too large. Choose a smaller output size.";
  const char* kOptions = "Invalid slide image options.";
  // The first rows break several rules at once to fix the order of checks: caller, then format,
  // then the numbers. Scaled sides are limited: 5461 at 300 percent is 16383 and passes, 5462
  // gives 16386 and fails. So is the area: 6000 by 6000 passes at 133 percent (7980 a side) but
  // fails at 134 (8040 a side), though each side is far below the side limit.
  struct Case {
    const char* window;
    Json args;
    const char* expected;
  } cases[] = {
      {kPreview, image(1, 1, 1, "bmp"), "Open image export from the editor."},
      {"main", image(1, 1, 1, "jpeg"), "Unsupported slide image format."},
      {"main", image(1920, 1080, 100, "PNG"), "Unsupported slide image format."},
      {"main", image(1920, 1080, 100, "jpg", 101), kOptions},
      {"main", image(1920, 1080, 24, "webp"), kOptions},
      {"main", image(1920, 1080, 301), kOptions},
      {"main", image(71, 1080, 100), kOptions},
      {"main", image(1920, 7681, 100), kOptions},
      {"main", image(1920, 1080, 100, "png", 0, ""), kOptions},
      {"main", image(1920, 1080, 100, "webp", 0), kPassed},
      {"main", image(5461, 72, 300), kPassed},
      {"main", image(5462, 72, 300), kTooLarge},
      {"main", image(72, 5462, 300), kTooLarge},
      {"main", image(6000, 6000, 133), kPassed},
      {"main", image(6000, 6000, 134), kTooLarge},
  };
  for (const auto& c : cases)
    EXPECT_EQ(t.call("export_slide_image", c.args, c.window).error, c.expected) << c.args.dump();

  // Arguments are taken in their order before any check: the first missing one is named.
  EXPECT_NE(t.call("export_slide_image", Json::object(), kPreview).error.find("`html`"),
            std::string::npos);
  // A request that passes is drawn at its output size, the page zoomed by the percentage.
  auto drawn = t.call("export_slide_image", image(1280, 720, 150, "jpg", 80));
  ASSERT_TRUE(drawn.error.empty()) << drawn.error;
  // The fake shell's drawing is a text of format, quality and size: 1280 by 720 at 150 percent is
  // 1920 by 1080.
  EXPECT_EQ(core::base64_decode(drawn.value.get<std::string>()).value(), "jpg 80 1920x1080");
  const auto& config = t.app.created.back();
  EXPECT_TRUE(config.offscreen);
  EXPECT_EQ(config.width, 1920);
  EXPECT_EQ(config.height, 1080);
  EXPECT_DOUBLE_EQ(config.zoom, 1.5);
  EXPECT_EQ(payloads.back()["html"], "<p>");
  // The page keeps its unscaled width, 1280 pixels or about 338.67 mm; only the window and its
  // zoom grow with the percentage.
  EXPECT_DOUBLE_EQ(payloads.back()["page"]["widthMm"].get<double>(), 1280 * 25.4 / 96);
  EXPECT_EQ(t.app.window(config.label), nullptr);

  Json negative = image(1920, 1080, 100);
  // Set directly in the JSON because the helper takes unsigned numbers. The call comes from the
  // preview window, yet the error names the argument, so conversion happens before the caller is
  // checked.
  negative["width"] = -1;
  EXPECT_NE(t.call("export_slide_image", negative, kPreview).error.find("`width`"),
            std::string::npos);
}

}  // namespace
}  // namespace veska::testing

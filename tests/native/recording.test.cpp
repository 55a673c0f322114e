// Asset capture, presentation takes and the recording window: limits, refusals, what is kept and
// what is deleted, with real working files in a private temporary folder.
#include <gtest/gtest.h>

#include "support/media_helpers.h"
#include "shell/media_permission.h"

namespace veska::testing {
namespace {

// Sends the recording commands by name through a test application and compares their answers,
// refusal texts and the files they leave on disk. Asset captures come from the editor window and
// takes from the recording window; both are begun, filled with Base64 chunks and then finished. A
// finished capture is encoded and read in slices, while a finished take is committed under an id
// that the editor window uses to read or discard it. Captures and takes sit behind separate locks,
// so the last state test can break one and still use the other.
constexpr const char* kRec = "orvane-recording";
// 256 × 1048576 bytes. The limit covers the sum of all streams of one capture or take, so the
// tests below subtract what the other streams already hold.
constexpr std::uint64_t k256MiB = 268435456;

// The marker ends up in the metadata id, which lets a test tell whose payload was kept when
// several are offered. The slides array has to be there, because opening the recording window
// refuses a project without one.
Json slides_payload(const std::string& marker = "deck") {
  return Json{{"project", {{"slides", Json::array()}, {"metadata", {{"id", marker}}}}},
              {"config", {{"camera", true}, {"microphone", false}}}};
}

// A stand-in encoder whose output is a copy of its first input.
fs::path copying_encoder(MediaTestApp& t) {
  // The loop remembers the previous argument, takes the first argument that follows -i as input,
  // and leaves the last argument of all in out. Called with "-i a -i b c" it copies a to c and
  // ignores b, so a test can predict the encoded bytes exactly.
  return write_script(t.bin / "copy",
                      "prev=; input=; for a; do if [ \"$prev\" = -i ] && [ -z \"$input\" ]; then "
                      "input=$a; fi; prev=$a; out=$a; done\ncat \"$input\" > \"$out\"");
}

TEST(RecordingCommands, KindsInTheTable) {
  auto table = commands::build_command_table();
  struct Entry {
    const char* name;
    commands::CommandKind kind;
  } entries[] = {
      {"open_preview", commands::CommandKind::Async},
      {"preview_payload", commands::CommandKind::Sync},
      {"control_preview", commands::CommandKind::Sync},
      {"export_slide_image", commands::CommandKind::Async},
      {"export_pdf_part", commands::CommandKind::Async},
      {"start_print", commands::CommandKind::Async},
      {"print_payload", commands::CommandKind::Sync},
      {"native_pdf_ready", commands::CommandKind::Sync},
      {"read_recording_take", commands::CommandKind::Async},
      {"encode_asset_capture", commands::CommandKind::Async},
      {"encode_recording_capture", commands::CommandKind::Async},
      {"open_recording", commands::CommandKind::Async},
      {"recording_payload", commands::CommandKind::Sync},
      {"begin_asset_capture", commands::CommandKind::Sync},
      {"begin_recording_take", commands::CommandKind::Sync},
      {"allow_recording_setup", commands::CommandKind::Sync},
      {"discard_asset_capture", commands::CommandKind::Sync},
      {"commit_recording_take", commands::CommandKind::Sync},
      {"append_recording_chunk", commands::CommandKind::Sync},
      {"discard_recording_take", commands::CommandKind::Sync},
      {"read_asset_capture_chunk", commands::CommandKind::Sync},
      {"append_asset_capture_chunk", commands::CommandKind::Sync},
      {"read_active_recording_chunk", commands::CommandKind::Sync},
      {"read_rich_clipboard", commands::CommandKind::Async},
  };
  // A renamed command fails the lookup and a changed kind fails the comparison, and the name is
  // printed in both cases to point at the row.
  for (const auto& e : entries) {
    const auto* found = table.find(e.name);
    // This has to be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(found, nullptr) << e.name;
    EXPECT_EQ(found->kind, e.kind) << e.name;
  }
}

// ---- asset capture ----

TEST(AssetCapture, AppendRefusalsWriteNothing) {
  // Each refusal is tried while an audio file of known content exists, so a refused chunk that
  // still wrote something would show in the file or in the file count.
  MediaTestApp t;
  // The track is a Json value rather than a string so that a row can pass a number. Success and
  // refusal both come back as text, which lets one comparison cover either outcome.
  auto append = [&t](Json track, std::string bytes, const std::string& window = "main") {
    return answer_text(
        t.call("append_asset_capture_chunk", {{"track", track}, {"bytes", bytes}}, window));
  };
  EXPECT_EQ(append("audio", "AAAA"), "No active asset capture.");
  EXPECT_TRUE(t.call("begin_asset_capture").ok);
  EXPECT_EQ(append("audio", b64("abc")), "true");
  // Read only after the first audio chunk, since beginning a capture creates no file yet. The path
  // is copied out so that the file can be measured later without holding the lock.
  const fs::path audio = (*t.recording->asset_capture.lock())->audio->path();

  // Each row spoils one thing and leaves the rest valid, so the expected text shows which check
  // answered. The long text has 12582913 characters, one more than the longest accepted chunk.
  struct Case {
    const char* name;
    Json track;
    std::string bytes;
    std::string window;
    std::string expected;
  } cases[] = {
      {"wrong window", "audio", "AAAA", "orvane-recording", "Wrong editor window."},
      {"chunk text too long", "audio", std::string(12582913, 'A'), "main",
       "Asset recording chunk is too large."},
      {"bad Base64", "audio", "AA=A", "main", core::base64_decode("AA=A").error()},
      {"track letter case", "Audio", "AAAA", "main", "Unknown asset recording track."},
      {"track name", "screen", "AAAA", "main", "Unknown asset recording track."},
      {"track not text", 1, "AAAA", "main", ""},  // argument error, below
  };
  for (const auto& c : cases) {
    std::string got = append(c.track, c.bytes, c.window);
    // An empty expectation marks the row whose track is a number. That fails while the arguments
    // are parsed, so only the part of the message naming the argument is compared.
    if (c.expected.empty()) {
      EXPECT_NE(got.find("invalid args `track`"), std::string::npos) << got;
    } else {
      EXPECT_EQ(got, c.expected) << c.name;
    }
  }
  // Still the three bytes from the accepted chunk, and still one file: no refused row created a
  // second track.
  EXPECT_EQ(read_file(audio), "abc");
  EXPECT_EQ(t.working_files().size(), 1u);

  // A chunk text of exactly 12582912 characters is taken.
  EXPECT_EQ(append("video", std::string(12582912, 'A')), "true");
  // Four Base64 characters carry three bytes, so 12582912 characters decode to 12582912 / 4 × 3 =
  // 9437184 bytes.
  EXPECT_EQ(fs::file_size((*t.recording->asset_capture.lock())->video->path()), 9437184u);

  // Both tracks together may reach 256 MiB exactly, not one byte more; the total is tested
  // before the track name.
  fs::resize_file(audio, k256MiB - 9437184 - 3);
  // Audio now holds 258998269 bytes and video 9437184, together 268435453. These three bytes bring
  // the sum to exactly 268435456, so the next single byte must be refused on either track.
  EXPECT_EQ(append("video", b64("xyz")), "true");
  EXPECT_EQ(append("Audio", b64("x")), "The asset recording exceeds 256 MB.");
  EXPECT_EQ(append("audio", b64("x")), "The asset recording exceeds 256 MB.");
  EXPECT_EQ(fs::file_size(audio), k256MiB - 9437184 - 3);
}

// Only a video track is sent, so the copying encoder returns those very bytes and each slice can
// be compared with the source string.
TEST(AssetCapture, ReadSlicesOfTheEncodedClip) {
  MediaTestApp t;
  t.recording->encoder_program = copying_encoder(t);
  // Longer than the 262144 bytes that one read returns at most, so that the cap becomes visible in
  // the cases below.
  std::string clip(300000, '\0');
  // Multiplying by 7 alone would repeat every 256 bytes; adding i / 251 shifts the pattern along
  // the clip, so a slice from a wrong offset is unlikely to match.
  for (std::size_t i = 0; i < clip.size(); ++i) clip[i] = static_cast<char>(i * 7 + i / 251);
  t.call("begin_asset_capture");
  t.call("append_asset_capture_chunk", {{"track", "video"}, {"bytes", b64(clip)}});
  // Chunks alone are not readable: the clip exists only once encoding has succeeded.
  EXPECT_EQ(t.call("read_asset_capture_chunk", {{"offset", 0}, {"length", 1}}).error,
            "The encoded asset is unavailable.");
  auto encoded =
      t.call("encode_asset_capture",
             {{"sampleRate", 0}, {"frameRate", 10}, {"durationMs", 1}, {"camera", true}});
  ASSERT_TRUE(encoded.ok) << encoded.error;
  EXPECT_EQ(encoded.value, (Json{{"mimeType", "video/webm"}, {"size", 300000}}));

  // Reads are clipped at the end of the clip: offset 299990 with length 100 yields the last 10
  // bytes. An offset equal to the size gives an empty answer, and one byte further is an error. A
  // length of 1000000 is cut to 262144 instead of being refused.
  struct Case {
    std::uint64_t offset, length;
    std::string expected;  // Base64 of the expected bytes, or the refusal
  } cases[] = {
      {0, 0, ""},
      {300000, 10, ""},
      {299990, 100, b64(clip.substr(299990))},
      {0, 1000000, b64(clip.substr(0, 262144))},
      {1000, 5, b64(clip.substr(1000, 5))},
      {300001, 1, "Asset read is outside the recording."},
  };
  for (const auto& c : cases) {
    auto got = t.call("read_asset_capture_chunk", {{"offset", c.offset}, {"length", c.length}});
    EXPECT_EQ(got.ok ? got.value.get<std::string>() : got.error, c.expected) << c.offset;
  }
  // Encoding used up the capture, so more chunks need a new begin.
  EXPECT_EQ(t.call("append_asset_capture_chunk", {{"track", "video"}, {"bytes", "AAAA"}}).error,
            "No active asset capture.");
  // A new capture, or a discard, drops the clip.
  EXPECT_TRUE(t.call("begin_asset_capture").ok);
  EXPECT_EQ(t.call("read_asset_capture_chunk", {{"offset", 0}, {"length", 1}}).error,
            "The encoded asset is unavailable.");
  EXPECT_TRUE(t.working_files().empty());
}

// Counts the working files after each step, since a replaced or discarded capture must not leave
// its tracks behind.
TEST(AssetCapture, BeginAndDiscardReleaseFilesAndOnlyTheEditorMayCall) {
  MediaTestApp t;
  EXPECT_EQ(t.call("discard_asset_capture").value, Json(nullptr));  // nothing begun
  t.call("begin_asset_capture");
  t.call("append_asset_capture_chunk", {{"track", "audio"}, {"bytes", "AAAA"}});
  t.call("append_asset_capture_chunk", {{"track", "video"}, {"bytes", "AAAA"}});
  // One file per track, each made by the first chunk for that track.
  EXPECT_EQ(t.working_files().size(), 2u);

  // The recording window is among the refused callers: asset captures belong to the editor window
  // alone.
  for (const char* window : {kRec, "orvane-preview", "print-x"}) {
    EXPECT_EQ(t.call("begin_asset_capture", {}, window).error, "Wrong editor window.");
    EXPECT_EQ(t.call("discard_asset_capture", {}, window).error, "Wrong editor window.");
    EXPECT_EQ(t.call("read_asset_capture_chunk", {{"offset", 0}, {"length", 1}}, window).error,
              "Wrong editor window.");
  }
  // The refused begin and discard calls must not have touched the editor's running capture.
  EXPECT_EQ(t.working_files().size(), 2u);
  EXPECT_TRUE(t.call("begin_asset_capture").ok);
  // Beginning again deletes the old tracks at once, and the new ones appear only with their first
  // chunks.
  EXPECT_TRUE(t.working_files().empty());
  t.call("append_asset_capture_chunk", {{"track", "audio"}, {"bytes", "AAAA"}});
  EXPECT_TRUE(t.call("discard_asset_capture").ok);
  EXPECT_TRUE(t.working_files().empty());
  EXPECT_EQ(t.call("append_asset_capture_chunk", {{"track", "audio"}, {"bytes", "AAAA"}}).error,
            "No active asset capture.");
}

// ---- takes ----

struct TakeTest : ::testing::Test {
  // GoogleTest builds a new fixture for every test, so no take, window or event carries over from
  // one to the next.
  MediaTestApp t;
  void SetUp() override { t.open_window(kRec); }
  // Sends a command from the recording window; calls that belong to the editor use t.call
  // directly.
  commands::Answer rec(const std::string& name, Json args = Json::object()) {
    return t.call(name, std::move(args), kRec);
  }
  // A null track leaves the argument out altogether, which addresses the take itself; "audio" and
  // "video" go to separate files beside it.
  std::string append(std::string bytes, Json track = nullptr) {
    Json args{{"bytes", std::move(bytes)}};
    if (!track.is_null()) args["track"] = track;
    return answer_text(rec("append_recording_chunk", args));
  }
  // Valid only while a take is active, because active_take is dereferenced without a check.
  fs::path active_path() { return (*t.recording->takes.lock())->active_take->path(); }
};

// The take, its audio and its video share one limit, so the test fills all three before it
// approaches the boundary.
TEST_F(TakeTest, AppendRefusalsAndTheSizeLimit) {
  // The missing take is reported before the track name is looked at, hence the nonsense name.
  EXPECT_EQ(append("AAAA", "nonsense"), "No active recording.");
  EXPECT_TRUE(rec("begin_recording_take").ok);
  EXPECT_EQ(append(b64("take")), "true");
  EXPECT_EQ(append(b64("aud"), "audio"), "true");
  const fs::path take = active_path();

  // In "AB==" the B stands for the bits 000001, of which one byte needs only the first two. The
  // remaining 0001 is not zero, so the text is refused although its length and padding are right.
  struct Case {
    const char* name;
    std::string bytes;
    Json track;
    std::string window;
    std::string expected;
  } cases[] = {
      {"wrong window", "AAAA", nullptr, "main", "Wrong recording window."},
      {"too long", std::string(12582913, 'A'), nullptr, kRec, "Recording chunk is too large."},
      {"bad Base64", "AAA", nullptr, kRec, core::base64_decode("AAA").error()},
      {"stray bits", "AB==", nullptr, kRec, core::base64_decode("AB==").error()},
      {"track letter case", "AAAA", "Audio", kRec, "Unknown recording stream."},
  };
  for (const auto& c : cases) {
    Json args{{"bytes", c.bytes}};
    if (!c.track.is_null()) args["track"] = c.track;
    EXPECT_EQ(answer_text(t.call("append_recording_chunk", args, c.window)), c.expected) << c.name;
  }
  // The longest accepted chunk adds 9437184 bytes of video to the 3 bytes of audio already stored.
  EXPECT_EQ(append(std::string(12582912, 'A'), "video"), "true");

  // Take, audio and video together: exactly 256 MiB is taken, one byte more is refused.
  fs::resize_file(take, k256MiB - 9437184 - 3 - 1);
  // The resized take leaves the three files at 268435455 bytes together, so this byte fills the
  // limit exactly.
  EXPECT_EQ(append(b64("z")), "true");
  EXPECT_EQ(append(b64("z")), "The recording exceeds 256 MB.");
  EXPECT_EQ(append(b64("z"), "video"), "The recording exceeds 256 MB.");
  EXPECT_EQ(fs::file_size(take), k256MiB - 9437184 - 3);
  // The take, the audio and the video; the refused chunks added no file.
  EXPECT_EQ(t.working_files().size(), 3u);

  // A new take drops the old one and its tracks.
  EXPECT_TRUE(rec("begin_recording_take").ok);
  // Unlike an asset capture, a take has its file as soon as it is begun, so one file remains here
  // rather than none.
  EXPECT_EQ(t.working_files().size(), 1u);
}

TEST_F(TakeTest, ReadActiveRanges) {
  EXPECT_EQ(rec("read_active_recording_chunk", {{"offset", 0}, {"length", 1}}).error,
            "No active recording.");
  rec("begin_recording_take");
  append(b64("0123456789"));
  // Reading at or past the end gives an empty answer, unlike the asset capture, which refuses an
  // offset beyond its clip. Refusal here depends on fixed bounds: a length above 2097152 or an
  // offset above 268435456, whatever the take holds.
  struct Case {
    std::uint64_t offset, length;
    std::string expected;
  } cases[] = {
      {0, 10, b64("0123456789")},
      {4, 3, b64("456")},
      {8, 100, b64("89")},
      {10, 5, ""},
      {200, 5, ""},
      {0, 2097153, "Invalid recording byte range."},
      {268435457, 1, "Invalid recording byte range."},
  };
  for (const auto& c : cases) {
    auto got = rec("read_active_recording_chunk", {{"offset", c.offset}, {"length", c.length}});
    EXPECT_EQ(got.ok ? got.value.get<std::string>() : got.error, c.expected) << c.offset;
  }
  // Reading does not move the write position: the next chunk still lands at the end.
  append(b64("AB"));
  EXPECT_EQ(rec("read_active_recording_chunk", {{"offset", 0}, {"length", 20}}).value,
            b64("0123456789AB"));
}

// Follows takes through their whole life: a refused commit, an accepted one, reading from the
// editor, replacement by a later take and the final discard.
TEST_F(TakeTest, CommitReadDiscardAndReplace) {
  rec("begin_recording_take");
  append(b64("short take!"));  // 11 bytes
  EXPECT_EQ(rec("commit_recording_take", {{"details", Json::object()}}).error,
            "Recording is empty or incomplete.");
  // A take that is too short is dropped by the refused commit itself, which is why the second
  // attempt finds nothing active.
  EXPECT_TRUE(t.working_files().empty());
  EXPECT_EQ(rec("commit_recording_take", {{"details", Json::object()}}).error,
            "No active recording.");

  rec("begin_recording_take");
  append(b64("first take bytes"));
  // Details that are no object are refused and the take stays to be committed.
  EXPECT_EQ(rec("commit_recording_take", {{"details", "text"}}).error,
            "The recording details must be an object.");
  // Null details count as none given, so the answer holds just the id and the size.
  auto first = rec("commit_recording_take", {{"details", nullptr}});
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_EQ(first.value.size(), 2u);
  EXPECT_EQ(first.value["size"], 16);
  const std::string first_id = first.value["id"];
  EXPECT_EQ(first_id.size(), 36u);
  // The two refused commits on short or missing takes and the one with bad details sent no event,
  // so this is the first.
  ASSERT_EQ(t.app.events.size(), 1u);
  EXPECT_EQ(t.app.events[0].target, "main");
  EXPECT_EQ(t.app.events[0].event, "veska-recording-committed");
  // The event carries the same value as the answer, which gives the editor the id it needs to read
  // the take.
  EXPECT_EQ(t.app.events[0].payload, first.value);

  // Ownership changes with the commit: the recording window wrote the take but may neither read
  // nor discard it afterwards.
  EXPECT_EQ(t.call("read_recording_take", {{"id", first_id}}, kRec).error, "Wrong editor window.");
  EXPECT_EQ(t.call("discard_recording_take", {{"id", first_id}}, kRec).error,
            "Wrong editor window.");
  EXPECT_EQ(t.call("read_recording_take", {{"id", first_id}}).value, b64("first take bytes"));
  // A second read gives the same bytes, so reading does not use the take up.
  EXPECT_EQ(t.call("read_recording_take", {{"id", first_id}}).value, b64("first take bytes"));
  EXPECT_EQ(t.call("read_recording_take", {{"id", "other"}}).error,
            "The recording is unavailable.");
  // Discarding an unknown id answers false instead of an error, and the committed take stays.
  EXPECT_EQ(t.call("discard_recording_take", {{"id", "other"}}).value, false);

  // Beginning a take keeps the committed one; the next commit replaces (and deletes) it.
  rec("begin_recording_take");
  append(b64("second take bytes"));
  EXPECT_EQ(t.call("read_recording_take", {{"id", first_id}}).value, b64("first take bytes"));
  // Extra details are passed through to the answer, but the given size of 0 is replaced by the
  // real 17 bytes.
  auto second = rec("commit_recording_take",
                    {{"details", {{"durationMs", 1200}, {"size", 0}, {"mimeType", "video/webm"}}}});
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.value["size"], 17);
  EXPECT_EQ(second.value["durationMs"], 1200);
  EXPECT_EQ(t.call("read_recording_take", {{"id", first_id}}).error,
            "The recording is unavailable.");
  EXPECT_EQ(t.working_files().size(), 1u);

  const std::string second_id = second.value["id"];
  EXPECT_EQ(t.call("discard_recording_take", {{"id", second_id}}).value, true);
  EXPECT_EQ(t.call("read_recording_take", {{"id", second_id}}).error,
            "The recording is unavailable.");
  EXPECT_TRUE(t.working_files().empty());
}

TEST_F(TakeTest, WholeTakeReadBackIsExact) {
  // Larger than one read block and not a multiple of three.
  std::string bytes(7 * 1048576 + 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 3);
  rec("begin_recording_take");
  // Three chunks of 2097152 bytes and a last one of 1048578. Each is encoded on its own, so the
  // commands must join decoded bytes, not Base64 texts.
  for (std::size_t at = 0; at < bytes.size(); at += 2097152) append(b64(bytes.substr(at, 2097152)));
  auto committed = rec("commit_recording_take", {{"details", Json::object()}});
  ASSERT_TRUE(committed.ok);
  auto read = t.call("read_recording_take", {{"id", committed.value["id"]}});
  ASSERT_TRUE(read.ok) << read.error;
  // Compared inside EXPECT_TRUE so that a failure does not print two texts of almost ten million
  // characters.
  EXPECT_TRUE(read.value.get<std::string>() == b64(bytes));
}

// ---- the recording window ----

TEST(RecordingWindow, PermissionOpensOneWindow) {
  // Opening needs a permission given beforehand, and each permission serves one open.
  MediaTestApp t;
  // Without permission the answer is a plain false, not an error.
  EXPECT_EQ(t.call("open_recording", {{"payload", slides_payload()}}).value, false);
  EXPECT_EQ(t.call("allow_recording_setup", {{"open", true}}, kRec).error, "Wrong editor window.");
  // Calling from the recording label created that window, and while it exists no further one would
  // be opened.
  t.app.remove_window(kRec);
  EXPECT_EQ(t.call("allow_recording_setup", {{"open", true}}).value, Json(nullptr));

  // Refused before the permission is touched.
  for (const Json& payload : {Json(nullptr), Json{{"project", {{"slides", "none"}}}},
                              Json{{"project", Json::array()}}, Json{{"config", Json::object()}}})
    EXPECT_EQ(t.call("open_recording", {{"payload", payload}}).error,
              "The recording has no presentation.");
  // A valid payload from another window gets the same refusal text. The permission survives this
  // too, as one of the two opens below still succeeds.
  EXPECT_EQ(t.call("open_recording", {{"payload", slides_payload()}}, "orvane-preview").error,
            "The recording has no presentation.");

  t.app.threaded_tasks = true;  // two opens at once: one permission, one window
  auto a = t.start("open_recording", {{"payload", slides_payload("a")}}, "main");
  auto b = t.start("open_recording", {{"payload", slides_payload("b")}}, "main");
  // Either call may win, so both results are kept and the later checks follow the winner.
  const bool opened_a = a.get().value == true, opened_b = b.get().value == true;
  // The tasks must have ended before the list of created windows is read.
  t.app.join_tasks();
  t.app.threaded_tasks = false;
  EXPECT_NE(opened_a, opened_b);
  ASSERT_EQ(t.app.created.size(), 4u);  // main, preview, recording (called from) and the new one
  const auto& config = t.app.created.back();
  EXPECT_EQ(config.label, kRec);
  EXPECT_EQ(config.url, "viewer/index.html?record=1");
  EXPECT_EQ(config.title, "Veska Orvane");
  EXPECT_EQ(config.width, 1152);
  EXPECT_EQ(config.height, 720);
  EXPECT_FALSE(config.fullscreen);
  EXPECT_TRUE(config.allow_media_capture);

  // While it is open, a new permission is consumed without a second window.
  t.call("allow_recording_setup", {{"open", true}});
  // The payload "c" must not replace the one in use, which the payload check below confirms.
  EXPECT_EQ(t.call("open_recording", {{"payload", slides_payload("c")}}).value, false);
  EXPECT_EQ(t.recording->setup_allowed.load(), false);
  auto payload = t.call("recording_payload", {}, kRec);
  EXPECT_EQ(payload.value, slides_payload(opened_a ? "a" : "b"));
  EXPECT_EQ(t.call("recording_payload", {}, kRec).value, payload.value);
  // Position 1 is directly after the opening brace, so "config" precedes "project" although
  // slides_payload names the project first.
  EXPECT_EQ(payload.value.dump().find("\"config\""), 1u);  // keys in sorted order
  EXPECT_EQ(t.call("recording_payload").error, "Wrong recording window.");
}

TEST(RecordingWindow, DestroyDropsTheUnfinishedTakeAndKeepsTheCommittedOne) {
  MediaTestApp t;
  t.call("allow_recording_setup", {{"open", true}});
  ASSERT_EQ(t.call("open_recording", {{"payload", slides_payload()}}).value, true);
  t.call("begin_recording_take", {}, kRec);
  t.call("append_recording_chunk", {{"bytes", b64("committed take")}}, kRec);
  auto committed = t.call("commit_recording_take", {{"details", Json::object()}}, kRec);
  t.call("begin_recording_take", {}, kRec);
  t.call("append_recording_chunk", {{"bytes", b64("unfinished")}}, kRec);
  t.call("append_recording_chunk", {{"bytes", "AAAA"}, {"track", "audio"}}, kRec);
  t.call("append_recording_chunk", {{"bytes", "AAAA"}, {"track", "video"}}, kRec);
  // One committed take, plus the unfinished take with its audio and video tracks.
  EXPECT_EQ(t.working_files().size(), 4u);

  t.app.remove_window(kRec);
  EXPECT_EQ(t.working_files().size(), 1u);
  EXPECT_EQ(t.call("read_recording_take", {{"id", committed.value["id"]}}).value,
            b64("committed take"));
  // The project goes away with the window, so a new window under the same label cannot pick up the
  // old one.
  EXPECT_EQ(t.call("recording_payload", {}, kRec).error, "The recording project is unavailable.");
  // The call above brought the label back, and an existing window would make the next open answer
  // false.
  t.app.remove_window(kRec);

  // Opening the next recording window keeps the committed take too.
  t.call("allow_recording_setup", {{"open", true}});
  ASSERT_EQ(t.call("open_recording", {{"payload", slides_payload("next")}}).value, true);
  EXPECT_EQ(t.call("read_recording_take", {{"id", committed.value["id"]}}).value,
            b64("committed take"));
}

// A poisoned lock must turn into an error answer from every command listed here, without spreading
// to the asset capture.
TEST(RecordingState, PoisonedTakesLeaveTheAssetCaptureWorking) {
  MediaTestApp t;
  t.call("allow_recording_setup", {{"open", true}});
  ASSERT_EQ(t.call("open_recording", {{"payload", slides_payload()}}).value, true);
  t.call("begin_recording_take", {}, kRec);
  t.call("append_recording_chunk", {{"bytes", b64("take")}}, kRec);
  (*t.recording->takes.lock()).poison();

  // The arguments are placeholders where the lock fails first: "x" is no real id, yet the answer
  // is the lock error and not an unavailable recording.
  struct Case {
    const char* command;
    Json args;
    const char* window;
  } cases[] = {
      {"begin_recording_take", Json::object(), kRec},
      {"append_recording_chunk", {{"bytes", "AAAA"}}, kRec},
      {"read_active_recording_chunk", {{"offset", 0}, {"length", 1}}, kRec},
      {"commit_recording_take", {{"details", nullptr}}, kRec},
      {"encode_recording_capture",
       {{"sampleRate", 0}, {"frameRate", 10}, {"durationMs", 1}, {"camera", false}},
       kRec},
      {"recording_payload", Json::object(), kRec},
      {"read_recording_take", {{"id", "x"}}, "main"},
      {"discard_recording_take", {{"id", "x"}}, "main"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(t.call(c.command, c.args, c.window).error, core::kPoisonedLock) << c.command;
  t.app.remove_window(kRec);  // the listener skips its clean-up
  // The take's file stays because the state that owns it can no longer be reached.
  EXPECT_EQ(t.working_files().size(), 1u);
  t.call("allow_recording_setup", {{"open", true}});
  // Even with a permission granted, opening needs the takes lock and reports its failure.
  EXPECT_EQ(t.call("open_recording", {{"payload", slides_payload()}}).error, core::kPoisonedLock);

  // The asset capture has its own lock, so a full begin, append and discard still works.
  EXPECT_TRUE(t.call("begin_asset_capture").ok);
  EXPECT_TRUE(t.call("append_asset_capture_chunk", {{"track", "audio"}, {"bytes", "AAAA"}}).ok);
  EXPECT_TRUE(t.call("discard_asset_capture").ok);
}

}  // namespace
}  // namespace veska::testing

TEST(RecordingWindow, MediaRequestsGrantCameraAndMicrophoneOnly) {
  using veska::shell::MediaAnswer;
  using veska::shell::MediaRequest;
  // The request says what the page asks for; captures and own_page describe the window and the
  // page asking.
  struct Case {
    const char* what;
    MediaRequest request;
    bool captures, own_page;
    MediaAnswer answer;
  };
  // A request for the display, or for nothing at all, is left to the web view before the window is
  // considered: the last row has no capture right and still is not denied. Otherwise both captures
  // and own_page must be true, and one false value denies the request. Flags that a row omits stay
  // unset.
  const Case cases[] = {
      {"microphone", {.audio = true}, true, true, MediaAnswer::Grant},
      {"camera", {.video = true}, true, true, MediaAnswer::Grant},
      {"camera and microphone", {.audio = true, .video = true}, true, true, MediaAnswer::Grant},
      {"device list", {.device_list = true}, true, true, MediaAnswer::Grant},
      {"screen", {.video = true, .display = true}, true, true, MediaAnswer::LeaveToWebView},
      {"screen with sound", {.audio = true, .video = true, .display = true}, true, true,
       MediaAnswer::LeaveToWebView},
      {"nothing named", {}, true, true, MediaAnswer::LeaveToWebView},
      {"microphone, window without capture", {.audio = true}, false, true, MediaAnswer::Deny},
      {"camera, page not ours", {.video = true}, true, false, MediaAnswer::Deny},
      {"screen, window without capture", {.display = true}, false, true,
       MediaAnswer::LeaveToWebView},
  };
  for (const auto& c : cases)
    EXPECT_EQ(veska::shell::answer_media_request(c.request, c.captures, c.own_page), c.answer) << c.what;
}

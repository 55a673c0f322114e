// Which media requests a window's page may be granted. Toolkit-free, so that the rule is tested
// without a display; `gtk_window.cpp` reads the request's kind from WebKit.
#pragma once

namespace veska::shell {

struct MediaRequest {
  bool audio = false;        // a microphone
  bool video = false;        // a camera
  bool display = false;      // the screen or a window (screen capture)
  bool device_list = false;  // the list of cameras and microphones
};

enum class MediaAnswer {
  Grant,
  Deny,
  LeaveToWebView,  // not ours to answer: the web view's own policy (it refuses) decides
};

// Camera and microphone (and their list) only, and only for a window that asked for media capture
// and shows one of our pages. Screen capture and every other kind are left to the web view.
inline MediaAnswer answer_media_request(const MediaRequest& request, bool window_captures_media,
                                        bool shows_own_page) {
  const bool camera_or_microphone =
      request.device_list || (!request.display && (request.audio || request.video));
  if (!camera_or_microphone) return MediaAnswer::LeaveToWebView;
  return window_captures_media && shows_own_page ? MediaAnswer::Grant : MediaAnswer::Deny;
}

}  // namespace veska::shell

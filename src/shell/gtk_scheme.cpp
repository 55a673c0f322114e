// The app:// scheme: page assets served from the embedded table, decompressed in process, with the
// security policy as a response header.
#include <libsoup/soup.h>

#include "core/timing.h"
#include "manifest/assets.h"
#include "manifest/manifest.h"
#include "shell/gtk_internal.h"

namespace veska::shell {

namespace {

// Answers page requests for the scheme from the embedded asset table. Once registered on a web
// context, the request handler checks the method, looks the address up, decompresses the asset and
// passes the result to one response builder, which error replies use too. Error replies carry the
// general security policy, while a found asset gets the policy computed for its own path. The body
// stays on the heap until WebKit has finished reading it.
void delete_string(gpointer data) {
  delete static_cast<std::string*>(data);
}

void respond(WebKitURISchemeRequest* request, guint status, const std::string& mime,
             const std::string& content_type, std::string body, const std::string& policy) {
  // The bytes object points into this string's buffer without copying, so the string must outlive
  // the call; delete_string frees it when the last reference to the bytes goes.
  auto* owned = new std::string(std::move(body));
  const gsize size = owned->size();
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), size, delete_string, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  // The bare type here; with anything after it WebKit refuses scripts and style sheets.
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  // These drop only the references made here: the request holds the response, which holds the
  // stream, which holds the bytes, so the body survives this function.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void on_app_request(WebKitURISchemeRequest* request, gpointer) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  const std::string text_type = "text/plain";
  const std::string text_content_type = "text/plain; charset=utf-8";
  const std::string base_policy(manifest::security_policy());
  // A null method passes this test and is handled like GET.
  if (method && !g_str_equal(method, "GET") && !g_str_equal(method, "HEAD")) {
    respond(request, 405, text_type, text_content_type, "Method not allowed", base_policy);
    return;
  }
  // A null address gives no path and so no asset, ending in the same 404 as an unknown one.
  auto path = uri ? manifest::asset_path_of(uri) : std::nullopt;
  const manifest::EmbeddedAsset* asset = path ? manifest::find_asset(*path) : nullptr;
  if (asset == nullptr) {
    respond(request, 404, text_type, text_content_type, "Not found", base_policy);
    return;
  }
  auto bytes = manifest::decompress_asset(*asset);
  // Checked first so that the label string is built only when debug messages are shown; a failed
  // decompression is timed too.
  if (!g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, G_LOG_DOMAIN))
    core::log_timing(("asset " + std::string(asset->path)).c_str());
  if (!bytes) {
    g_warning("embedded asset %s is corrupt", std::string(asset->path).c_str());
    respond(request, 500, text_type, text_content_type, "Corrupt asset", base_policy);
    return;
  }
  respond(request, 200, std::string(asset->mime), std::string(asset->content_type),
          std::move(*bytes), manifest::page_security_policy(asset->path));
}

}  // namespace

void register_app_scheme(ShellCore&, WebKitWebContext* context) {
  const std::string scheme(manifest::kScheme);
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_app_request, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Without this, WebKit would not treat the pages as a secure origin, which features such as
  // media capture require.
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace veska::shell

/*
 * Turns the JSON text of the services file into a ServicesConfig and keeps the result for later
 * calls. Get compares the current content path with the one remembered in the shared state and
 * reads again only when they differ. Parse checks the text from the outside in and stops at the
 * first problem, which it describes in its error text.
 */
#include "services/services_config.h"

#include "platform/core/app.h"
#include "platform/core/field_codec.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/core/outside_file.h"
#include "services/services_state.h"

namespace bw {

namespace {
// An absent key counts as success and leaves `out` as it was. A value of another type fails:
// "rateUs": 5 gives "rateUs: expected a string".
bool ReadString(const Json& parent, const char* key, std::string& out, std::string& error) {
  if (!parent.contains(key)) return true;
  if (!parent[key].is_string()) {
    error = std::string(key) + ": expected a string";
    return false;
  }
  out = parent[key].get<std::string>();
  return true;
}
}  // namespace

bool ServicesConfig::Parse(const std::string& text, ServicesConfig& out, std::string& error) {
  Json doc;
  if (!ParseJson(text, "", doc, error)) return false;  // the caller names the file
  if (!doc.is_object()) {
    error = "not a JSON object";
    return false;
  }
  // Cleared only once the text is known to be an object. Earlier failures leave the caller's value
  // alone; later ones can leave it partly filled.
  out = ServicesConfig{};
  if (doc.contains("links")) {
    const Json& links = doc["links"];
    if (!links.is_object()) {
      error = "links: expected an object";
      return false;
    }
    if (!ReadString(links, "privacyPolicy", out.privacyPolicyLink, error) ||
        !ReadString(links, "moreApps", out.moreAppsLink, error) ||
        !ReadString(links, "rateUs", out.rateUsLink, error))
      return false;
  }
  if (doc.contains("ads")) {
    const Json& ads = doc["ads"];
    if (!ads.is_object()) {
      error = "ads: expected an object";
      return false;
    }
    LiveLoadContext ctx;
    // The codecs report a bad value by throwing, which becomes the false result here.
    try {
      if (ads.contains("testDeviceIds"))
        FieldCodec<std::vector<std::string>>::Read(ads["testDeviceIds"], out.testDeviceIds, ctx);
      if (ads.contains("units")) FieldCodec<AdsUnitModel>::Read(ads["units"], out.units, ctx);
    } catch (const FieldError& e) {
      error = "ads: " + e.reason;
      return false;
    }
  }
  return true;
}

const ServicesConfig& ServicesConfig::Get() {
  ServicesState& state = TheServicesState();
  ServicesConfig& config = state.config;
  const std::string file = App::ContentPath("config/services.json");
  if (state.configLoaded && state.configFrom == file) return config;
  // Marked before the read, so a failure is remembered as well and reported once per path, not at
  // every call.
  state.configLoaded = true;
  state.configFrom = file;
  config = ServicesConfig{};
  std::string text, error;
  if (!ReadOutsideFile(file, FileKind::content, text, error)) {
    Log::Error(error + "; links and ad units are empty");
  } else if (!Parse(text, config, error)) {
    App::RefuseContent(file + ": " + error);
    // Links may already be filled when the ads part fails, so everything is dropped.
    config = ServicesConfig{};
  }
  return config;
}

}  // namespace bw

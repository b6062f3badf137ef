// Any bytes as a stored-settings file; what parses writes out and reads back
// the same, and what is salvaged from damaged bytes does too.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/core/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, bw::PrefsStore::Value, std::less<>> values;
  std::string error;
  if (!bw::PrefsStore::Parse(text, values, error)) values = bw::PrefsStore::Salvage(text);
  bw::PrefsStore store;
  for (const auto& [key, value] : values) store.Set(key, value);
  std::map<std::string, bw::PrefsStore::Value, std::less<>> back;
  if (!bw::PrefsStore::Parse(store.Serialize(), back, error) || back != values) __builtin_trap();
  return 0;
}

/*
 * Parses JSON text through a handler that sits between nlohmann's tokenizer and its document
 * builder. Each event first updates a stack of open containers and then goes on to the builder, so
 * a refusal can say where it happened. Text from a file is first fetched by ReadOutsideFile under
 * the limit for its kind; any failure leaves the document null. A separate check judges, by its
 * text alone, whether a relative reference stays inside the content folder.
 */
#include "platform/core/json_file.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>


namespace bw {
namespace {

using Json = nlohmann::json;
using DomParser = nlohmann::detail::json_sax_dom_parser<Json>;

// Builds the document as nlohmann's own parser does, keeping track of where
// it is so a refusal can name the field.
class CheckedSax {
 public:
  explicit CheckedSax(Json& doc) : dom_(doc, false) {}

  bool null() { return Value() && dom_.null(); }
  bool boolean(bool v) { return Value() && dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return Value() && dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const Json::string_t& s) { return Value() && dom_.number_float(v, s); }
  bool string(Json::string_t& v) { return Value() && dom_.string(v); }
  bool binary(Json::binary_t& v) { return Value() && dom_.binary(v); }
  bool start_object(std::size_t n) { return Open(false) && dom_.start_object(n); }
  bool key(Json::string_t& k) {
    // The key stays in the frame until the next one replaces it, so it names the field for as long
    // as its value is being read.
    frames_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() {
    frames_.pop_back();
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Open(true) && dom_.start_array(n); }
  bool end_array() {
    frames_.pop_back();
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
    // 406 is nlohmann's id for a number too large for a double, which is well formed and so gets
    // its own message.
    if (ex.id == 406) {
      error_ = Where(true) + "number out of range (" + token + ")";
    } else {
      std::string at = Where(true);
      // Drops the closing ": " of the path, so "a.b[2]: " becomes " (in a.b[2])".
      if (at.size() > 2) at = " (in " + at.substr(0, at.size() - 2) + ")";
      error_ = "not valid JSON at byte " + std::to_string(position) + at;
    }
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  struct Frame {
    bool array = false;
    size_t count = 0;  // elements begun so far (arrays)
    std::string key;   // the key being read (objects)
  };

  bool Value() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
    return true;
  }
  bool Open(bool array) {
    // Checked before the push: 64 containers may be open at once, and the 65th is refused.
    if (static_cast<int>(frames_.size()) >= kMaxJsonDepth) {
      error_ = Where(true) + "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
      return false;
    }
    // Counted before the push, so the new container is an element of the array around it, not of
    // itself.
    Value();
    frames_.push_back({array, 0, {}});
    return true;
  }
  // "a.b[2]: " for the value being read; `pending` when its array element
  // has not been counted yet.
  std::string Where(bool pending) const {
    std::string path;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      if (f.array) {
        const bool last = i + 1 == frames_.size();
        // A pending element is not counted yet, so the count is its index; an outer array has
        // already counted the element being read. With three elements begun, that is [3] and [2].
        const size_t index = last && pending ? f.count : (f.count == 0 ? 0 : f.count - 1);
        path += "[" + std::to_string(index) + "]";
      } else if (!f.key.empty()) {
        path += (path.empty() ? "" : ".") + f.key;
      }
    }
    return path.empty() ? std::string() : path + ": ";
  }

  DomParser dom_;
  std::vector<Frame> frames_;
  std::string error_;
};

}  // namespace

bool ParseJson(std::string_view text, const std::string& label, Json& doc, std::string& error) {
  doc = Json();
  const std::string prefix = label.empty() ? std::string() : label + ": ";
  CheckedSax sax(doc);
  bool ok = false;
  try {
    ok = Json::sax_parse(text.begin(), text.end(), &sax);
  } catch (const Json::exception& e) {
    error = prefix + "not valid JSON (" + e.what() + ")";
    doc = Json();
    return false;
  }
  if (!ok) {
    error = prefix + (sax.error().empty() ? "not valid JSON" : sax.error());
    doc = Json();
    return false;
  }
  return true;
}

bool ReadJsonFile(const std::string& path, Json& doc, std::string& error, FileKind kind) {
  std::string text;
  if (!ReadOutsideFile(path, kind, text, error)) {
    doc = Json();
    return false;
  }
  return ParseJson(text, path, doc, error);
}

}  // namespace bw

namespace bw {

bool StaysInContent(std::string_view relative) {
  if (relative.empty()) return true;
  if (relative[0] == '/' || relative[0] == '\\' || relative.find('\\') != std::string_view::npos) return false;
  if (relative.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (start <= relative.size()) {
    // At the last step find gives npos, which min turns into the length. For "a/b" the steps are
    // "a" and "b", then start is 4 and the loop ends. Whole steps are compared, so "..a" passes.
    const size_t end = std::min(relative.find('/', start), relative.size());
    if (relative.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace bw

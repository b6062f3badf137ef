#pragma once
// The one way data files are parsed. Numbers beyond double range and
// nesting deeper than kMaxJsonDepth are refused while parsing (so no reader
// recurses without bound), with one error line naming the file and where in
// it: "FILE: objects[0].position[0]: number out of range (1e999)".
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/outside_file.h"

namespace bw {

// Deeper than any of our files (they stay below 20) and shallow enough for
// every recursive reader and for the sanitizers' stack.
constexpr int kMaxJsonDepth = 64;

// Parses `text`; false with `error` ("LABEL: ...", or without the label when
// it is empty and the caller names the file) when it is not valid JSON,
// holds a number out of range or nests too deep. `doc` is then null.
bool ParseJson(std::string_view text, const std::string& label, nlohmann::json& doc, std::string& error);
// Reads (within the limit for `kind`) and parses a file; `error` names the file.
bool ReadJsonFile(const std::string& path, nlohmann::json& doc, std::string& error,
                  FileKind kind = FileKind::content);

}  // namespace bw

namespace bw {

// Whether a reference written in a content file ("vehicles/dumper",
// "anims/arm.json") names something inside the content folder: not absolute
// and with no ".." step, so a file cannot reach outside it.
bool StaysInContent(std::string_view relative);

}  // namespace bw

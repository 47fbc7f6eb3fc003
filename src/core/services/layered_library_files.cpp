/*
 * Joins two manifests at the JSON level, before either is read into records, so members the
 * records do not know survive the merge. A read of the manifest goes to the base source, then to
 * the added one, and the two texts are merged into a single successful answer. A read of another
 * path goes straight to the base.
 */
#include "services/layered_library_files.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "codec/json_nesting.h"

namespace crestova {
namespace {

using nlohmann::ordered_json;

constexpr const char* kManifest = "manifest.json";

bool isManifest(const ordered_json& json) {
  return json.is_object() && json.contains("hikes") && json["hikes"].is_array();
}

// A member that is absent or not a string reads as empty text, so the sorts below place such
// entries first instead of throwing.
std::string textMember(const ordered_json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::string layeredManifest(std::string_view base, std::string_view added) {
  ordered_json merged = codec::parseJsonWithinLimit<ordered_json>(base);
  if (merged.is_discarded() || !isManifest(merged)) return std::string(base);
  const ordered_json more = codec::parseJsonWithinLimit<ordered_json>(added);
  if (more.is_discarded() || !isManifest(more)) return std::string(added);

  ordered_json& hikes = merged["hikes"];
  for (const ordered_json& hike : more["hikes"]) hikes.push_back(hike);
  // Sorted in a vector because the library's json iterators are bidirectional, while stable_sort
  // needs random access. Stability keeps base hikes ahead of added ones within a country, as they
  // were appended last.
  std::vector<ordered_json> sorted(hikes.begin(), hikes.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const ordered_json& a, const ordered_json& b) {
    return textMember(a, "country") < textMember(b, "country");
  });
  hikes = sorted;

  // Adding a member to an ordered_json can move the others, so `hikes` must not be used from here
  // on, and `countries` is bound after the insertion.
  if (!merged.contains("countries") || !merged["countries"].is_array())
    merged["countries"] = ordered_json::array();
  ordered_json& countries = merged["countries"];
  std::set<std::string> known;
  for (const ordered_json& country : countries) known.insert(textMember(country, "code"));
  if (more.contains("countries") && more["countries"].is_array()) {
    for (const ordered_json& country : more["countries"]) {
      // The insert reports whether the code is new: with FR in the base, an added FR is dropped
      // and an added CH is appended once.
      if (known.insert(textMember(country, "code")).second) countries.push_back(country);
    }
  }
  std::vector<ordered_json> byName(countries.begin(), countries.end());
  std::stable_sort(byName.begin(), byName.end(), [](const ordered_json& a, const ordered_json& b) {
    return textMember(a, "name") < textMember(b, "name");
  });
  countries = byName;

  if (more.contains("difficulties") && more["difficulties"].is_object()) {
    if (!merged.contains("difficulties") || !merged["difficulties"].is_object()) {
      merged["difficulties"] = ordered_json::object();
    }
    for (const auto& [key, label] : more["difficulties"].items()) {
      if (!merged["difficulties"].contains(key)) merged["difficulties"][key] = label;
    }
  }
  return merged.dump();
}

LayeredLibraryFiles::LayeredLibraryFiles(LibraryFiles& base, LibraryFiles& added)
    : base_(base), added_(added) {}

void LayeredLibraryFiles::read(const std::string& path, std::function<void(const Result&)> done) {
  if (path != kManifest) {
    base_.read(path, std::move(done));
    return;
  }
  base_.read(path, [&added = added_, done = std::move(done)](const Result& base) mutable {
    if (!base.text) {
      done(base);
      return;
    }
    // The base text is copied because the result is passed by reference and this answer comes
    // after that call.
    added.read(kManifest, [baseText = *base.text, done = std::move(done)](const Result& more) {
      if (!more.text) {
        done(more);
        return;
      }
      Result result;
      result.text = layeredManifest(baseText, *more.text);
      result.status = 200;
      done(result);
    });
  });
}

void LayeredLibraryFiles::later(std::function<void()> task) { base_.later(std::move(task)); }

}  // namespace crestova

/*
 * Works out which files a map style needs besides its tiles, then downloads them into the store.
 * The address functions turn the style document into a list without duplicates, and
 * OfflineMapFiles fetches the style first, takes that list as its queue and keeps a limited number
 * of requests running. Each answer frees a slot, starts further requests and checks whether the
 * work is over. The members are shared between the answers without a lock, which relies on the
 * client answering later on the event thread.
 */
#include "services/offline_map_files.h"

#include <algorithm>

#include "codec/json_nesting.h"
#include "scene/editor_layers.h"
#include "scene/marker_layers.h"
#include "scene/outside_data_layers.h"
#include "services/offline_tiles.h"

namespace crestova {
namespace {

using nlohmann::json;

void addOnce(std::vector<std::string>& list, std::string value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(std::move(value));
}

void addAddress(std::vector<std::string>& list, const std::string& address) {
  addOnce(list, asRequested(address));
}

// Builds the comma-separated name a glyph address uses: ["Noto Sans Regular", "Arial"] becomes
// "Noto Sans Regular,Arial". One entry that is not a string makes the whole stack empty.
std::string joined(const json& names) {
  std::string stack;
  for (const auto& name : names) {
    if (!name.is_string()) return {};
    if (!stack.empty()) stack += ',';
    stack += name.get<std::string>();
  }
  return stack;
}

bool allStrings(const json& list) {
  return list.is_array() && !list.empty() &&
         std::all_of(list.begin(), list.end(), [](const json& v) { return v.is_string(); });
}

// Every stack a "text-font" value can give: a plain list, or the literal lists inside an expression.
void collectStacks(const json& value, std::vector<std::string>& stacks) {
  if (!value.is_array()) return;
  // For ["case", test, ["literal", ["A"]], ["literal", ["B"]]] the recursion yields the stacks "A"
  // and "B". Operator names and other scalars end it at the array check above.
  if (value.size() == 2 && value[0] == "literal" && allStrings(value[1])) {
    addOnce(stacks, joined(value[1]));
    return;
  }
  for (const auto& part : value) collectStacks(part, stacks);
}

// Accepts a single address or a list of objects with a "url". One base gives four files: .json and
// .png, each with and without "@2x".
void collectSprites(const nlohmann::ordered_json& sprite, std::vector<std::string>& addresses) {
  std::vector<std::string> bases;
  if (sprite.is_string()) bases.push_back(sprite.get<std::string>());
  if (sprite.is_array()) {
    for (const auto& entry : sprite) {
      if (entry.is_object() && entry.contains("url") && entry["url"].is_string())
        bases.push_back(entry["url"].get<std::string>());
    }
  }
  for (const std::string& base : bases) {
    for (const char* ratio : {"", "@2x"}) {
      for (const char* extension : {".json", ".png"})
        addAddress(addresses, spriteFileAddress(base, ratio, extension));
    }
  }
}

}  // namespace

std::string asRequested(std::string address) {
  // The search resumes three characters on, past the inserted "%20". An address already encoded
  // has no spaces left, so applying this twice changes nothing.
  for (std::size_t at = address.find(' '); at != std::string::npos; at = address.find(' ', at + 3)) {
    address.replace(at, 1, "%20");
  }
  return address;
}

std::string spriteFileAddress(const std::string& spriteBase, std::string_view ratio,
                              std::string_view extension) {
  std::string address = spriteBase;
  std::size_t pathEnd = address.find_first_of("?#");
  if (pathEnd == std::string::npos) pathEnd = address.size();
  address.insert(pathEnd, std::string(ratio) + std::string(extension));
  return address;
}

std::string glyphRangeAddress(const std::string& glyphsTemplate, const std::string& fontStack,
                              int rangeStart) {
  std::string address = glyphsTemplate;
  // The lengths 11 and 7 are those of the placeholders "{fontstack}" and "{range}". A start of 256
  // gives "256-511"; a template without a placeholder keeps its text there.
  if (auto at = address.find("{fontstack}"); at != std::string::npos) address.replace(at, 11, fontStack);
  if (auto at = address.find("{range}"); at != std::string::npos) {
    address.replace(at, 7, std::to_string(rangeStart) + "-" + std::to_string(rangeStart + 255));
  }
  return address;
}

std::vector<std::string> labelFontStacks(const std::vector<json>& layers) {
  std::vector<std::string> stacks;
  for (const json& layer : layers) {
    // The null default makes a layer without a type compare unequal to "symbol". Layers without
    // "text-field" are passed over below, since they draw no text and need no glyphs.
    if (!layer.is_object() || layer.value("type", json()) != "symbol") continue;
    const auto layout = layer.find("layout");
    if (layout == layer.end() || !layout->is_object() || !layout->contains("text-field")) continue;
    const auto font = layout->find("text-font");
    if (font == layout->end()) {
      addOnce(stacks, "Open Sans Regular,Arial Unicode MS Regular");  // the renderer's default
    } else if (allStrings(*font)) {
      addOnce(stacks, joined(*font));
    } else {
      collectStacks(*font, stacks);
    }
  }
  return stacks;
}

std::vector<json> applicationLabelLayers() {
  std::vector<json> layers = {scene::poiLayer(), scene::surfaceLayer()};
  for (const auto& overlay : {scene::waypointOverlay(), scene::kmOverlay(), scene::stageOverlay(),
                              scene::flagOverlay(), scene::photoOverlay()}) {
    layers.insert(layers.end(), overlay.layers.begin(), overlay.layers.end());
  }
  for (const json& layer : editorLayers()) layers.push_back(layer);
  return layers;
}

std::vector<std::string> styleFileAddresses(std::string_view styleDocument,
                                            const std::vector<json>& extraLayers) {
  // In document order, so the sources are fetched as the style lists them.
  const auto style = codec::parseJsonWithinLimit<nlohmann::ordered_json>(styleDocument);
  // Also covers text that could not be parsed, as a discarded value is not an object either.
  if (!style.is_object()) return {};
  std::vector<std::string> addresses;
  if (const auto sources = style.find("sources"); sources != style.end() && sources->is_object()) {
    for (const auto& [id, source] : sources->items()) {
      if (!source.is_object()) continue;
      if (const auto url = source.find("url"); url != source.end() && url->is_string())
        addAddress(addresses, url->get<std::string>());
      if (const auto data = source.find("data");
          source.value("type", std::string()) == "geojson" && data != source.end() && data->is_string()) {
        addAddress(addresses, data->get<std::string>());
      }
    }
  }
  if (const auto sprite = style.find("sprite"); sprite != style.end()) collectSprites(*sprite, addresses);
  const auto glyphs = style.find("glyphs");
  // Without a glyphs template no glyph address can be formed, so the fonts are not looked at.
  if (glyphs == style.end() || !glyphs->is_string()) return addresses;
  std::vector<json> layers = extraLayers;
  if (const auto own = style.find("layers"); own != style.end() && own->is_array()) {
    // The style is parsed as ordered_json and the label functions take json, hence the conversion
    // layer by layer. The style's layers go in front, so their font stacks are fetched before
    // those of `extraLayers`.
    std::vector<json> styleLayers;
    for (const auto& layer : *own) styleLayers.emplace_back(layer);
    layers.insert(layers.begin(), styleLayers.begin(), styleLayers.end());
  }
  // Two stacks give 2 x 7 = 14 addresses. With a template lacking "{range}" the seven fills of a
  // stack are equal and addAddress keeps one.
  for (const std::string& stack : labelFontStacks(layers)) {
    for (int start : kOfflineGlyphRangeStarts)
      addAddress(addresses, glyphRangeAddress(glyphs->get<std::string>(), stack, start));
  }
  return addresses;
}

OfflineMapFiles::OfflineMapFiles(HttpClient& http, OfflineTileStore& store, std::string styleUrl,
                                 std::vector<json> extraLayers, std::function<void(OfflineFilesResult)> done)
    : http_(http),
      store_(store),
      styleUrl_(std::move(styleUrl)),
      extraLayers_(std::move(extraLayers)),
      done_(std::move(done)) {}

// `alive_` holds the one strong reference, so it expires with this object and answers arriving
// afterwards return before touching a member. `done` is not called on this path.
OfflineMapFiles::~OfflineMapFiles() {
  *alive_ = false;
  for (HttpRequestId id : inFlight_) http_.cancel(id);
}

void OfflineMapFiles::fetch(const std::string& address, std::function<void(const HttpResponse&)> then) {
  HttpRequest request;
  request.url = address;
  ++running_;
  std::weak_ptr<bool> alive = alive_;
  // The id is known once send() returns, but the callback has to remove it from `inFlight_`. The
  // shared cell carries it across, which works because the callback runs later and not inside
  // send().
  auto id = std::make_shared<HttpRequestId>(0);
  *id = http_.send(request, [this, alive, address, id, then = std::move(then)](const HttpResponse& response) {
    if (alive.expired()) return;
    std::erase(inFlight_, *id);
    --running_;
    // A good answer that the store does not keep counts as failed; a cancelled request counts as
    // neither.
    if (response.ok() && store_.storeMapFile(address, response)) {
      ++result_.stored;
    } else if (response.outcome != HttpOutcome::Cancelled) {
      ++result_.failed;
    }
    // The order matters: `then` fills the queue after the style's answer, next() draws from it,
    // and finishIfDone() must come last because the owner may destroy this object there.
    if (then) then(response);
    next();
    finishIfDone();
  });
  inFlight_.push_back(*id);
}

void OfflineMapFiles::start() {
  if (started_) return;
  started_ = true;
  // The style first: it names everything else.
  fetch(asRequested(styleUrl_), [this](const HttpResponse& response) {
    // When the style fails the queue stays empty, yet `listed_` is still set, so the run ends with
    // one failure instead of waiting forever.
    if (response.ok()) queue_ = styleFileAddresses(response.body, extraLayers_);
    listed_ = true;
  });
}

void OfflineMapFiles::next() {
  // Until `listed_` is set the queue says nothing about the remaining work. The loop fills as many
  // free slots as there are, which is how the single style request fans out into parallel ones.
  while (listed_ && !cancelled_ && running_ < kOfflineConcurrency && nextIndex_ < queue_.size()) {
    fetch(queue_[nextIndex_++], nullptr);
  }
}

void OfflineMapFiles::finishIfDone() {
  if (finished_ || running_ > 0) return;
  // An uncancelled run is over when the queue is known and used up; after cancel() it is enough
  // that no request is running.
  if (!cancelled_ && (!listed_ || nextIndex_ < queue_.size())) return;
  finished_ = true;
  // The owner may drop this object from within `done`.
  auto done = std::move(done_);
  if (done) done(result_);
}

void OfflineMapFiles::cancel() {
  // Before start() this has no effect, so a later start() still runs.
  if (!started_ || finished_) return;
  cancelled_ = true;
  // Iterates over a copy, because answers erase from `inFlight_`.
  const auto ids = inFlight_;
  for (HttpRequestId id : ids) http_.cancel(id);  // each answers, and the last one finishes
  // Finishes here when nothing is running; otherwise the check returns and the last answer
  // finishes.
  finishIfDone();
}

}  // namespace crestova

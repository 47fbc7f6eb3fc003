// The editor draft reader on any stored text: what it accepts always holds together (segment i joins
// waypoint i to i + 1, ids unique, no empty texts), and written back it reads as the same state.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "codec/json_nesting.h"
#include "editor/editor_draft.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace crestova;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto state = readEditorDraft(text);
  if (!state) return 0;
  FUZZ_CHECK(!codec::nestsTooDeep(text), "a draft nested too deeply is refused");
  FUZZ_CHECK(state->segments.size() == (state->waypoints.empty() ? 0 : state->waypoints.size() - 1),
             "one segment between each pair of neighbours");
  std::set<std::string> ids;
  for (std::size_t i = 0; i < state->waypoints.size(); ++i) {
    const auto& w = state->waypoints[i];
    FUZZ_CHECK(!w.id.empty() && ids.insert(w.id).second, "ids are unique and present");
    FUZZ_CHECK(!w.name || !w.name->empty(), "no empty name");
    FUZZ_CHECK(!w.description || !w.description->empty(), "no empty description");
    if (i > 0) {
      FUZZ_CHECK(
          state->segments[i - 1].fromId == state->waypoints[i - 1].id && state->segments[i - 1].toId == w.id,
          "segment joins its waypoints");
    }
  }
  FUZZ_CHECK(!state->profile.empty(), "a profile");
  const auto again = readEditorDraft(writeEditorDraft(*state));
  FUZZ_CHECK(again && *again == *state, "the written draft reads back");
  return 0;
}

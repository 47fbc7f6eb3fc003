#pragma once
// The editor's draft: the whole state as JSON, kept in the key-value store while editing.

#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_state.h"
#include "storage/key_value_store.h"

namespace crestova {

inline constexpr const char* kEditorDraftKey = "quarnel.crestova.editor.draft";

std::string writeEditorDraft(const EditorState& state);
// None unless the text is a JSON object with the arrays `waypoints` and `segments`. Waypoints without
// a usable id or position are left out, and every pair of neighbours gets its stored segment when one
// joins them, else an unrouted one: what is read always holds together.
std::optional<EditorState> readEditorDraft(std::string_view text);

std::optional<EditorState> loadEditorDraft(KeyValueStore& store);
// False when the store refused the draft.
bool saveEditorDraft(KeyValueStore& store, const EditorState& state);
void deleteEditorDraft(KeyValueStore& store);

}  // namespace crestova

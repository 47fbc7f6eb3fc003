/*
 * Holds the embedded dictionaries to one list of keys and to agreed wording. The checks build on
 * each other: each embedded text must parse, English must match the list exactly, and the other
 * languages must match English in keys and placeholders. Further tests pin exact texts, limit how
 * many may equal the English ones, keep two features apart by name and parse the one text that
 * carries markup. A new key therefore has to be added to the list, to its expected count and to
 * each language together.
 */
#include "i18n/dictionaries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <utility>

#include "i18n/translate.h"

namespace crestova::i18n {

// Declared here, outside the unnamed namespace, because these must name the objects defined in
// crestova::i18n; inside the unnamed one they would be different objects with internal linkage,
// and linking would fail.
extern const std::pair<const char*, const char*> kEmbeddedDictionaries[];
// The array above is declared without a bound, so its length cannot be taken with std::size and
// has to come from this count.
extern const std::size_t kEmbeddedDictionaryCount;

namespace {

// Every key the interface uses; each language holds all of them.
const char* const kCatalogue[] = {
    "toolbar.play",
    "toolbar.pause",
    "toolbar.upload",
    "toolbar.library",
    "toolbar.display",
    "toolbar.info",
    "toolbar.export_video",
    "toolbar.settings",
    "toolbar.reset",
    "toolbar.fit",
    "toolbar.more",
    "toolbar.edit",
    "editor.banner",
    "editor.save",
    "editor.cancel",
    "editor.undo",
    "editor.redo",
    "editor.clear",
    "editor.profile_label",
    "editor.profile_hiking_mountain",
    "editor.profile_hiking_fast",
    "editor.profile_walking_fast",
    "editor.profile_trekking_mtb",
    "editor.hud_distance",
    "editor.hud_ascent",
    "editor.hud_descent",
    "editor.hud_duration",
    "editor.routing_in_progress",
    "editor.network_error",
    "editor.routing_failed",
    "editor.routing_answer_error",
    "editor.retry",
    "editor.confirm_cancel",
    "editor.confirm_clear",
    "editor.delete_waypoint",
    "editor.default_name",
    "editor.empty_save_hint",
    "editor.unsaved_segments_hint",
    "editor.mode_title",
    "editor.mode_continue",
    "editor.mode_continue_hint",
    "editor.mode_blank",
    "editor.mode_blank_hint",
    "editor.mode_fresh",
    "editor.mode_fresh_hint",
    "editor.download",
    "editor.waypoint_title",
    "editor.waypoint_name_label",
    "editor.waypoint_name_placeholder",
    "editor.waypoint_description_label",
    "editor.waypoint_save",
    "editor.waypoint_delete",
    "editor.search_placeholder",
    "editor.search_no_results",
    "editor.search_error",
    "editor.close_loop",
    "editor.close_loop_hint",
    "drop_overlay.tagline",
    "drop_overlay.library_title",
    "drop_overlay.library_examples",
    "drop_overlay.upload_btn",
    "drop_overlay.upload_btn_sub",
    "drop_overlay.plan_btn",
    "drop_overlay.plan_btn_sub",
    "drop_overlay.no_file_loaded",
    "settings.title",
    "settings.close",
    "settings.section_file",
    "settings.section_stats",
    "settings.section_speed",
    "settings.section_camera",
    "settings.section_map",
    "settings.section_export",
    "settings.section_language",
    "settings.change_file",
    "settings.camera_pitch",
    "settings.relief_exaggeration",
    "settings.follow_chase",
    "settings.follow_topdown",
    "settings.follow_side",
    "settings.show_elevation",
    "settings.show_elevation_hint",
    "settings.show_gradient",
    "settings.show_gradient_hint",
    "settings.export_video_btn",
    "settings.export_hint",
    "settings.speed_label",
    "settings.language_hint",
    "share.btn",
    "share.btn_gpx",
    "share.import_btn",
    "share.hint",
    "share.exporting",
    "share.exported",
    "share.import_loaded",
    "share.unsupported",
    "share.shared_track_loaded",
    "flags.add_point",
    "flags.add_photo_here",
    "flags.modal_title",
    "flags.title_label",
    "flags.description_label",
    "flags.save",
    "flags.cancel",
    "flags.delete",
    "flags.title_required",
    "flags.popup_label",
    "flags.edit",
    "photos.show",
    "photos.show_hint",
    "photos.ingest_status",
    "photos.ingest_summary",
    "photos.taken_at",
    "photos.no_track",
    "library.title",
    "library.close",
    "library.search_placeholder",
    "library.filter_countries",
    "library.all_countries",
    "library.loading",
    "track.loading",
    "library.no_results",
    "library.card_load_aria",
    "library.attribution",
    "library.attribution_tracks",
    "error.empty_track",
    "error.malformed_xml",
    "error.no_track_found",
    "error.share_link_unreadable",
    "error.load_failed",
    "error.bundle_not_stored",
    "error.draft_not_saved",
    "error.flags_not_saved",
    "error.settings_not_saved",
    "error.no_file_record",
    "error.recording_unsupported",
    "error.unsupported_file",
    "error.library_load_failed",
    "error.empty_returned_track",
    "error.library_hike_load_failed",
    "error.local_track_no_file",
    "error.download_failed",
    "error.traileasy_no_slug",
    "error.traileasy_http_error",
    "error.traileasy_empty_track",
    "error.unknown_track_source",
    "error.library_unavailable",
    "error.library_bad_manifest",
    "time.hours_short",
    "time.minutes_short",
    "time.seconds_short",
    "time.default_display",
    "time.total_duration",
    "time.load_gpx_hint",
    "distance.km",
    "distance.meters",
    "distance.gain_prefix",
    "stats.placeholder",
    "stats.distance",
    "stats.duration",
    "stats.elevation_gain",
    "stats.elevation_loss",
    "stats.min_elevation",
    "stats.max_elevation",
    "stats.points",
    "stats.hr_avg",
    "stats.hr_max",
    "stats.cadence_avg",
    "stats.power_avg",
    "stats.power_max",
    "stats.munter_time",
    "record.in_progress",
    "record.saved",
    "record.close_btn",
    "record.stop_btn",
    "units.bpm",
    "units.rpm",
    "units.watts",
    "misc.duration_one_day",
    "misc.duration_days",
    "misc.duration_weeks_approx",
    "misc.duration_months_approx",
    "overlay.waypoints",
    "overlay.waypoints_hint",
    "overlay.km_markers",
    "overlay.km_markers_hint",
    "overlay.pois",
    "overlay.pois_hint",
    "overlay.poi_loading",
    "overlay.surface",
    "overlay.surface_hint",
    "overlay.surface_loading",
    "overlay.km_remaining_suffix",
    "poi.kind_hut",
    "poi.kind_shelter",
    "poi.kind_spring",
    "poi.kind_water",
    "poi.kind_peak",
    "poi.open_in_osm",
    "stage.section",
    "stage.none_hint",
    "stage.day_n",
    "stage.day_n_short",
    "trip.departure",
    "weather.section",
    "weather.refresh",
    "weather.loading",
    "weather.no_data",
    "weather.hint",
    "offline.section",
    "offline.prepare_btn",
    "offline.preparing",
    "offline.cached_count",
    "offline.clear_btn",
    "offline.cancel_btn",
    "offline.confirm",
    "offline.confirm_small",
    "offline.done",
    "offline.hint",
    "offline.unsupported",
    "update.available",
    "update.from_to",
    "update.cta",
    "update.dismiss_aria",
    "error.save_failed",
    "error.store_set_aside",
    "map.renderer_stopped",
    "map.reload",
    "video.cancel",
    "video.export_btn",
    "video.export_failed",
    "video.export_menu",
    "video.export_title",
    "video.format",
    "video.format_mp4",
    "video.format_webm",
    "video.fps",
    "video.frame_rate",
    "video.progress",
    "video.saved",
    "video.size",
    "video.time_left",
    "video.window_size",
};

// Collects the names between braces by jumping from one opening brace to the next closing one.
// "{added} of {total} photo(s) added." gives added and total. Being a set, the result ignores
// order and repeats, which lets a translation arrange its sentence freely.
std::set<std::string> placeholdersOf(const std::string& text) {
  std::set<std::string> names;
  std::size_t open = text.find('{');
  while (open != std::string::npos) {
    const std::size_t close = text.find('}', open + 1);
    // An opening brace that is never closed ends the scan; the names found before it are kept.
    if (close == std::string::npos) break;
    // For "{km} km" the braces are at 0 and 3, so two characters are taken from position 1: km.
    names.insert(text.substr(open + 1, close - open - 1));
    open = text.find('{', close + 1);
  }
  return names;
}

// Drops the texts and keeps the keys as a set, so two dictionaries, or a dictionary and the list
// above, can be compared whatever order they are stored in.
std::set<std::string> keysOf(const Dictionary& dictionary) {
  std::set<std::string> keys;
  for (const auto& entry : dictionary) keys.insert(entry.first);
  return keys;
}

TEST(DictionariesTest, EveryEmbeddedFileIsAWellFormedDictionaryOfALanguage) {
  std::set<std::string> names;
  // Goes through the raw embedded texts and not through the loaded catalogue, so a failure can be
  // tied to the one dictionary that caused it.
  for (std::size_t i = 0; i < kEmbeddedDictionaryCount; ++i) {
    const std::string name = kEmbeddedDictionaries[i].first;
    names.insert(name);
    EXPECT_TRUE(isSupportedLanguage(name)) << name;
    // A malformed text shows itself by an exception. Expecting none, instead of letting it escape,
    // lets the loop go on and report the remaining languages too.
    EXPECT_NO_THROW(parseDictionary(kEmbeddedDictionaries[i].second)) << name;
  }
  // The comparison works both ways: a language that was not embedded fails it, and so does an
  // extra one that is not listed here.
  EXPECT_EQ(names, (std::set<std::string>{"en", "fr", "es", "pt", "de", "it"}));
}

TEST(DictionariesTest, EnglishHoldsExactlyTheCatalogue) {
  const std::set<std::string> catalogue(std::begin(kCatalogue), std::end(kCatalogue));
  // The set swallows duplicates, so a key entered twice in the list makes the count fall short of
  // the number of lines. The number has to be changed by hand with each key added or removed,
  // which makes such a change a deliberate one.
  ASSERT_EQ(catalogue.size(), 243u);
  // Equality of the two sets catches both a key the dictionary lacks and one it holds that the
  // list does not know.
  EXPECT_EQ(keysOf(Catalogue::embedded().dictionary("en")), catalogue);
}

// English is the yardstick here, and the test before this one ties English to the list; only
// together do they show that each language holds the whole list.
TEST(DictionariesTest, EveryLanguageHasTheEnglishKeysAndPlaceholders) {
  const auto& english = Catalogue::embedded().dictionary("en");
  // English runs through the loop as well. Its keys and placeholders trivially match themselves,
  // but the checks for empty texts and surrounding blanks still apply to it.
  for (const auto& language : languages()) {
    const auto& dictionary = Catalogue::embedded().dictionary(language.code);
    EXPECT_EQ(keysOf(dictionary), keysOf(english)) << language.code;
    for (const auto& [key, text] : dictionary) {
      EXPECT_FALSE(text.empty()) << language.code << " " << key;
      // Without any blank both searches return npos, which is neither 0 nor the last position, so
      // the text passes. For an empty text size() - 1 wraps round to npos and equals the second
      // result, so this check fails along with the one above. Only space, newline and tab count; a
      // no-break space does not.
      EXPECT_TRUE(text.find_first_of(" \n\t") != 0 && text.find_last_of(" \n\t") != text.size() - 1)
          << language.code << " " << key << " has surrounding blanks";
      const auto en = english.find(key);
      // The comparison of key sets has already reported such a key. Going on would read through
      // the end iterator.
      if (en == english.end()) continue;
      // "Foto aggiunte: {added} su {total}." and its English text both give added and total, so
      // they agree although the sentences are built differently. A placeholder whose name was
      // translated, or one left out, makes the sets differ.
      EXPECT_EQ(placeholdersOf(text), placeholdersOf(en->second)) << language.code << " " << key;
    }
  }
}

TEST(DictionariesTest, OtherLanguagesAreTranslatedNotCopied) {
  const auto& english = Catalogue::embedded().dictionary("en");
  for (const auto& language : languages()) {
    // Turning the code into a std::string makes this a comparison of characters; between two plain
    // char pointers == would compare addresses. English is left out because it would match itself
    // in every key.
    if (std::string(language.code) == "en") continue;
    std::size_t same = 0;
    for (const auto& [key, text] : Catalogue::embedded().dictionary(language.code)) {
      const auto en = english.find(key);
      // A key that English lacks is not counted, since there is nothing to compare it with.
      if (en != english.end() && en->second == text) ++same;
    }
    // Units, symbols and placeholders-only texts ("{km} km", "W") are the same everywhere.
    EXPECT_LT(same, 30u) << language.code;
  }
}

TEST(DictionariesTest, FixedEnglishTexts) {
  // The texts are compared character by character, so typography counts: the ellipsis is a single
  // character and not three dots, and the descent begins with the minus sign U+2212 and not with a
  // hyphen. Changing the wording of any of these keys means changing its line here.
  const std::pair<const char*, const char*> fixed[] = {
      {"error.empty_track", "The file contains no usable track (empty track)."},
      {"error.load_failed", "Load failed: {error}"},
      {"error.no_file_record", "Load a GPX file before exporting."},
      {"error.recording_unsupported", "Your browser does not support video recording."},
      {"error.library_load_failed", "Could not load the library: {error}"},
      {"error.empty_returned_track", "The returned track is empty."},
      {"error.library_hike_load_failed", "Load failed: {error}"},
      {"error.local_track_no_file", "Local track without file"},
      {"error.download_failed", "Download failed (HTTP {status})"},
      {"error.traileasy_no_slug", "Traileasy track without slug"},
      {"error.traileasy_http_error", "Traileasy returned HTTP {status}"},
      {"error.traileasy_empty_track", "Traileasy returned an empty track"},
      {"error.unknown_track_source", "Unknown track source: {source}"},
      {"error.library_unavailable", "Library unavailable (HTTP {status})"},
      {"share.exporting", "Building bundle…"},
      {"share.exported", "Bundle ready, downloading…"},
      {"share.import_loaded", "Bundle imported"},
      {"share.unsupported", "Sharing is not supported in this browser."},
      {"share.shared_track_loaded", "Track loaded from shared link"},
      {"share.btn", "Export bundle (.csb)"},
      {"share.btn_gpx", "Export track (.gpx)"},
      {"share.import_btn", "Import a .csb bundle"},
      {"photos.ingest_status", "Adding {n} photo(s)…"},
      {"photos.ingest_summary", "{added} of {total} photo(s) added."},
      {"photos.no_track", "Load a track first to pin a photo on it."},
      {"photos.show", "Photos"},
      {"photos.taken_at", "Taken"},
      {"overlay.poi_loading", "Looking up huts and water along the route…"},
      {"overlay.surface_loading", "Loading surface types along the route…"},
      {"overlay.pois", "Huts & water (OSM)"},
      {"overlay.surface", "Surface type (OSM)"},
      {"overlay.waypoints", "Waypoints"},
      {"overlay.km_markers", "Kilometer markers"},
      {"overlay.km_remaining_suffix", "remaining"},
      {"editor.routing_in_progress", "Routing {n} segment(s)…"},
      {"editor.network_error", "Could not reach the routing service"},
      {"editor.empty_save_hint", "Place at least two points to save"},
      {"editor.unsaved_segments_hint", "Wait for routing to finish before saving"},
      {"editor.search_no_results", "No place matches “{q}”"},
      {"editor.search_error", "Search service unavailable"},
      {"editor.confirm_cancel", "Discard your draft route?"},
      {"editor.confirm_clear", "Remove all waypoints?"},
      {"editor.delete_waypoint", "Delete this point"},
      {"editor.default_name", "Planned route"},
      {"editor.hud_distance", "{km} km"},
      {"editor.hud_ascent", "+{m} m"},
      {"editor.hud_descent", "\u2212{m} m"},
      {"editor.hud_duration", "{duration}"},
      {"editor.profile_hiking_mountain", "Hiking — mountain"},
      {"editor.profile_hiking_fast", "Hiking — fast"},
      {"editor.profile_walking_fast", "Walking"},
      {"editor.profile_trekking_mtb", "MTB / trekking"},
      {"editor.mode_continue", "Continue editing this track"},
      {"editor.mode_blank", "Start a blank track"},
      {"editor.mode_fresh", "Discard & start fresh"},
      {"offline.confirm", "About {n} tiles will be downloaded (~{mb} MB). Continue?"},
      {"offline.confirm_small", "About {n} tiles will be downloaded (< 1 MB). Continue?"},
      {"offline.preparing", "Preparing {fetched} / {total} tiles…"},
      {"offline.cached_count", "{n} tiles cached"},
      {"offline.done", "Offline cache ready ({n} tiles)."},
      {"offline.unsupported", "Offline cache is not available in this browser."},
      {"offline.section", "Offline maps"},
      {"library.loading", "Loading library…"},
      {"library.no_results", "No hike matches your search."},
      {"library.all_countries", "🌍 All countries ({count})"},
      {"library.card_load_aria", "Load {name}"},
      {"library.filter_countries", "Filter by country"},
      {"library.search_placeholder", "Search (GR 20, Pyrenees, Camino…)"},
      {"weather.loading", "Fetching forecast…"},
      {"weather.no_data", "No forecast available."},
      {"weather.section", "Weather (next 8 days)"},
      {"weather.refresh", "Refresh forecast"},
      {"weather.hint", "Open-Meteo · daily forecast at the route's location."},
      {"stats.placeholder", "Load a GPX file to see the route statistics."},
      {"stage.none_hint", "This GPX has no timestamps — multi-day detection is unavailable."},
      {"stage.day_n", "Day {n}"},
      {"stage.day_n_short", "D{n}"},
      {"stage.section", "Stages"},
      {"time.default_display", "0 s / 0 s"},
      {"time.total_duration", "Total duration: {duration}"},
      {"time.load_gpx_hint", "Load a GPX file to compute the duration."},
      {"time.hours_short", "h"},
      {"time.minutes_short", "min"},
      {"time.seconds_short", "s"},
      {"distance.km", "km"},
      {"distance.meters", "m"},
      {"distance.gain_prefix", "+"},
      {"units.bpm", "bpm"},
      {"units.rpm", "rpm"},
      {"units.watts", "W"},
      {"misc.duration_one_day", "1 day"},
      {"misc.duration_days", "{n} days"},
      {"misc.duration_weeks_approx", "~{n} weeks"},
      {"misc.duration_months_approx", "~{n} months"},
      {"record.in_progress", "Recording…"},
      {"record.stop_btn", "Stop recording"},
      {"record.saved", "Video saved"},
      {"record.close_btn", "Close"},
      {"toolbar.export_video", "Record live"},
      {"update.available", "Update available"},
      {"update.from_to", "v{current} → v{latest}"},
      {"update.cta", "Get it"},
      {"update.dismiss_aria", "Dismiss update notice"},
      {"flags.title_required", "Please add a title."},
      {"flags.popup_label", "Point"},
      {"flags.edit", "Edit"},
      {"drop_overlay.no_file_loaded", "No file loaded"},
      {"drop_overlay.upload_btn_sub", "GPX, KML or .csb bundle"},
      {"drop_overlay.library_title", "Browse the library"},
      {"drop_overlay.plan_btn", "Plan a route"},
      {"poi.open_in_osm", "Open in OpenStreetMap ↗"},
      {"poi.kind_hut", "Mountain hut"},
      {"poi.kind_shelter", "Shelter"},
      {"poi.kind_spring", "Spring"},
      {"poi.kind_water", "Drinking water"},
      {"poi.kind_peak", "Summit"},
      {"settings.export_video_btn", "● Record live"},
      {"settings.title", "Settings"},
      {"settings.follow_chase", "Chase"},
      {"settings.follow_topdown", "Top-down"},
      {"settings.follow_side", "Side"},
      {"toolbar.play", "Play"},
      {"toolbar.pause", "Pause"},
      {"toolbar.info", "Trip info"},
      {"toolbar.display", "Display"},
      {"toolbar.fit", "Fit to track"},
      {"toolbar.reset", "Restart"},
  };
  for (const auto& [key, text] : fixed) {
    // No values are passed, so placeholders are expected back as they stand, for example "Load
    // failed: {error}". The key is added to the message because two keys share that very text.
    EXPECT_EQ(translateIn("en", key), text) << key;
  }
}

// Wording settled by a native speakers' review; a later edit must not bring the old mistakes back.
TEST(DictionariesTest, ReviewedTranslations) {
  struct Case {
    const char* language;
    const char* key;
    const char* text;
  };
  // The French line for planning a route has a no-break space before its colon, written as an
  // escape because it looks like an ordinary space in an editor. Typing a plain space in the
  // dictionary would make the comparison fail.
  const Case cases[] = {
      {"en", "editor.mode_fresh_hint", "Closes the current track and deletes your draft."},
      {"en", "drop_overlay.plan_btn_sub", "Click to add points; the route follows the trails."},
      {"en", "share.hint", "A bundle holds the track with its photos, points and display settings."},
      {"fr", "editor.mode_fresh_hint", "Ferme la trace actuelle et supprime votre brouillon."},
      {"fr", "drop_overlay.plan_btn_sub", "Placez des points\u00a0: l’itinéraire suit les sentiers"},
      {"es", "editor.mode_fresh_hint", "Quita el track actual y borra tu borrador."},
      {"es", "toolbar.fit", "Encuadrar el track"},
      {"es", "editor.profile_walking_fast", "Caminata"},
      {"es", "settings.follow_chase", "Seguimiento"},
      {"es", "poi.kind_shelter", "Cobertizo"},
      {"pt", "editor.mode_fresh_hint", "Fecha o trilho atual e apaga o seu rascunho."},
      {"pt", "overlay.pois", "Refúgios e água (OSM)"},
      {"pt", "toolbar.fit", "Enquadrar o trilho"},
      {"pt", "drop_overlay.library_examples", "GR 20, Tour du Mont Blanc, Caminho de Santiago…"},
      {"pt", "settings.follow_chase", "Seguimento"},
      {"de", "toolbar.library", "Tourenbibliothek"},
      {"de", "library.title", "Tourenbibliothek"},
      {"de", "toolbar.reset", "Von vorn abspielen"},
      {"de", "editor.profile_walking_fast", "Spaziergang"},
      {"de", "editor.close_loop", "Runde schließen"},
      {"it", "photos.ingest_summary", "Foto aggiunte: {added} su {total}."},
      {"it", "drop_overlay.plan_btn_sub", "Aggiungi punti: il percorso segue i sentieri"},
  };
  for (const Case& c : cases) {
    // Language and key go into the message because one key can appear for several languages, as
    // editor.mode_fresh_hint does.
    EXPECT_EQ(translateIn(c.language, c.key), c.text) << c.language << " " << c.key;
  }
  // Words the interface never shows, or that mean something else to hikers, are gone.
  for (const auto& [language, word] : std::initializer_list<std::pair<const char*, const char*>>{
           {"de", "Markierungen"}, {"it", "segnaposti"}, {"es", "abrigo"}, {"pt", "abrigos e"}}) {
    for (const char* key : {"share.hint", "overlay.pois_hint", "overlay.pois", "overlay.poi_loading"}) {
      std::string text = translateIn(language, key);
      // The lambda takes an unsigned char because tolower is undefined for negative values other
      // than EOF, and the bytes of accented letters in UTF-8 are negative where char is signed.
      std::transform(text.begin(), text.end(), text.begin(),
                     [](unsigned char ch) { return std::tolower(ch); });
      EXPECT_EQ(text.find(word), std::string::npos) << language << " " << key << ": " << text;
    }
  }
}

// The attribution is the one rich text: well-formed markup with the two credit links.
// The live recording and the frame-exact film are two features: no language may name them alike.
TEST(DictionariesTest, TheLiveRecordingAndTheFilmExportHaveDifferentNamesInEveryLanguage) {
  for (const char* language : {"en", "de", "fr", "es", "it", "pt"}) {
    // The message below names the key and the texts but not the language, so the trace adds it to
    // any failure in this round.
    SCOPED_TRACE(language);
    // translate takes its language from shared state, unlike translateIn, which is given one with
    // each call. It has to be set before either text is fetched, or the two would come from the
    // previous round's language.
    setCurrentLanguage(language);
    const std::string film = translate("video.export_menu");
    // The first word stands for the name of the film feature. If there is no space, find returns
    // npos and substr keeps the whole text.
    std::string filmWord = film.substr(0, film.find(' '));
    for (const char* live : {"toolbar.export_video", "settings.export_video_btn"}) {
      const std::string text = translate(live);
      // If the film text were "Export film", the word "Export" must not occur anywhere in "Record
      // live". An empty film text cannot slip through: searching for an empty string finds it at
      // position 0, which is not npos. The search is case-sensitive, so it matches the word only
      // as written at the start of the film text.
      EXPECT_EQ(text.find(filmWord), std::string::npos) << live << ": " << text << " / " << film;
    }
  }
  // Puts the shared language back to English, so tests that run later in the same process do not
  // inherit Portuguese. The loop uses only EXPECT checks, which do not leave the function when
  // they fail, so a failed comparison still reaches this line.
  setCurrentLanguage("en");
}

TEST(DictionariesTest, AttributionHoldsTheTwoLinksInEveryLanguage) {
  for (const auto& language : languages()) {
    const std::string text = translateIn(language.code, "library.attribution");
    pugi::xml_document document;
    // The text is a fragment, with words around its links, while the parser wants a single
    // document element; the added paragraph provides it. A link that is not closed, or closed by
    // the wrong tag, makes the parse result false. The rest is skipped then, since there would be
    // no sound tree to search.
    ASSERT_TRUE(document.load_string(("<p>" + text + "</p>").c_str())) << language.code << ": " << text;
    const auto links = document.select_nodes("//a");
    // This must stop the test when it fails, because the lines below index both links. The order
    // matters too: the map credit is expected first in each language, so a translation may not
    // swap the two.
    ASSERT_EQ(links.size(), 2u) << language.code;
    // A link without this attribute gives an empty string in pugixml instead of a null pointer, so
    // it ends in a failed comparison and not in a crash.
    EXPECT_STREQ(links[0].node().attribute("href").value(), "https://www.openstreetmap.org/copyright");
    EXPECT_STREQ(links[0].node().text().get(), "OpenStreetMap");
    EXPECT_STREQ(links[1].node().attribute("href").value(), "https://traileasy.app/");
    EXPECT_STREQ(links[1].node().text().get(), "traileasy.app");
    // Counts all elements: the added paragraph and the two links make 3. Any further markup in a
    // translation, such as a bold word or a line break, would make it 4.
    EXPECT_EQ(document.select_nodes("//*").size(), 3u) << language.code << ": only the two links";
  }
}

}  // namespace
}  // namespace crestova::i18n

/*
 * Looks up the map controls' tooltips for a language and returns them under the renderer's label
 * names. Keys and translations sit in separate arrays that are joined by position on each call.
 */
#include "scene/control_labels.h"

#include <array>

namespace crestova {

namespace {

constexpr std::array<const char*, 5> kKeys = {
    "NavigationControl.ZoomIn",
    "NavigationControl.ZoomOut",
    "NavigationControl.ResetBearing",
    "GeolocateControl.FindMyLocation",
    "GeolocateControl.LocationNotAvailable",
};

struct Column {
  const char* language;
  std::array<const char*, 5> labels;  // in the order of kKeys
};

// A new key needs a text at the same place in every column and a larger size in both label arrays;
// a place left out would hold a null pointer, which cannot become a string.
const std::array<Column, 5> kColumns = {{
    {"fr",
     {"Zoomer", "Dézoomer", "Glisser pour pivoter, cliquer pour aligner au nord", "Trouver ma position",
      "Position non disponible"}},
    {"es",
     {"Acercar", "Alejar", "Arrastra para rotar el mapa, clic para volver al norte", "Encontrar mi posición",
      "Ubicación no disponible"}},
    {"pt",
     {"Aumentar zoom", "Diminuir zoom", "Arraste para girar o mapa, clique para alinhar ao norte",
      "Encontrar minha localização", "Localização não disponível"}},
    {"de",
     {"Vergrößern", "Verkleinern", "Ziehen zum Drehen, Klicken zum Norden ausrichten",
      "Meinen Standort finden", "Standort nicht verfügbar"}},
    {"it",
     {"Ingrandisci", "Riduci", "Trascina per ruotare, clicca per allineare a nord", "Trova la mia posizione",
      "Posizione non disponibile"}},
}};

}  // namespace

std::map<std::string, std::string> controlLabels(std::string_view language) {
  for (const Column& column : kColumns) {
    // The code must match exactly: "fr-CA" finds no column and gets the empty map.
    if (language != column.language) continue;
    std::map<std::string, std::string> labels;
    for (std::size_t i = 0; i < kKeys.size(); ++i) labels[kKeys[i]] = column.labels[i];
    return labels;
  }
  return {};
}

}  // namespace crestova

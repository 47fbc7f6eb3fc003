#pragma once
// Translated texts as Qt strings.

#include <QString>
#include <string>

#include "i18n/translate.h"

namespace crestova::ui {

inline QString translated(const char* key, const i18n::Params& params = {}) {
  return QString::fromStdString(i18n::translate(key, params));
}

inline QString qs(const std::string& text) { return QString::fromStdString(text); }

// A button's text shown as written: a button reads "&" as the mark of its shortcut letter.
inline QString buttonText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace crestova::ui

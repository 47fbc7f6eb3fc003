#pragma once
// Translated texts as Qt strings.

#include <QString>
#include <string>
#include <string_view>

#include "i18n/translate.h"

namespace crestova::ui {

inline QString translated(const char* key, const i18n::Params& params = {}) {
  return QString::fromStdString(i18n::translate(key, params));
}

inline QString qs(const std::string& text) { return QString::fromStdString(text); }

// A button's text shown as written: a button reads "&" as the mark of its shortcut letter.
inline QString buttonText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// The core's vocabularies hold their codes and keys as views.
inline QString qsView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString translated(std::string_view key) { return QString::fromStdString(i18n::translate(key)); }

}  // namespace crestova::ui

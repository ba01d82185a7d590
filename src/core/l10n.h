#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

class QTranslator;

// The interface language and the translation lookup. Russian texts are the keys;
// the English and Ukrainian tables live in translations/*.ts and are compiled into
// the binary. The lookup chain is uk -> en -> the Russian key.
class L10n {
public:
    using Values = std::vector<std::pair<QString, QVariant>>;

    // "ru", "en" or "uk".
    static QString code();
    // Picks the language from the saved choice, else the system locale, and installs
    // the translators for it. Safe to call again when the choice changes.
    static void resolve(const std::optional<QString> &saved);
    // As resolve, but with an explicit system language code (tests, and resolve itself).
    static void resolveWithSystem(const std::optional<QString> &saved,
                                  const QString &systemLanguage);
    static bool isSlavic();

    static QString tr(const QString &key);
    static QString trf(const QString &key, const Values &values);

    // Where the compiled tables are read from (":/i18n"); tests point it at their own
    // tables. Takes effect at the next resolve.
    static void setTableDirectory(const QString &directory);
};

#include "core/l10n.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <algorithm>

namespace {

constexpr QStringView ru = u"ru";
constexpr QStringView en = u"en";
constexpr QStringView uk = u"uk";

// Built on first use, so a lookup made while other statics are being set up still works.
struct State {
    QString code = ru.toString();
    QString tableDirectory = QStringLiteral(":/i18n");
    // Parented to the application, so they go away with it; the pointers then read null.
    QPointer<QTranslator> english;
    QPointer<QTranslator> ukrainian;
    // Qt's own texts (the file dialogs' buttons and labels), where the system has them.
    QPointer<QTranslator> toolkit;
};

State &state()
{
    static State s;
    return s;
}

bool isLanguage(QStringView code)
{
    return code == ru || code == en || code == uk;
}

// "ru_RU", "uk-UA", "RUS" or a retired ISO code all name the language the same way
// QLocale would.
QString canonicalLanguage(const QString &systemLanguage)
{
    QString code = systemLanguage.trimmed().toLower();
    for (const QChar separator : {u'_', u'-', u'.', u'@'}) {
        const qsizetype at = code.indexOf(separator);
        if (at >= 0)
            code.truncate(at);
    }
    static const std::pair<const char16_t *, const char16_t *> retired[] = {
        {u"iw", u"he"}, {u"in", u"id"}, {u"ji", u"yi"}, {u"jw", u"jv"}, {u"mo", u"ro"}};
    for (const auto &[old, now] : retired) {
        if (code == QStringView(old))
            return QString::fromUtf16(now);
    }
    if (code.size() == 3) {
        const QLocale::Language language = QLocale::codeToLanguage(code);
        if (language != QLocale::AnyLanguage) {
            const QString twoLetter = QLocale::languageToCode(language, QLocale::ISO639Part1);
            if (!twoLetter.isEmpty())
                return twoLetter;
        }
    }
    return code;
}

void dropTables()
{
    // Deleting a translator also removes it from the application.
    delete state().ukrainian.data();
    delete state().english.data();
    delete state().toolkit.data();
}

QTranslator *installToolkitTable(QStringView code)
{
    auto *table = new QTranslator(QCoreApplication::instance());
    // "qt_<code>" gathers the tables of every Qt module; a system without them keeps
    // Qt's English, which is no reason to complain.
    if (!table->load(QStringLiteral("qt_") + code.toString(),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(table)) {
        delete table;
        return nullptr;
    }
    return table;
}

QTranslator *installTable(QStringView code)
{
    auto *table = new QTranslator(QCoreApplication::instance());
    if (!table->load(QStringLiteral("mivora_") + code.toString(), state().tableDirectory) ||
        !QCoreApplication::installTranslator(table)) {
        qWarning("Mivora: translation table \"%s\" could not be loaded",
                 qPrintable(code.toString()));
        delete table;
        return nullptr;
    }
    return table;
}

} // namespace

QString L10n::code()
{
    return state().code;
}

void L10n::resolve(const std::optional<QString> &saved)
{
    resolveWithSystem(saved, QLocale::languageToCode(QLocale::system().language()));
}

void L10n::resolveWithSystem(const std::optional<QString> &saved, const QString &systemLanguage)
{
    QString code;
    if (saved && isLanguage(*saved)) {
        code = *saved;
    } else {
        const QString system = canonicalLanguage(systemLanguage);
        if (isLanguage(system))
            code = system;
        else if (system == u"be" || system == u"kk")
            code = ru.toString();
        else
            code = en.toString();
    }
    state().code = code;

    dropTables();
    if (!QCoreApplication::instance())
        return;
    if (code != en)
        state().toolkit = installToolkitTable(code);
    if (code == ru)
        return;
    // English goes in first: the translator installed last is asked first, so a text
    // missing from the Ukrainian table falls back to English, then to the key.
    state().english = installTable(en);
    if (code == uk)
        state().ukrainian = installTable(uk);
}

bool L10n::isSlavic()
{
    return state().code == ru || state().code == uk;
}

QString L10n::tr(const QString &key)
{
    if (state().code == ru || !QCoreApplication::instance())
        return key;
    return QCoreApplication::translate("Mivora", key.toUtf8().constData());
}

QString L10n::trf(const QString &key, const Values &values)
{
    const QString text = tr(key);
    // One pass over the template: a value that itself contains "{name}" (a device or
    // folder name typed by someone) is inserted as is and never substituted again.
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'{', at);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        const QStringView name = QStringView(text).sliced(open + 1, close - open - 1);
        const auto value = std::find_if(values.begin(), values.end(),
                                        [&](const auto &entry) { return entry.first == name; });
        if (value == values.end()) {
            // Not a placeholder we fill: keep the brace and look again after it.
            out += QStringView(text).sliced(at, open + 1 - at);
            at = open + 1;
            continue;
        }
        out += QStringView(text).sliced(at, open - at);
        out += value->second.toString();
        at = close + 1;
    }
    out += QStringView(text).sliced(at);
    return out;
}

void L10n::setTableDirectory(const QString &directory)
{
    state().tableDirectory = directory;
}

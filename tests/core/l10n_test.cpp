/*
 * Checks how L10n picks a language and looks texts up, and that the translation tables fit the
 * program's sources. The L10nTest cases change the process-wide language and table directory,
 * which the fixture puts back after each of them. The L10nTables cases read files instead:
 * sourceTexts collects the keys used in the sources, readTs the messages of a .ts file, and the
 * two are compared. Read errors travel as odd entries in the collected lists, so that a later
 * comparison fails and names them.
 */
#include "core/l10n.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString sourceDir = QStringLiteral(MIVORA_FIXTURES "/../../src");
const QString tableDir = QStringLiteral(MIVORA_FIXTURES "/../../translations/");

// The C++ string literals that follow `from` in `text`, joined as the compiler joins
// adjacent literals; empty when no literal follows.
QString literalAt(const QString &text, qsizetype from)
{
    // The \G anchor ties each match to the given position, so only white space may stand before a
    // literal. In the body a backslash takes the next character with it, so an escaped quote does
    // not end the literal.
    static const QRegularExpression literal(QStringLiteral(R"re(\G\s*u?"((?:[^"\\]|\\.)*)")re"));
    QString joined;
    // Each round starts where the last match ended: from `"ab" "cd")` it takes ab, then cd, and
    // stops at the bracket.
    for (auto m = literal.match(text, from); m.hasMatch(); m = literal.match(text, from)) {
        QString part = m.captured(1);
        // Just these two escapes are undone; with another one the key would keep its backslash and
        // match no table entry.
        part.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        part.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        joined += part;
        from = m.capturedEnd();
    }
    return joined;
}

// Every text the program looks up, by where it was found: qsTranslate("Mivora", "…") in the
// QML files; L10n::tr/trf or a file's own tr helper on a literal, and QT_TRANSLATE_NOOP marks
// on table entries, in the C++ files.
QMap<QString, QString> sourceTexts()
{
    // The match ends behind the comma, which is where literalAt has to start.
    static const QRegularExpression qml(QStringLiteral(R"re(qsTranslate\(\s*"Mivora"\s*,)re"));
    // Any QML lookup; each must be one of the above, or the tables would not hold it.
    static const QRegularExpression anyQml(QStringLiteral(R"re(\bqsTr(?:anslate|Id)?\()re"));
    // The lookbehind keeps out names that merely end in tr, such as str( or QObject::tr(, while
    // L10n::tr( passes through the optional group. The first branch ends inside QStringLiteral(
    // and the second behind the comma, so in both the literal comes next.
    static const QRegularExpression cpp(QStringLiteral(
        R"re((?<![\w:])(?:L10n::)?trf?\(\s*QStringLiteral\(|QT_TRANSLATE_NOOP\(\s*"Mivora"\s*,)re"));
    // Keyed by text: when several files use the same text, the file scanned last is the one
    // reported.
    QMap<QString, QString> texts;
    const auto scan = [&](const QStringList &filters, const QRegularExpression &opening) {
        QDirIterator it(sourceDir, filters, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly)) {
                // A file that cannot be opened becomes a text no table translates, so it is
                // reported as missing instead of quietly shrinking the set.
                texts.insert(QStringLiteral("<cannot open %1>").arg(file.fileName()), {});
                continue;
            }
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = opening.globalMatch(text); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                const QString key = literalAt(text, match.capturedEnd());
                // A lookup of something other than a literal is checked where its table is.
                if (!key.isEmpty())
                    texts.insert(key, QDir(sourceDir).relativeFilePath(file.fileName()));
            }
            // With five lookups in a QML file and four of them in the context Mivora, the counts
            // differ and a marker is added that no table translates.
            if (filters.contains(QStringLiteral("*.qml")) &&
                text.count(anyQml) != text.count(opening))
                texts.insert(QStringLiteral("<a lookup outside the context Mivora>"),
                             QDir(sourceDir).relativeFilePath(file.fileName()));
        }
    };
    scan({QStringLiteral("*.qml")}, qml);
    scan({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, cpp);
    return texts;
}

// What readTs keeps of one .ts file. The two members differ in size when a message is unfinished,
// empty, repeated or in another context, which the key comparison below relies on.
struct TsTable {
    // Every message's source in file order, with an empty entry for any message that is not
    // in the one context "Mivora".
    QStringList sources;
    // The finished, non-empty translations by source.
    QHash<QString, QString> translations;
};

// Reads the file as a stream of elements. Context, source and translation are remembered as they
// pass and put together at the end of each message; failures end up as entries in sources, so
// callers need no separate error check.
TsTable readTs(const QString &path)
{
    TsTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.sources << QStringLiteral("<cannot open %1>").arg(path);
        return table;
    }
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    QString translation;
    bool finished = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"name") {
                // The context name stands before its messages and holds for them until the next
                // name element.
                context = xml.readElementText();
            } else if (xml.name() == u"source") {
                source = xml.readElementText();
            } else if (xml.name() == u"translation") {
                // Unfinished, vanished and obsolete translations carry a type attribute; a
                // finished one has none.
                finished = !xml.attributes().hasAttribute(QStringLiteral("type"));
                translation = xml.readElementText();
            } else if (xml.name() == u"message") {
                // Without this reset, a message lacking a translation element would take over the
                // one of the message before it.
                finished = true;
                translation.clear();
            }
        } else if (xml.isEndElement() && xml.name() == u"message") {
            const bool ours = context == u"Mivora";
            // The empty entry keeps the position of a message from another context, so the order
            // test can see it.
            table.sources << (ours ? source : QString());
            if (ours && finished && !translation.isEmpty())
                table.translations.insert(source, translation);
        }
    }
    // The marker comes on top of whatever was read before the error, so sources and translations
    // can no longer agree in size.
    if (xml.hasError())
        table.sources << QStringLiteral("<xml error: %1>").arg(xml.errorString());
    return table;
}

// Returns a set, so translations may reorder or repeat placeholders: "{a} {b} {a}" and "{b} {a}"
// give the same result.
QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{\\w+\\}"));
    QSet<QString> names;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        names.insert(match.captured());
    return names;
}

// The hash under which QTranslator looks a source text up; it must match bit for bit or the lookup
// misses. For "ab" it goes from 0x61 to 0x610 + 0x62 = 0x672.
quint32 elfHash(const QByteArray &text)
{
    quint32 h = 0;
    for (const char c : text) {
        h = (h << 4) + static_cast<uchar>(c);
        // The top four bits are folded into bits 4 to 7 and then cleared, so the next shift by
        // four loses nothing.
        if (const quint32 g = h & 0xf0000000u) {
            h ^= g >> 24;
            h &= ~g;
        }
    }
    // Zero is replaced by 1, which is also what an empty text gives.
    return h ? h : 1;
}

// A small compiled table for the context "Mivora", in the .qm layout QTranslator reads:
// the magic, a hash index sorted by hash, then the messages (translation in UTF-16BE,
// source and context in UTF-8). Lets a test hold tables that lack chosen keys.
QByteArray compiledTable(const QList<std::pair<QString, QString>> &messages)
{
    // Numbers are written big-endian whatever the byte order of the machine.
    const auto append32 = [](QByteArray &out, quint32 value) {
        char bytes[4];
        qToBigEndian(value, bytes);
        out.append(bytes, 4);
    };
    // A field is a tag byte, a four-byte length and the data: tag 6 with "abc" becomes 06 00 00 00
    // 03 61 62 63.
    const auto appendField = [&](QByteArray &out, char tag, const QByteArray &data) {
        out.append(tag);
        append32(out, quint32(data.size()));
        out.append(data);
    };
    QByteArray body;
    QList<std::pair<quint32, quint32>> index;
    for (const auto &[source, translation] : messages) {
        // The offset is taken before the message is appended, so it points at the message's first
        // byte.
        index.append({elfHash(source.toUtf8()), quint32(body.size())});
        QByteArray utf16;
        // High byte first: U+0413 is written as 04 13.
        for (const QChar c : translation) {
            utf16.append(char(c.unicode() >> 8));
            utf16.append(char(c.unicode() & 0xff));
        }
        appendField(body, 3, utf16);
        appendField(body, 6, source.toUtf8());
        appendField(body, 7, QByteArrayLiteral("Mivora"));
        // A lone tag byte without length or data closes the message.
        body.append(char(1));
    }
    // Pairs sort by hash first. QTranslator searches the index by halving, so in an unsorted one
    // it would miss keys.
    std::sort(index.begin(), index.end());
    QByteArray hashes;
    for (const auto &[hash, offset] : index) {
        append32(hashes, hash);
        append32(hashes, offset);
    }
    static const uchar magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                    0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
    QByteArray qm(reinterpret_cast<const char *>(magic), sizeof magic);
    // Both sections have the same tag, length and data shape as the fields inside a message.
    appendField(qm, 0x42, hashes);
    appendField(qm, 0x69, body);
    return qm;
}

// Base for the tests that switch language. L10n holds one state for the whole process, so without
// the reset a test could see the tables of the one before it.
class L10nTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The directory goes back first, so that the language is resolved against the built-in
        // tables again.
        L10n::setTableDirectory(QStringLiteral(":/i18n"));
        L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru"));
    }
};

// One row: the stored choice (nullopt when there is none), the system's language code, and the
// code L10n must settle on.
struct ResolveCase {
    std::optional<QString> saved;
    QString system;
    QString code;
};

class L10nResolve : public L10nTest, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(L10nResolve, PicksTheLanguage)
{
    const ResolveCase &c = GetParam();
    L10n::resolveWithSystem(c.saved, c.system);
    EXPECT_EQ(L10n::code(), c.code);
    // Russian and Ukrainian both count as Slavic, so English is the one result for which this is
    // false.
    EXPECT_EQ(L10n::isSlavic(), c.code != u"en");
}

// System codes are normalised and mapped, as "kk_KZ.UTF-8" giving ru shows, and unknown ones end
// as en. Saved codes are matched exactly: "EN" is ignored, so the system's uk decides in one row
// and de, hence en, in another.
INSTANTIATE_TEST_SUITE_P(
    Cases, L10nResolve,
    ::testing::Values(
        ResolveCase{std::nullopt, "ru", "ru"}, ResolveCase{std::nullopt, "uk", "uk"},
        ResolveCase{std::nullopt, "en", "en"}, ResolveCase{std::nullopt, "be", "ru"},
        ResolveCase{std::nullopt, "kk", "ru"}, ResolveCase{std::nullopt, "de", "en"},
        ResolveCase{std::nullopt, "", "en"}, ResolveCase{std::nullopt, "C", "en"},
        // Codes given as text: region, case, separators and three-letter forms.
        ResolveCase{std::nullopt, "uk_UA", "uk"}, ResolveCase{std::nullopt, "RU-ru", "ru"},
        ResolveCase{std::nullopt, "bel", "ru"}, ResolveCase{std::nullopt, "ukr", "uk"},
        ResolveCase{std::nullopt, "kk_KZ.UTF-8", "ru"},
        // A saved choice wins over any system language; anything else is no choice.
        ResolveCase{QString("uk"), "be", "uk"}, ResolveCase{QString("en"), "ru", "en"},
        ResolveCase{QString("ru"), "de", "ru"}, ResolveCase{QString(""), "uk", "uk"},
        ResolveCase{QString("auto"), "kk", "ru"}, ResolveCase{QString("EN"), "de", "en"},
        ResolveCase{QString("EN"), "uk", "uk"}, ResolveCase{QString("de"), "ru", "ru"}));

TEST_F(L10nTest, RussianReturnsEveryKeyUnchanged)
{
    // English is loaded first, so that the switch to Russian has a table to remove.
    L10n::resolveWithSystem(QStringLiteral("en"), QStringLiteral("en"));
    ASSERT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Done"));

    L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("en"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Готово"));
    // Switching to Russian leaves no translator behind for QML's own lookups either.
    EXPECT_EQ(QCoreApplication::translate("Mivora", "Готово"), QStringLiteral("Готово"));
}

TEST_F(L10nTest, QtsOwnTextsFollowTheLanguage)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // These texts come from the installed Qt, so without its files there is nothing to compare.
    if (!QFile::exists(dir + QStringLiteral("/qt_ru.qm")))
        GTEST_SKIP() << "the system has no translations of Qt itself";
    // A context of Qt's own dialogs, not of the app.
    L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("en"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Отмена");
    L10n::resolveWithSystem(QStringLiteral("uk"), QStringLiteral("en"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Скасувати");
    L10n::resolveWithSystem(QStringLiteral("en"), QStringLiteral("en"));
    // English expects the source text itself, which also shows that the Ukrainian table is gone.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"Cancel");
}

TEST_F(L10nTest, LooksUpTheCurrentLanguage)
{
    L10n::resolveWithSystem(QStringLiteral("en"), QStringLiteral("ru"));
    EXPECT_EQ(L10n::trf(QStringLiteral("Удалено: {n}"), {{"n", 3}}), QStringLiteral("Deleted: 3"));
    EXPECT_EQ(L10n::tr(QStringLiteral("В папку «{name}»")), QStringLiteral("To “{name}”"));
    EXPECT_EQ(L10n::tr(QStringLiteral("КБ")), QStringLiteral("KB"));
    // An unknown key comes back as it is, so a missing translation still shows readable text.
    EXPECT_EQ(L10n::tr(QStringLiteral("Нет такого текста")), QStringLiteral("Нет такого текста"));

    L10n::resolveWithSystem(QStringLiteral("uk"), QStringLiteral("ru"));
    EXPECT_EQ(L10n::trf(QStringLiteral("«{name}» хочет передать {videos}"),
                        {{"name", "Mac"}, {"videos", "3 матеріали"}}),
              QStringLiteral("«Mac» хоче передати 3 матеріали"));
    // The word is spelled alike in both languages, so this equals the key.
    EXPECT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Готово"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Выключится в {t}")), QStringLiteral("Вимкнеться о {t}"));
    // Ukrainian units are the Russian ones, not the English fallback.
    EXPECT_EQ(L10n::tr(QStringLiteral("КБ")), QStringLiteral("КБ"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Нет такого текста")), QStringLiteral("Нет такого текста"));
}

TEST_F(L10nTest, UkrainianFallsBackToEnglishThenToTheKey)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns false on a short write too. The file is closed when the lambda returns, before L10n
    // reads it.
    const auto write = [&](const QString &name, const QByteArray &data) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    };
    // English has two keys and Ukrainian one, which leaves one key for each step: own table,
    // English table, the key itself.
    ASSERT_TRUE(write(QStringLiteral("mivora_en.qm"),
                      compiledTable({{"Готово", "Done"}, {"Отмена", "Cancel"}})));
    ASSERT_TRUE(write(QStringLiteral("mivora_uk.qm"), compiledTable({{"Готово", "Готово!"}})));
    // Set before resolving, since the resolve call is what makes the new tables take effect here.
    L10n::setTableDirectory(dir.path());

    L10n::resolveWithSystem(QStringLiteral("uk"), QStringLiteral("ru"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Готово!"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Отмена")), QStringLiteral("Cancel"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Закрыть")), QStringLiteral("Закрыть"));

    // Re-resolving takes the Ukrainian table away again.
    L10n::resolveWithSystem(QStringLiteral("en"), QStringLiteral("ru"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Done"));
    L10n::resolveWithSystem(QStringLiteral("uk"), QStringLiteral("ru"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Готово!"));
}

TEST_F(L10nTest, MissingTablesLeaveTheKeys)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    L10n::setTableDirectory(dir.path());
    L10n::resolveWithSystem(QStringLiteral("uk"), QStringLiteral("ru"));
    // The chosen code does not depend on a table being found.
    EXPECT_EQ(L10n::code(), QStringLiteral("uk"));
    EXPECT_EQ(L10n::tr(QStringLiteral("Готово")), QStringLiteral("Готово"));
}

TEST_F(L10nTest, FillsPlaceholdersOnce)
{
    L10n::resolveWithSystem(QStringLiteral("ru"), QStringLiteral("ru"));
    // Every occurrence, any value type, unknown names left alone.
    EXPECT_EQ(L10n::trf(QStringLiteral("{a}+{a}={b} {c}"), {{"a", 1.5}, {"b", qint64(3)}}),
              QStringLiteral("1.5+1.5=3 {c}"));
    EXPECT_EQ(L10n::trf(QStringLiteral("{i} из {n}"), {}), QStringLiteral("{i} из {n}"));
    // Only the inner {n} is a placeholder; the outer braces and the unclosed one stay as plain
    // text.
    EXPECT_EQ(L10n::trf(QStringLiteral("{{n}} {"), {{"n", 7}}), QStringLiteral("{7} {"));
    // A name typed by someone else is shown as typed, even when it looks like a placeholder.
    EXPECT_EQ(L10n::trf(QStringLiteral("«{name}» хочет передать {videos}"),
                        {{"name", "{videos}"}, {"videos", "2 материала"}}),
              QStringLiteral("«{videos}» хочет передать 2 материала"));
}

TEST(L10nTables, TranslateEveryTextTheSourcesUse)
{
    const QMap<QString, QString> texts = sourceTexts();
    // One text of each kind of lookup, so a scan that stops finding one kind fails here.
    for (const char16_t *known : {u"Добавить видео",  // qsTranslate in QML
                                  u"Библиотека",      // L10n::tr in the sidebar
                                  u"Открыть в {app}", // L10n::trf
                                  u"материалов",      // a file's own tr helper
                                  u"КБ",              // QT_TRANSLATE_NOOP in a table
                                  u"Это не резервная копия Mivora"}) {
        const QString key = QString::fromUtf16(known);
        EXPECT_TRUE(texts.contains(key)) << key.toStdString();
    }
    // A floor against a scan that still finds the known texts but loses many others.
    EXPECT_GT(texts.size(), 60);

    for (const QString &language : {QStringLiteral("en"), QStringLiteral("uk")}) {
        SCOPED_TRACE(language.toStdString());
        const TsTable table = readTs(tableDir + "mivora_" + language + ".ts");
        QStringList missing;
        // Missing texts are gathered first, so one failure lists them all, each behind the file
        // that uses it.
        for (auto it = texts.begin(); it != texts.end(); ++it)
            if (!table.translations.contains(it.key()))
                missing << it.value() + QStringLiteral(": ") + it.key();
        EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
    }
}

TEST(L10nTables, HoldTheSameKeysInTheSameOrder)
{
    const TsTable english = readTs(tableDir + "mivora_en.ts");
    const TsTable ukrainian = readTs(tableDir + "mivora_uk.ts");
    // An empty source stands for a message outside the context Mivora.
    EXPECT_FALSE(english.sources.contains(QString()));
    EXPECT_EQ(english.sources, ukrainian.sources);
    // Equal sizes mean that each message is finished, translated and unique, because translations
    // keeps one entry per source.
    EXPECT_EQ(english.sources.size(), english.translations.size());
    EXPECT_EQ(ukrainian.sources.size(), ukrainian.translations.size());
}

TEST(L10nTables, TranslateEveryKeyKeepingPlaceholders)
{
    // The English keys serve for both languages, as the test above requires the two files to list
    // the same ones.
    const QStringList keys = readTs(tableDir + "mivora_en.ts").sources;
    // Stops here when the file could not be read, since the loops below would pass over an empty
    // list.
    ASSERT_GT(keys.size(), 200);
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("uk")}) {
        SCOPED_TRACE(language.toStdString());
        QTranslator table;
        // This loads the compiled table the program carries, not the .ts file the keys came from.
        ASSERT_TRUE(table.load(":/i18n/mivora_" + language + ".qm"));
        for (const QString &key : keys) {
            const QString text = table.translate("Mivora", key.toUtf8().constData());
            SCOPED_TRACE(key.toStdString());
            // QTranslator returns an empty text for a key it lacks.
            ASSERT_FALSE(text.isEmpty());
            EXPECT_EQ(placeholders(text), placeholders(key));
            EXPECT_EQ(text.contains(u'…'), key.contains(u'…'));
            if (language == u"en") {
                EXPECT_FALSE(text.contains(u'«') || text.contains(u'»'));
                // English puts curly quotes where the key has guillemets; the Ukrainian branch
                // keeps the guillemets.
                EXPECT_EQ(text.contains(u'“'), key.contains(u'«'));
            } else {
                EXPECT_EQ(text.contains(u'«'), key.contains(u'«'));
            }
        }
    }
}

} // namespace

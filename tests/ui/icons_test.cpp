/*
 * Checks that symbol and source names lead to glyphs the bundled icon font can draw. The first
 * tests look names up in the tables, where an unknown symbol falls back to the folder and an
 * unknown source to the web glyph. The font test then shapes each ligature with the real font, and
 * the last test scans the QML and C++ sources for names the table lacks. Together they cover the
 * path from a name in a screen to a drawn icon.
 */
#include "core/category.h"
#include "core/source.h"
#include "ui/icons.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRegularExpression>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

const QString folderGlyph = QStringLiteral("folder");

// The glyphs the icon font lays out for a text: a ligature it knows collapses to one.
QList<quint32> shapedGlyphs(const QString &text)
{
    // Initialised once, so the font is registered a single time however many ligatures are shaped.
    // If loading fails the family is empty and Qt picks another font, which the family check below
    // reports.
    static const QString family = [] {
        // The copy the program carries in its resources.
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    QFont font(family);
    font.setPixelSize(24);
    // A QTextLayout has no glyph runs until a line has been created between beginLayout() and
    // endLayout().
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        EXPECT_EQ(run.rawFont().familyName(), QStringLiteral("Material Icons"));
        glyphs += run.glyphIndexes();
    }
    return glyphs;
}

bool fontKnows(const QString &ligature)
{
    const QList<quint32> glyphs = shapedGlyphs(ligature);
    // Glyph 0 is the font's "missing" glyph, so a single glyph alone does not prove that the
    // ligature exists. An unknown name stays a run of several glyphs.
    return glyphs.size() == 1 && glyphs.first() != 0;
}

TEST(MivoraIcons, FillVariantsAndUnknownNames)
{
    struct Case {
        const char *name;
        QString expected;
    };
    const Case cases[] = {
        {"heart.fill", MivoraIcons::symbol(QStringLiteral("heart"))},
        {"music.note.fill", MivoraIcons::symbol(QStringLiteral("music.note"))},
        {"person.2.fill", MivoraIcons::symbol(QStringLiteral("person.2"))},
        // Listed ".fill" names are taken as they are.
        {"play.fill", QStringLiteral("play_arrow")},
        {"nosuchsymbol", folderGlyph},
        {"nosuchsymbol.fill", folderGlyph},
        {"", folderGlyph},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MivoraIcons::symbol(QString::fromLatin1(c.name)), c.expected) << c.name;
    }
    // Without this the "heart.fill" case would also pass if both names fell back to the folder.
    EXPECT_NE(MivoraIcons::symbol(QStringLiteral("heart")), folderGlyph);
}

TEST(MivoraIcons, EveryCategoryHasItsOwnIcon)
{
    QStringList names{CategoryInfo::customIcon()};
    for (ItemCategory c : ItemCategories::all())
        names << ItemCategories::icon(c);
    for (const QString &name : names) {
        // The folder is a legitimate icon here, so it cannot be told from the fallback and is left
        // out.
        if (name != QStringLiteral("folder")) {
            EXPECT_NE(MivoraIcons::symbol(name), folderGlyph) << name.toStdString();
        }
    }
}

TEST(MivoraIcons, EverySourceHasAGlyph)
{
    for (Source s : Sources::all()) {
        EXPECT_TRUE(MivoraIcons::sources().contains(Sources::name(s)))
            << Sources::name(s).toStdString();
    }
    EXPECT_EQ(MivoraIcons::source(QStringLiteral("nosuchsource")),
              MivoraIcons::source(QStringLiteral("web")));
}

TEST(MivoraIcons, EveryLigatureIsInTheFont)
{
    // These two prove that fontKnows() can give both answers before the loop relies on it.
    ASSERT_FALSE(fontKnows(QStringLiteral("nosuchglyph")));
    ASSERT_TRUE(fontKnows(QStringLiteral("folder")));
    QStringList ligatures = MivoraIcons::symbols().values() + MivoraIcons::sources().values();
    ligatures.removeDuplicates();
    for (const QString &ligature : ligatures) {
        EXPECT_TRUE(fontKnows(ligature)) << ligature.toStdString();
    }
}

} // namespace

// A name missing from the table silently draws a folder, so every literal symbol name the
// screens and their C++ use must be listed.
TEST(MivoraIcons, EveryNameTheScreensUseIsListed)
{
    const QDir src(QStringLiteral(MIVORA_FIXTURES "/../../src"));
    // The lookbehind skips properties such as "font.name" and longer words that end in "icon" or
    // "name".
    static const QRegularExpression qmlName(
        QStringLiteral(R"re((?<![.\w])(?:icon|name|trailingIcon)\s*:\s*"([a-z][a-z0-9.]*)")re"));
    // Only literals with a dot, such as "music.note", are taken: a plain word could be any other
    // string in the code.
    static const QRegularExpression cppName(
        QStringLiteral(R"re(QStringLiteral\("([a-z]+(?:\.[a-z0-9]+)+)"\))re"));
    QStringList missing;
    int seen = 0;
    auto scan = [&](const QString &folder, const QStringList &filters,
                    const QRegularExpression &pattern) {
        QDirIterator it(src.filePath(folder), filters, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = pattern.globalMatch(text); m.hasNext();) {
                const QString name = m.next().captured(1);
                ++seen;
                // A copy is stripped because remove() changes the string in place; "heart.fill"
                // passes when "heart" is listed.
                if (!MivoraIcons::symbols().contains(name) &&
                    !MivoraIcons::symbols().contains(QString(name).remove(QStringLiteral(".fill"))))
                    missing << file.fileName() + QStringLiteral(": ") + name;
            }
        }
    };
    scan(QStringLiteral("qml"), {QStringLiteral("*.qml")}, qmlName);
    scan(QStringLiteral("ui"), {QStringLiteral("*.cpp")}, cppName);
    // A wrong folder or a pattern that no longer matches would find nothing missing; this count
    // makes that fail.
    EXPECT_GT(seen, 20);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'\n').toStdString();
}

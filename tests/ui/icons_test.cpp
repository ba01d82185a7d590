#include "core/category.h"
#include "core/source.h"
#include "ui/icons.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

const QString folderGlyph = QStringLiteral("folder");

// The glyphs the icon font lays out for a text: a ligature it knows collapses to one.
QList<quint32> shapedGlyphs(const QString &text)
{
    static const QString family = [] {
        // The copy the program carries in its resources.
        const int id =
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    QFont font(family);
    font.setPixelSize(24);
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
    EXPECT_NE(MivoraIcons::symbol(QStringLiteral("heart")), folderGlyph);
}

TEST(MivoraIcons, EveryCategoryHasItsOwnIcon)
{
    QStringList names{CategoryInfo::customIcon()};
    for (ItemCategory c : ItemCategories::all())
        names << ItemCategories::icon(c);
    for (const QString &name : names) {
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
    ASSERT_FALSE(fontKnows(QStringLiteral("nosuchglyph")));
    ASSERT_TRUE(fontKnows(QStringLiteral("folder")));
    QStringList ligatures = MivoraIcons::symbols().values() + MivoraIcons::sources().values();
    ligatures.removeDuplicates();
    for (const QString &ligature : ligatures) {
        EXPECT_TRUE(fontKnows(ligature)) << ligature.toStdString();
    }
}

} // namespace

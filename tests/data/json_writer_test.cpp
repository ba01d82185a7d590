#include "data/json_writer.h"
#include "data/video.h"

#include <QStringEncoder>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>
#include <simdjson.h>

#include <cmath>
#include <limits>

namespace {

// The writer the library file was always written with: UTF-8 from Qt's encoder, escaped and
// laid out by rapidjson. Files must keep coming out byte for byte the same.
struct Reference {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w{buffer};

    void string(QStringView s)
    {
        std::string utf8;
        const char16_t *in = s.utf16();
        const char16_t *stop = in + s.size();
        while (in != stop && *in < 0x80)
            utf8 += char(*in++);
        if (in != stop) {
            QStringEncoder encoder(QStringEncoder::Utf8);
            const std::string::size_type at = utf8.size();
            utf8.resize(at + size_t(stop - in) * 3);
            char *end = encoder.appendToBuffer(utf8.data() + at, QStringView(in, stop));
            utf8.resize(size_t(end - utf8.data()));
        }
        w.String(utf8.data(), rapidjson::SizeType(utf8.size()));
    }
    std::string text() const { return {buffer.GetString(), buffer.GetSize()}; }
};

QString units(std::initializer_list<char16_t> u)
{
    return QString(reinterpret_cast<const QChar *>(std::data(u)), qsizetype(u.size()));
}

} // namespace

TEST(JsonWriter, StringsAreWrittenAsBefore)
{
    // Printable ASCII only: see ControlCharactersAreAlwaysEscaped for the rest.
    QString everyAscii;
    for (char16_t c = 0x20; c < 0x80; ++c)
        everyAscii += QChar(c);
    const QString cases[] = {
        QString(),
        QStringLiteral("plain ascii that is longer than sixteen characters"),
        everyAscii,
        everyAscii + everyAscii.mid(5) + everyAscii, // escapes inside and across 8-wide runs
        QStringLiteral("quote \" and backslash \\ and slash / and tab\tand\nnew line"),
        QStringLiteral("монтаж за минуту: переход, свет и цвет"),
        QStringLiteral("mixed монтаж grading кино vlog 0:42 #tag"),
        QStringLiteral("日本語のタイトル — “quotes” € ✓"),
        QStringLiteral("emoji 🎬🎵 pair at the end 😀"),
        units({u'a', 0xD800, u'b'}),           // lone high surrogate inside
        units({u'a', u'b', 0xDC00}),           // lone low surrogate at the end
        units({0xD83D}),                       // lone high surrogate at the very end
        units({0xD83D, 0xDE00, 0xDE00, u'x'}), // a pair followed by a lone low one
        units({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0xE000}),
        // Runs of eight and more two-byte characters, mixed with ASCII at every offset, and
        // broken by what must be escaped or takes three bytes.
        QStringLiteral("переходы"),
        QStringLiteral("цветокоррекция и свет, ёжик ÀÉÎõü ßÿ"),
        QStringLiteral("a монтаж b свет\"кино\tв\u0001x"),
        QStringLiteral("русский текст € дальше русский текст"),
        units({0x80, 0x7FF, 0x400, 0x44F, u'z', 0x0, 0x7FF, 0x80, 0x451, 0x410}),
    };
    for (const QString &s : cases) {
        JsonWriter mine;
        mine.string(s);
        Reference ref;
        ref.string(s);
        EXPECT_EQ(std::string(mine.view()), ref.text()) << s.toStdString();
        // Texts kept in UTF-8 come out as their UTF-16 would.
        JsonWriter fromUtf8;
        fromUtf8.utf8String(Utf8Text(s).utf8());
        EXPECT_EQ(std::string(fromUtf8.view()), ref.text()) << s.toStdString();
    }
}

TEST(JsonWriter, ControlCharactersAreAlwaysEscaped)
{
    // rapidjson's SSE2 scan let control characters through unescaped in longer texts, and a
    // library file with one of those no longer parsed at all.
    QString controls;
    for (char16_t c = 0; c < 0x20; ++c)
        controls += QChar(c);
    const QString cases[] = {controls, QStringLiteral("a title that is long enough\x01, then more"),
                             QString(40, QChar(0x1F)),
                             controls + QStringLiteral("кино") + controls};
    for (const QString &s : cases) {
        JsonWriter w;
        w.startArray();
        w.string(s);
        w.utf8String(Utf8Text(s).utf8());
        w.endArray();
        for (char c : w.view())
            EXPECT_GE(static_cast<unsigned char>(c), 0x20u);
        simdjson::dom::parser parser;
        std::string_view back;
        const simdjson::padded_string text(w.view());
        for (size_t i : {0, 1}) {
            ASSERT_EQ(parser.parse(text).at(i).get_string().get(back), simdjson::SUCCESS);
            EXPECT_EQ(QString::fromUtf8(back.data(), qsizetype(back.size())), s);
        }
    }
}

TEST(JsonWriter, DocumentsAreWrittenAsBefore)
{
    const double numbers[] = {0.0,       -0.0,  1.0,    30.0,     16.0 / 9.0,         0.5625,
                              2.0 / 3.0, 1e300, 5e-324, -123.456, 9007199254740993.0, 1e21,
                              1e-7};
    JsonWriter mine;
    Reference ref;
    mine.startObject();
    ref.w.StartObject();
    mine.key("numbers");
    ref.w.Key("numbers");
    mine.startArray();
    ref.w.StartArray();
    for (double d : numbers) {
        mine.number(d);
        ref.w.Double(d);
    }
    for (qint64 i : {qint64(0), qint64(-1), qint64(1) << 53, std::numeric_limits<qint64>::min(),
                     std::numeric_limits<qint64>::max()}) {
        mine.integer(i);
        ref.w.Int64(i);
    }
    mine.endArray();
    ref.w.EndArray();
    mine.key("empty");
    ref.w.Key("empty");
    mine.startObject();
    ref.w.StartObject();
    mine.endObject();
    ref.w.EndObject();
    mine.key("nested");
    ref.w.Key("nested");
    mine.startArray();
    ref.w.StartArray();
    mine.startArray();
    ref.w.StartArray();
    mine.endArray();
    ref.w.EndArray();
    mine.strings({QStringLiteral("a"), QStringLiteral("б")});
    ref.w.StartArray();
    ref.string(u"a");
    ref.string(u"б");
    ref.w.EndArray();
    mine.null();
    ref.w.Null();
    mine.boolean(true);
    ref.w.Bool(true);
    mine.boolean(false);
    ref.w.Bool(false);
    mine.endArray();
    ref.w.EndArray();
    mine.key("a \"key\"");
    ref.w.Key("a \"key\"");
    mine.string(QStringLiteral("v"));
    ref.string(u"v");
    mine.endObject();
    ref.w.EndObject();
    EXPECT_EQ(std::string(mine.view()), ref.text());
}

TEST(JsonWriter, NumbersJsonCannotHoldAreNull)
{
    // rapidjson wrote nothing at all for these, leaving a file that no longer parses.
    JsonWriter w;
    w.startArray();
    w.number(std::numeric_limits<double>::quiet_NaN());
    w.number(std::numeric_limits<double>::infinity());
    w.number(-std::numeric_limits<double>::infinity());
    w.number(1.5);
    w.endArray();
    EXPECT_EQ(std::string(w.view()), "[null,null,null,1.5]");
}

TEST(JsonWriter, DrainHandsOverPiecesThatAddUpToTheDocument)
{
    JsonWriter whole;
    JsonWriter pieces;
    std::string drained;
    auto collect = [&drained](std::string_view piece) {
        drained += piece;
        return true;
    };
    for (JsonWriter *w : {&whole, &pieces}) {
        w->startArray();
        for (int i = 0; i < 1000; ++i) {
            w->string(QStringLiteral("item %1 — длинный текст").arg(i));
            if (w == &pieces && i % 97 == 0) {
                EXPECT_TRUE(w->drain(collect));
            }
        }
        w->endArray();
    }
    EXPECT_TRUE(pieces.drain(collect));
    EXPECT_EQ(drained, std::string(whole.view()));
    EXPECT_EQ(pieces.size(), 0u);
    EXPECT_FALSE(pieces.drain([](std::string_view) { return false; }));
}

#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

// A long text kept in UTF-8, and compressed when long: descriptions are most of a large
// library's memory. Assigned from and read as a QString. Copies share their bytes, and any
// thread may read a text while others read it too.
class Utf8Text {
public:
    // Shorter texts stay plain: a frame's header and the lack of repeats eat the gain.
    static constexpr qsizetype CompressFrom = 200;

    Utf8Text() = default;
    Utf8Text(const QString &text);
    // `utf8` must be valid UTF-8 (as a JSON reader's strings are).
    static Utf8Text fromUtf8(std::string_view utf8);

    QString toString() const;
    operator QString() const { return toString(); }
    // The plain bytes: shared when kept plain, unpacked when kept compressed.
    QByteArray utf8() const;
    // The plain bytes without a new buffer: its own when kept plain, else unpacked into
    // `scratch`. Valid while both are unchanged.
    std::string_view utf8(QByteArray &scratch) const;
    bool isEmpty() const { return _bytes.isEmpty(); }
    bool isCompressed() const { return _compressed; }
    // The plain text's size in bytes, without unpacking it.
    qsizetype size() const;
    // The bytes it holds, compressed or not.
    qsizetype storedSize() const { return _bytes.size(); }

    friend bool operator==(const Utf8Text &a, const Utf8Text &b);

private:
    void keep(std::string_view utf8);

    QByteArray _bytes;
    bool _compressed = false;
};

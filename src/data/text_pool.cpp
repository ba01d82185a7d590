#include "data/text_pool.h"

#include "data/json_io.h"

QString TextPool::text(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > KeepUpTo)
        return JsonRead::toQString(utf8);
    const auto found = _texts.find(utf8);
    if (found != _texts.end())
        return found->second;
    QString s = JsonRead::toQString(utf8);
    _texts.emplace(std::string(utf8), s);
    return s;
}

void TextPool::start()
{
    _key.clear();
    _elements.clear();
}

void TextPool::add(std::string_view utf8)
{
    // Lengths keep ["a b"] and ["a", "b"] apart.
    const auto n = uint32_t(utf8.size());
    _key.append(reinterpret_cast<const char *>(&n), sizeof n);
    _key.append(utf8);
    _elements.push_back(utf8);
}

QStringList TextPool::list()
{
    if (_elements.empty())
        return QStringList();
    const bool keep = _key.size() <= 4 * KeepUpTo;
    if (keep) {
        const auto found = _lists.find(std::string_view(_key));
        if (found != _lists.end())
            return found->second;
    }
    QStringList out;
    out.reserve(qsizetype(_elements.size()));
    for (const std::string_view e : _elements)
        out.append(text(e));
    if (keep)
        _lists.emplace(_key, out);
    return out;
}

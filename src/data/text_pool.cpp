#include "data/text_pool.h"

#include "data/json_io.h"

QString TextPool::text(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > KeepUpTo)
        return JsonRead::toQString(utf8);
    const auto found = _texts.find(utf8);
    if (found != _texts.end())
        return found->second;
    QString &kept = _texts.emplace(std::string(utf8), JsonRead::toQString(utf8)).first->second;
    _newTexts.push_back(&kept);
    return kept;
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
        _newLists.push_back(&_lists.emplace(_key, out).first->second);
    return out;
}

TextPool::Replacements TextPool::settle(Shared &shared)
{
    Replacements out;
    if (_newTexts.empty() && _newLists.empty())
        return out;
    std::lock_guard lock(shared.mutex);
    for (QString *text : _newTexts) {
        const auto found = shared.texts.constFind(*text);
        if (found == shared.texts.cend()) {
            shared.texts.insert(*text);
        } else {
            out.texts.insert(text->constData(), *found);
            *text = *found;
        }
    }
    for (QStringList *list : _newLists) {
        const void *given = list->constData();
        // Its elements first, so that the list is made of shared copies too.
        for (qsizetype i = 0; i < list->size(); ++i) {
            const auto replaced = out.texts.constFind(list->at(i).constData());
            if (replaced != out.texts.cend())
                (*list)[i] = *replaced;
        }
        const auto found = shared.lists.constFind(*list);
        if (found == shared.lists.cend())
            shared.lists.insert(*list);
        else
            *list = *found;
        if (list->constData() != given)
            out.lists.insert(given, *list);
    }
    _newTexts.clear();
    _newLists.clear();
    return out;
}

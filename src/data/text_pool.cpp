/*
 * Turns UTF-8 bytes into strings and lists through two hash tables, so that equal input up to the
 * size limit gives copies sharing their data. What a table lacked is also queued with its hash.
 * settle() works the queues off under the shared lock: the first pool to bring a value supplies
 * the shared copy, and later pools switch their table entries to it.
 */
#include "data/text_pool.h"

#include "data/json_io.h"

#include <QAnyStringView>

#include <functional>

namespace {
size_t hashOf(std::string_view utf8)
{
    // A real hash of 0 becomes 1, because 0 marks a free slot; texts that then meet at 1 are told
    // apart by comparing them.
    const size_t h = std::hash<std::string_view>()(utf8);
    return h ? h : 1;
}

bool equal(const QString &text, std::string_view utf8)
{
    return QAnyStringView::equal(QStringView(text), QUtf8StringView(utf8.data(), utf8.size()));
}
} // namespace

// `free` has to come from find() with the same hash and no put() in between. Growing replaces the
// array, so no slot reference may be used after this call.
template <typename T> void TextPool::Table<T>::put(Slot &free, size_t hash, const T &value)
{
    free.hash = hash;
    free.value = value;
    // Of 64 cells, the 32nd entry still fits and the 33rd doubles them to 128. The half left free
    // is what ends the probing in find().
    if (++used * 2 <= cells.size())
        return;
    std::vector<Slot> old(cells.size() * 2);
    old.swap(cells);
    const size_t mask = cells.size() - 1;
    for (Slot &s : old) {
        if (s.hash == 0)
            continue;
        size_t i = s.hash & mask;
        while (cells[i].hash != 0)
            i = (i + 1) & mask;
        cells[i].hash = s.hash;
        cells[i].value = std::move(s.value);
    }
}

QString TextPool::text(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > KeepUpTo)
        return JsonRead::toQString(utf8);
    const size_t hash = hashOf(utf8);
    auto &slot = _texts.find(hash, [utf8](const QString &s) { return equal(s, utf8); });
    if (slot.hash != 0)
        return slot.value;
    const QString made = JsonRead::toQString(utf8);
    _texts.put(slot, hash, made);
    _newTexts.emplace_back(hash, made);
    return made;
}

void TextPool::start()
{
    _elements.clear();
    _listHash = 0;
}

void TextPool::add(std::string_view utf8)
{
    // Position matters: ["a", "b"] and ["b", "a"] are other lists.
    _listHash = _listHash * 1000003 ^ std::hash<std::string_view>()(utf8);
    // Only the view is kept, so the bytes must stay valid until list() has run.
    _elements.push_back(utf8);
}

QStringList TextPool::list()
{
    if (_elements.empty())
        return QStringList();
    const size_t hash = _listHash ? _listHash : 1;
    auto same = [this](const QStringList &l) {
        if (size_t(l.size()) != _elements.size())
            return false;
        for (size_t i = 0; i < _elements.size(); ++i) {
            if (!equal(l.at(qsizetype(i)), _elements[i]))
                return false;
        }
        return true;
    };
    auto &slot = _lists.find(hash, same);
    if (slot.hash != 0)
        return slot.value;
    QStringList out;
    out.reserve(qsizetype(_elements.size()));
    // text() can grow `_texts` but leaves `_lists` alone, so `slot` is still valid for the put()
    // below.
    for (const std::string_view e : _elements)
        out.append(text(e));
    _lists.put(slot, hash, out);
    _newLists.emplace_back(hash, out);
    return out;
}

TextPool::Replacements TextPool::settle(Shared &shared)
{
    Replacements out;
    if (_newTexts.empty() && _newLists.empty())
        return out;
    std::lock_guard lock(shared.mutex);
    for (auto &[hash, text] : _newTexts) {
        const auto found = shared.texts.constFind(text);
        if (found == shared.texts.cend()) {
            shared.texts.insert(text);
            continue;
        }
        const void *given = text.constData();
        out.texts.insert(given, *found);
        // Later reads give the shared copy.
        _texts.find(hash, [given](const QString &s) { return s.constData() == given; }).value =
            *found;
    }
    for (auto &[hash, list] : _newLists) {
        const void *given = list.constData();
        QStringList made = list;
        // Its elements first, so that the list is made of shared copies too.
        for (qsizetype i = 0; i < made.size(); ++i) {
            const auto replaced = out.texts.constFind(made.at(i).constData());
            if (replaced != out.texts.cend())
                made[i] = *replaced;
        }
        const auto found = shared.lists.constFind(made);
        if (found == shared.lists.cend())
            shared.lists.insert(made);
        else
            made = *found;
        // The address differs when a shared list was found, but also when replacing an element
        // detached `made` from the given array.
        if (made.constData() != given) {
            out.lists.insert(given, made);
            _lists.find(hash, [given](const QStringList &l) { return l.constData() == given; })
                .value = made;
        }
    }
    _newTexts.clear();
    _newLists.clear();
    return out;
}

/*
 * Holds the values of the folder form between a library folder and the QML fields bound to it.
 * Both ways of construction end in attach(), which copies the folder into the form; from then on a
 * set _library also marks the form as filled. An empty _folderId stands for a new folder
 * throughout. save() writes the fields back and starts the job that applies the rules to the
 * items.
 */
#include "ui/folders/folder_editor_state.h"

#include "core/category.h"
#include "core/l10n.h"
#include "data/library.h"
#include "ui/folders/folder_rules_job.h"
#include "ui/services.h"

#include <QDebug>

FolderEditorState::FolderEditorState(QObject *parent) : QObject(parent) {}

FolderEditorState::FolderEditorState(Library &library, const QString &folderId, QObject *parent)
    : QObject(parent), _folderId(folderId)
{
    attach(library);
}

void FolderEditorState::componentComplete()
{
    // The other constructor has already attached; filling the form a second time would overwrite
    // edits.
    if (_library)
        return;
    Services *services = Services::of(this);
    if (!services) {
        qWarning() << "Mivora: the folder editor has no services";
        return;
    }
    attach(*services->library());
}

void FolderEditorState::setFolderId(const QString &id)
{
    // The form is filled once, from the folder it was opened for.
    if (_library || id == _folderId)
        return;
    // Only the id is kept here; the folder's fields are read in attach(), once the library is
    // known.
    _folderId = id;
    Q_EMIT loaded();
}

void FolderEditorState::attach(Library &library)
{
    _library = &library;
    if (const Folder *f = _folderId.isEmpty() ? nullptr : library.folder(_folderId)) {
        _name = f->name;
        _symbol = f->symbol;
        _words = f->autoKeywords.join(QStringLiteral(", "));
        _categories = f->autoCategories;
    } else {
        // An id the library doesn't know turns the form into one for a new folder, with the
        // fields' defaults left in place.
        _folderId.clear();
    }
    Q_EMIT loaded();
    Q_EMIT nameChanged();
    Q_EMIT symbolChanged();
    Q_EMIT wordsChanged();
    Q_EMIT categoriesChanged();
}

QStringList FolderEditorState::symbols()
{
    return {QStringLiteral("folder"),         QStringLiteral("heart"),
            QStringLiteral("star"),           QStringLiteral("film"),
            QStringLiteral("sparkles"),       QStringLiteral("scissors"),
            QStringLiteral("camera.filters"), QStringLiteral("waveform"),
            QStringLiteral("music.note"),     QStringLiteral("lightbulb"),
            QStringLiteral("bookmark"),       QStringLiteral("flame"),
            QStringLiteral("paintbrush"),     QStringLiteral("camera"),
            QStringLiteral("person.2"),       QStringLiteral("airplane"),
            QStringLiteral("gamecontroller"), QStringLiteral("graduationcap")};
}

QStringList FolderEditorState::keywords(const QString &field)
{
    QStringList out;
    // "cats, ,dogs " gives "cats" and "dogs"; repeated words are kept. attach() joins with the
    // same comma, so a stored keyword containing one comes back as two.
    for (const QString &piece : field.split(QLatin1Char(','))) {
        const QString word = piece.trimmed();
        if (!word.isEmpty())
            out.append(word);
    }
    return out;
}

QString FolderEditorState::title() const
{
    return L10n::tr(isNew() ? QStringLiteral("Новая папка") : QStringLiteral("Папка"));
}

QVariantList FolderEditorState::chips() const
{
    QVariantList out;
    for (ItemCategory c : ItemCategories::all())
        out.append(QVariantMap{{QStringLiteral("key"), ItemCategories::name(c)},
                               {QStringLiteral("title"), ItemCategories::title(c)},
                               {QStringLiteral("icon"), ItemCategories::icon(c)}});
    return out;
}

void FolderEditorState::toggleCategory(const QString &key)
{
    // removeOne() is false when the key was absent, so one call both tests and removes. Toggling a
    // in [a, b] gives [b], and toggling it again gives [b, a].
    if (!_categories.removeOne(key))
        _categories.append(key);
    Q_EMIT categoriesChanged();
}

bool FolderEditorState::save()
{
    const QString name = _name.trimmed();
    if (name.isEmpty() || !_library)
        return false;
    // Looked up afresh, as the form keeps no pointer to the folder: null means new or deleted
    // meanwhile.
    Folder *folder = isNew() ? nullptr : _library->folder(_folderId);
    {
        // The folder's own fields are one change, shown at once; the items it collects
        // follow when the rules have gone through the library.
        Library::Batch batch(*_library);
        // A folder deleted while its editor was open is made again rather than losing
        // the user's work.
        if (!folder)
            folder = _library->createFolder(name, _symbol);
        folder->name = name;
        folder->symbol = _symbol;
        folder->autoKeywords = keywords(_words);
        folder->autoCategories = _categories;
        _library->changedFolders();
    }
    // With the id kept, another save changes this folder instead of creating a second one.
    _folderId = folder->id;
    // The job copies the folder rules as it is constructed, so it must start after the new ones
    // are written.
    FolderRulesJob::start(*_library);
    return true;
}

#pragma once

#include "services/metadata.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqml.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Library;
class Prefs;
class Video;

// The add sheet's folder chips: one row per library folder, in library order, with its item
// count and whether the sheet has it chosen.
class AddSheetFolders : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The folder chips belong to the add sheet's state")

public:
    enum Role { FolderIdRole = Qt::UserRole + 1, NameRole, SymbolRole, CountRole, ChosenRole };

    struct Row {
        QString folderId;
        QString name;
        QString symbol;
        int count = 0;
        bool chosen = false;
        bool operator==(const Row &) const = default;
    };

    explicit AddSheetFolders(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<Row> &rows() const { return _rows; }
    // Rows that keep their folders in place change in place; any other change resets.
    void setRows(std::vector<Row> rows);

private:
    std::vector<Row> _rows;
};

// What the add sheet shows and does: the link found in the typed or pasted text, a preview
// fetched for it after a pause in typing, the proposed and chosen category, the chosen
// folders, note and favourite mark, and saving into the library. The QML lays it out and
// forwards the user's actions here.
class AddSheetState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The link field's text.
    Q_PROPERTY(QString linkText READ linkText NOTIFY linkTextChanged)
    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY noteTextChanged)
    Q_PROPERTY(bool hasLink READ hasLink NOTIFY linkChanged)
    // The link the field holds, as text; empty when there is none.
    Q_PROPERTY(QString currentLink READ currentLinkText NOTIFY linkChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY linkChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // A preview for the link on screen has arrived.
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged)
    // Placeholder lines stand in for the texts while the first preview is on its way.
    Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY previewChanged)
    Q_PROPERTY(QString displayTitle READ displayTitle NOTIFY previewChanged)
    // The author (when known) and the source's name.
    Q_PROPERTY(QString authorLine READ authorLine NOTIFY previewChanged)
    Q_PROPERTY(QString description READ description NOTIFY previewChanged)
    // The picture's address (the preview's, else the link's YouTube picture); empty when none.
    Q_PROPERTY(QString thumbnailUrl READ thumbnailUrl NOTIFY previewChanged)
    // The source's value name ("youtube", …, "web") and its symbol name for the badge.
    Q_PROPERTY(QString source READ sourceName NOTIFY previewChanged)
    Q_PROPERTY(QString sourceIcon READ sourceIcon NOTIFY previewChanged)
    // The picture's aspect ratio, clamped to what the sheet shows.
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY previewChanged)
    Q_PROPERTY(QString existingId READ existingId NOTIFY existingChanged)
    Q_PROPERTY(bool isDuplicate READ isDuplicate NOTIFY existingChanged)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY existingChanged)
    Q_PROPERTY(QString chosenCategory READ chosenCategory NOTIFY categoryChanged)
    Q_PROPERTY(QString suggestedCategory READ suggestedCategory NOTIFY categoryChanged)
    // The category pill: the shown key (chosen, else suggested; empty when neither), its
    // title and symbol name.
    Q_PROPERTY(QString categoryKey READ categoryKey NOTIFY categoryChanged)
    Q_PROPERTY(QString categoryTitle READ categoryTitle NOTIFY categoryChanged)
    Q_PROPERTY(QString categoryIcon READ categoryIcon NOTIFY categoryChanged)
    Q_PROPERTY(AddSheetFolders *folders READ folders CONSTANT)
    Q_PROPERTY(QStringList chosenFolders READ chosenFolders NOTIFY foldersChanged)
    Q_PROPERTY(QString folderLine READ folderLine NOTIFY foldersChanged)
    Q_PROPERTY(bool favorite READ favorite NOTIFY favoriteChanged)

public:
    static constexpr int debounceMs = 450;
    static constexpr double minAspect = 0.75;
    static constexpr double maxAspect = 16.0 / 9.0;
    static constexpr double maxPictureHeight = 280;
    // A suggestion must be surer than this to be shown.
    static constexpr double suggestionThreshold = 0.25;
    // A rest of the shared message longer than this is not taken as the note.
    static constexpr int maxSharedNote = 399;

    // Fetches a link's preview; done runs once unless context is destroyed first.
    using Fetcher = std::function<void(const QUrl &uri, QObject *context, MetadataService::Done)>;
    // The clipboard's text; none when it cannot be read.
    using ClipboardReader = std::function<std::optional<QString>()>;

    // From QML: the services are taken from the engine's Services when the component is
    // complete.
    explicit AddSheetState(QObject *parent = nullptr);
    // Without preferences the texts do not follow a language switch (tests).
    explicit AddSheetState(Library &library, Prefs *prefs = nullptr, QObject *parent = nullptr);
    ~AddSheetState() override;

    // Never empty: every load goes through it.
    void setFetcher(Fetcher fetcher) { _fetch = std::move(fetcher); }
    void setDebounceInterval(int ms) { _debounceMs = ms; }
    void setClipboardReader(ClipboardReader reader) { _readClipboard = std::move(reader); }

    QString linkText() const { return _linkText; }
    QString noteText() const { return _noteText; }
    void setNoteText(const QString &text);
    bool hasLink() const { return _current.has_value(); }
    bool canSave() const { return hasLink(); }
    const std::optional<QUrl> &currentLink() const { return _current; }
    QString currentLinkText() const;
    bool loading() const { return _loading; }
    // The last preview, when it was loaded for the link on screen.
    const Metadata *preview() const;
    bool hasPreview() const { return preview() != nullptr; }
    bool showPlaceholder() const { return _loading && !hasPreview(); }
    QString displayTitle() const;
    QString authorLine() const;
    QString description() const;
    QString thumbnailUrl() const;
    QString sourceName() const;
    QString sourceIcon() const;
    double aspectRatio() const;
    QString existingId() const { return _existingId; }
    bool isDuplicate() const { return !_existingId.isEmpty(); }
    QString saveLabel() const;
    QString chosenCategory() const { return _chosenCategory.value_or(QString()); }
    QString suggestedCategory() const;
    QString categoryKey() const;
    QString categoryTitle() const;
    QString categoryIcon() const;
    AddSheetFolders *folders() { return &_folders; }
    QStringList chosenFolders() const { return _chosenFolders; }
    QString folderLine() const;
    bool favorite() const { return _favorite; }
    bool isOpen() const { return _open; }

    // The picture's box in a column of the given width: the clamped aspect ratio, at most
    // 280 high, so a tall picture is at most ratio × 280 wide.
    Q_INVOKABLE static QSizeF pictureSize(double aspectRatio, double availableWidth);
    static double clampedAspect(double aspectRatio);

    // What the sheet does when it opens with the given starting text.
    Q_INVOKABLE void open(const QString &text);
    // A shared or pasted message: its link into the link field, the words around it into
    // the note.
    Q_INVOKABLE void setText(const QString &text);
    Q_INVOKABLE void pasteFromClipboard(bool quiet = false);
    // Every edit of the link field; immediate loads the preview without the typing pause.
    Q_INVOKABLE void changed(const QString &text, bool immediate = false);
    Q_INVOKABLE void save();
    Q_INVOKABLE void toggleFolder(const QString &folderId);
    // A new folder with that name, chosen at once; a blank name does nothing.
    Q_INVOKABLE void createFolder(const QString &name);
    // A key from the category picker; an empty key chooses none.
    Q_INVOKABLE void chooseCategory(const QString &key);
    Q_INVOKABLE void toggleFavorite();
    // The sheet is going away: no preview is loaded or applied any more.
    Q_INVOKABLE void close();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void linkTextChanged();
    void noteTextChanged();
    void linkChanged();
    void loadingChanged();
    void previewChanged();
    void existingChanged();
    void categoryChanged();
    void foldersChanged();
    void favoriteChanged();
    // Saved: the sheet closes.
    void closeRequested();
    void noticeRequested(const QString &text, const QString &icon);
    void focusLinkRequested();

private:
    void attach(Library &library, Prefs *prefs);
    void setLinkText(const QString &text);
    void setLoading(bool loading);
    void setSuggested(std::optional<QString> key);
    void load(const QUrl &uri);
    void apply(const QUrl &uri, const Metadata &metadata);
    void refreshExisting();
    void rebuildFolders();
    // Rebuilds the record the preview describes and announces it.
    void refreshRecord();
    void copyPreview(Video &item) const;

    QPointer<Library> _library;
    Fetcher _fetch;
    ClipboardReader _readClipboard;
    int _debounceMs = debounceMs;
    QTimer _debounce;

    QString _linkText;
    QString _noteText;
    std::optional<QUrl> _current;
    // The last completed preview and the link it was loaded for.
    std::optional<Metadata> _preview;
    QUrl _previewUri;
    bool _loading = false;
    int _generation = 0;
    std::optional<QString> _chosenCategory;
    std::optional<QString> _suggestedCategory;
    QStringList _chosenFolders;
    bool _favorite = false;
    // The link and its preview as a record, for the texts and the picture; none without a link.
    std::unique_ptr<Video> _record;
    QString _existingId;
    AddSheetFolders _folders;
    bool _open = true;
};

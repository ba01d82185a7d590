#pragma once

#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <vector>

class Library;

// The library in numbers, as the statistics sheet shows it.
struct LibraryStats {
    struct Bar {
        QString label;
        QString icon; // empty: none
        int count = 0;
        double ratio = 0; // count relative to the largest count of its list
        bool operator==(const Bar &) const = default;
    };
    int total = 0;
    int week = 0;         // saved less than seven whole days ago
    QString watched;      // "42%"
    std::vector<Bar> sources;
    std::vector<Bar> categories;

    static constexpr int maxCategories = 12;
    static LibraryStats of(const Library &library,
                           const QDateTime &now = QDateTime::currentDateTimeUtc());
};

// The statistics sheet's figures, taken once when the sheet opens.
class StatsModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(int week READ week NOTIFY changed)
    Q_PROPERTY(QString watched READ watched NOTIFY changed)
    // Bars: {label, icon, count, ratio}.
    Q_PROPERTY(QVariantList sources READ sources NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)

public:
    explicit StatsModel(QObject *parent = nullptr);

    int total() const { return _stats.total; }
    int week() const { return _stats.week; }
    QString watched() const { return _stats.watched; }
    QVariantList sources() const;
    QVariantList categories() const;

    void load(const Library &library);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    LibraryStats _stats;
};

/*
 * Checks the shortcut table for both platforms in one run, which works because the table takes the
 * platform as an argument. The tests compare the keys of chosen actions, make sure that the texts
 * parse and do not collide, and check that the list model serves the same rows as the table of the
 * running platform.
 */
#include "ui/shortcuts.h"

#include <QKeySequence>
#include <QMetaEnum>
#include <QSet>

#include <gtest/gtest.h>

namespace {
using A = Shortcuts::Action;
using P = Shortcuts::Platform;

// An action missing from the table gives an empty list, which equals none of the expected ones.
QStringList keysOf(P platform, A action)
{
    for (const Shortcuts::Entry &entry : Shortcuts::table(platform))
        if (entry.action == action)
            return entry.keySequences;
    return {};
}
} // namespace

TEST(Shortcuts, KeysPerPlatform)
{
    struct Case {
        A action;
        QStringList other;
        QStringList macOS;
    };
    // On macOS Qt's "Ctrl" is Command and "Meta" is Control.
    const Case cases[] = {
        {A::Add, {"Ctrl+N"}, {"Ctrl+N", "Meta+N"}},
        {A::Paste, {"Ctrl+Shift+V"}, {"Ctrl+Shift+V", "Meta+Shift+V"}},
        {A::Search, {"Ctrl+F"}, {"Ctrl+F", "Meta+F"}},
        {A::Library, {"Ctrl+1"}, {"Meta+1"}},
        {A::Folders, {"Ctrl+2"}, {"Meta+2"}},
        {A::Settings, {"Ctrl+,"}, {"Ctrl+,", "Meta+,"}},
    };
    // Lists compare in order, so on macOS "Ctrl+N" must stand before "Meta+N".
    for (const Case &c : cases) {
        SCOPED_TRACE(QMetaEnum::fromType<A>().valueToKey(int(c.action)));
        EXPECT_EQ(keysOf(P::Other, c.action), c.other);
        EXPECT_EQ(keysOf(P::MacOS, c.action), c.macOS);
    }
    // Every action is listed once.
    for (P platform : {P::Other, P::MacOS})
        EXPECT_EQ(Shortcuts::table(platform).size(), size_t(QMetaEnum::fromType<A>().keyCount()));
}

// Each key sequence is one chord Qt can read, and no two actions share one.
TEST(Shortcuts, SequencesAreValidAndDistinct)
{
    for (P platform : {P::Other, P::MacOS}) {
        // Starts empty for each platform: the same chord may serve both, but not two actions of
        // one.
        QSet<QKeySequence> seen;
        for (const Shortcuts::Entry &entry : Shortcuts::table(platform)) {
            ASSERT_FALSE(entry.keySequences.isEmpty());
            for (const QString &text : entry.keySequences) {
                const QKeySequence sequence(text);
                // A comma also separates chords in Qt's text form, so this proves that "Ctrl+," is
                // read as one chord with the comma key.
                EXPECT_EQ(sequence.count(), 1) << text.toStdString();
                EXPECT_NE(sequence[0].key(), Qt::Key_unknown) << text.toStdString();
                EXPECT_FALSE(seen.contains(sequence)) << text.toStdString();
                seen.insert(sequence);
            }
        }
    }
}

TEST(Shortcuts, ModelServesTheRunningPlatform)
{
    Shortcuts model;
    const std::vector<Shortcuts::Entry> table = Shortcuts::table(Shortcuts::currentPlatform());
    ASSERT_EQ(model.rowCount(), int(table.size()));
    // Roles are found by the names QML uses. An unknown name would give 0, which is
    // Qt::DisplayRole, and the model has no data for that.
    const QHash<int, QByteArray> roles = model.roleNames();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        EXPECT_EQ(model.data(index, roles.key("action")).toInt(), int(table[size_t(row)].action));
        EXPECT_EQ(model.data(index, roles.key("keySequences")).toStringList(),
                  table[size_t(row)].keySequences);
    }
    EXPECT_FALSE(model.data(model.index(0), Qt::DisplayRole).isValid());
}

#pragma once

#include "Library/HistoryRows.h"
#include "Library/LibrarySectionModel.h"

/// "Historique": the latest viewing events, newest first, each opening its title while the title is
/// in the library, and the erasing of the whole history (positions and watched marks stay).
class HistoryModel : public LibrarySectionModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HistoryRows* rows READ rows CONSTANT FINAL)
    /// "57 événements enregistrés", "0 événement enregistré".
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed FINAL)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed FINAL)

public:
    explicit HistoryModel(QObject* parent = nullptr);

    [[nodiscard]] HistoryRows* rows() { return &m_rows; }
    [[nodiscard]] QString countLine() const;
    [[nodiscard]] bool isEmpty() const { return m_rows.rows().isEmpty(); }

    /// Opens the title's page; nothing for a title that left the library.
    Q_INVOKABLE void open(const QString& mediaID) const;
    /// Erases every viewing event; the store says so in its banner.
    Q_INVOKABLE void clear() const;

protected:
    void recompute() override;
    void followItem(const LibraryItem& before, const LibraryItem& after) override;
    [[nodiscard]] QList<StoreSignal> followedLists() const override { return { &LibraryStore::historyChanged }; }
    /// New events: the rows already made stay as they are, only the new ones are made.
    void followList() override;

private:
    /// The rows of the store's history; `made` gives the rows that can be kept, by event.
    void show(const QHash<qint64, const HistoryRowData*>& made);

    HistoryRows m_rows;
};

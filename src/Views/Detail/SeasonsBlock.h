#pragma once

#include "Models/LibraryItem.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

Q_MOC_INCLUDE("Detail/EpisodeList.h")
Q_MOC_INCLUDE("Detail/TitlePage.h")
Q_MOC_INCLUDE("Store/LibraryStore.h")

class EpisodeList;
class LibraryStore;
class TitlePage;

/// The seasons block of a series page: the header's watched count, the season menu, the mark menu
/// and the files of the shown season. It keeps nothing of its own: the series is the page's latest
/// version of it and the chosen season is the page's, so both survive the block being redrawn.
class SeasonsBlock : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TitlePage* page READ page WRITE setPage NOTIFY pageChanged FINAL)
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    Q_PROPERTY(QString mediaID READ mediaID NOTIFY pageChanged FINAL)
    Q_PROPERTY(QString watchedLine READ watchedLine NOTIFY changed FINAL)
    Q_PROPERTY(bool showsSeasonMenu READ showsSeasonMenu NOTIFY changed FINAL)
    Q_PROPERTY(QString seasonLabel READ seasonLabel NOTIFY changed FINAL)
    /// One map per season, ascending: "season", "text" ("Saison 2 · 8 ép.") and "checked" (shown).
    Q_PROPERTY(QVariantList seasonEntries READ seasonEntries NOTIFY changed FINAL)
    Q_PROPERTY(EpisodeList* episodes READ episodes CONSTANT FINAL)

public:
    explicit SeasonsBlock(QObject* parent = nullptr);

    /// The season shown: the chosen one, even when no file carries it any more; else the lowest
    /// season; else 1.
    [[nodiscard]] static qint64 currentSeason(const LibraryItem& series, std::optional<qint64> chosen);
    /// "3/10 vus": watched files over all files, those without a season included.
    [[nodiscard]] static QString watchedLineOf(const LibraryItem& series);
    [[nodiscard]] static QString seasonEntryText(qint64 season, qsizetype files);

    [[nodiscard]] TitlePage* page() const { return m_page; }
    void setPage(TitlePage* page);
    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] QString mediaID() const;
    [[nodiscard]] QString watchedLine() const;
    [[nodiscard]] bool showsSeasonMenu() const;
    [[nodiscard]] QString seasonLabel() const;
    [[nodiscard]] QVariantList seasonEntries() const;
    [[nodiscard]] EpisodeList* episodes() const { return m_episodes; }
    [[nodiscard]] qint64 current() const;

    Q_INVOKABLE void chooseSeason(qint64 season);
    /// The season of the menu's entry at `index`; nothing for a place outside the entries.
    Q_INVOKABLE void chooseEntry(int index);
    /// Marks each listed file of the shown season, one by one, without a banner.
    Q_INVOKABLE void setSeasonWatched(bool watched);
    /// Marks every file of the series; the store confirms in its banner.
    Q_INVOKABLE void setSeriesWatched(bool watched);

signals:
    void pageChanged();
    void storeChanged();
    void changed();

private:
    void refresh();
    [[nodiscard]] LibraryItem series() const;

    QPointer<TitlePage> m_page;
    QPointer<LibraryStore> m_store;
    EpisodeList* m_episodes;
    QMetaObject::Connection m_itemConnection;
    QMetaObject::Connection m_seasonConnection;
};

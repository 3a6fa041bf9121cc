#pragma once

#include "Components/PosterModel.h"
#include "Library/LibrarySectionModel.h"

#include <QVariantList>
#include <array>

/// "Récemment ajoutés": the whole library, newest additions first, cut into its age groups, with
/// the time of the last scan in the header. Posters keep the density's width in TV mode.
class RecentlyAddedModel : public LibrarySectionModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The groups that hold a title, in their fixed order: `title`, `subtitle` ("12 titres") and
    /// `titles` (a PosterModel). Told only when a group comes, goes or changes its count: a change
    /// of titles inside the groups reaches their models alone.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged FINAL)
    /// "Dernière analyse il y a 2 heures"; empty before the first scan.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed FINAL)
    Q_PROPERTY(bool libraryEmpty READ libraryEmpty NOTIFY changed FINAL)

public:
    explicit RecentlyAddedModel(QObject* parent = nullptr);

    [[nodiscard]] QVariantList groups() const { return m_groups; }
    [[nodiscard]] QString subtitle() const { return m_subtitle; }
    [[nodiscard]] bool libraryEmpty() const { return m_libraryEmpty; }

Q_SIGNALS:
    void groupsChanged();

protected:
    void recompute() override;
    void followItem(const LibraryItem& before, const LibraryItem& after) override;
    [[nodiscard]] QList<StoreSignal> followedLists() const override { return { &LibraryStore::lastScanDateChanged }; }
    [[nodiscard]] bool widensInTVMode() const override { return false; }

private:
    /// One model per group title, so that a group keeps its cards while titles come and go.
    std::array<PosterModel, 4> m_models;
    QVariantList m_groups;
    QString m_subtitle;
    bool m_libraryEmpty = true;
};

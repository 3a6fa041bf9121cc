#pragma once

#include "Components/PosterModel.h"
#include "Library/LibrarySectionModel.h"

/// The page of one user collection: its name, "3 titres · créée il y a 2 jours", and its titles
/// that the library holds, in the order they were added. Shows the collection anew whenever the
/// store republishes it.
class CollectionDetailModel : public LibrarySectionModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString collectionID READ collectionID WRITE setCollectionID NOTIFY collectionIDChanged FINAL)
    Q_PROPERTY(PosterModel* titles READ titles CONSTANT FINAL)
    Q_PROPERTY(QString name READ name NOTIFY changed FINAL)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed FINAL)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed FINAL)

public:
    explicit CollectionDetailModel(QObject* parent = nullptr);

    [[nodiscard]] QString collectionID() const { return m_collectionID; }
    void setCollectionID(const QString& collectionID);
    [[nodiscard]] PosterModel* titles() { return &m_titles; }
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString subtitle() const { return m_subtitle; }
    [[nodiscard]] bool isEmpty() const { return m_titles.count() == 0; }

Q_SIGNALS:
    void collectionIDChanged();

protected:
    void recompute() override;
    [[nodiscard]] QList<StoreSignal> followedLists() const override { return { &LibraryStore::collectionsChanged }; }

private:
    QString m_collectionID;
    PosterModel m_titles;
    QString m_name;
    QString m_subtitle;
};

#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

/// The files the seasons block lists, by id, one row each. A new list keeps the rows at both ends
/// that did not change, so that their rows keep what they show (an expanded overview) while the
/// season stays listed; each row reads everything else from the store itself.
class EpisodeList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the seasons block")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Roles { FileIDRole = Qt::UserRole + 1 };
    Q_ENUM(Roles)

    explicit EpisodeList(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const QStringList& fileIDs() const { return m_fileIDs; }
    [[nodiscard]] int count() const { return int(m_fileIDs.size()); }
    void setFileIDs(const QStringList& fileIDs);

signals:
    void countChanged();

private:
    QStringList m_fileIDs;
};

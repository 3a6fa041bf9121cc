#pragma once

#include "CatalogueModel.h"
#include "Components/PosterModel.h"
#include "Store/LibraryStore.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>

/// One horizontal row of the home screen: library posters or catalogue cards, with its title,
/// subtitle, loading line and "Tout voir" action. The screen keeps one object per row for its whole
/// life and changes what it shows, so views update in place.
class HomeRow : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Les rangées viennent de l'accueil.")
    Q_PROPERTY(QString key READ key CONSTANT FINAL)
    Q_PROPERTY(bool showsPosters READ showsPosters CONSTANT FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool shown READ shown NOTIFY changed FINAL)
    Q_PROPERTY(bool hasSeeAll READ hasSeeAll NOTIFY changed FINAL)
    Q_PROPERTY(PosterModel* posters READ posters CONSTANT FINAL)
    Q_PROPERTY(CatalogueModel* entries READ entries CONSTANT FINAL)

public:
    HomeRow(QString key, bool showsPosters, QObject* parent = nullptr);

    [[nodiscard]] const QString& key() const { return m_key; }
    [[nodiscard]] bool showsPosters() const { return m_showsPosters; }
    [[nodiscard]] const QString& title() const { return m_title; }
    [[nodiscard]] const QString& subtitle() const { return m_subtitle; }
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    /// Posters: some title. Cards: some entry, or the loading line.
    [[nodiscard]] bool shown() const;
    [[nodiscard]] bool hasSeeAll() const { return bool(m_seeAll); }
    [[nodiscard]] PosterModel* posters() { return &m_posters; }
    [[nodiscard]] CatalogueModel* entries() { return &m_entries; }

    void setTexts(const QString& title, const QString& subtitle);
    void setLoading(bool loading);
    void setSeeAll(std::function<void()> action);

    Q_INVOKABLE void seeAll() const;

Q_SIGNALS:
    void changed();

private:
    QString m_key;
    bool m_showsPosters;
    QString m_title;
    QString m_subtitle;
    bool m_isLoading = false;
    std::function<void()> m_seeAll;
    PosterModel m_posters;
    CatalogueModel m_entries;
};

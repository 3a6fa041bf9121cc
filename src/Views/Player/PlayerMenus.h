#pragma once

#include "TrackMenuRows.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class NativePlayer;

/// The subtitle, audio and speed menus of the player: their labels, entries and check marks follow
/// the player's published state, and choosing an entry acts only through the player. The subtitle
/// menu's entries are rows changed in place; the others' are maps { "title", "checked", and "id" or
/// "value" }, a handful per menu.
class PlayerMenus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NativePlayer* player READ player WRITE setPlayer NOTIFY changed FINAL)
    /// Two audio tracks or more.
    Q_PROPERTY(bool showsAudio READ showsAudio NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList audioEntries READ audioEntries NOTIFY changed FINAL)
    /// "Aucun" (id "") then the tracks.
    Q_PROPERTY(QAbstractItemModel* subtitleEntries READ subtitleEntries CONSTANT FINAL)
    Q_PROPERTY(QString searchTitle READ searchTitle NOTIFY changed FINAL)
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY changed FINAL)
    Q_PROPERTY(QString sizeTitle READ sizeTitle NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList sizeEntries READ sizeEntries NOTIFY changed FINAL)
    Q_PROPERTY(QString speedTitle READ speedTitle NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList speedEntries READ speedEntries NOTIFY changed FINAL)
    /// For the import panel: the subtitle formats first, any file next.
    Q_PROPERTY(QStringList importFilters READ importFilters CONSTANT FINAL)

public:
    static constexpr double Rates[] = { 0.75, 1.0, 1.25, 1.5, 2.0 };

    explicit PlayerMenus(QObject* parent = nullptr);

    [[nodiscard]] NativePlayer* player() const;
    void setPlayer(NativePlayer* player);

    [[nodiscard]] bool showsAudio() const;
    [[nodiscard]] QVariantList audioEntries() const;
    [[nodiscard]] TrackMenuRows* subtitleEntries() { return &m_subtitleEntries; }
    [[nodiscard]] QString searchTitle() const;
    [[nodiscard]] bool canSearch() const;
    [[nodiscard]] QString sizeTitle() const;
    [[nodiscard]] QVariantList sizeEntries() const;
    [[nodiscard]] QString speedTitle() const;
    [[nodiscard]] QVariantList speedEntries() const;
    [[nodiscard]] static QStringList importFilters();

    Q_INVOKABLE void chooseAudio(const QString& id);
    /// The empty id turns subtitles off.
    Q_INVOKABLE void chooseSubtitle(const QString& id);
    Q_INVOKABLE void searchSubtitles();
    /// Attaches and selects a file the user chose, and reports it, while a file plays.
    Q_INVOKABLE void importSubtitles(const QUrl& file);
    Q_INVOKABLE void chooseSize(double scale);
    Q_INVOKABLE void chooseRate(double rate);

    /// "× 1,5" in the current locale.
    [[nodiscard]] static QString rateText(double rate);

Q_SIGNALS:
    void changed();

private:
    void showSubtitles();

    QPointer<NativePlayer> m_player;
    TrackMenuRows m_subtitleEntries;
    QList<QMetaObject::Connection> m_connections;
};

#pragma once

#include "Persistence/BannerMessage.h"
#include "Services/Playback/NativePlayer.h" // the coordinator keeps a QPointer to it
#include "Services/Playback/PlaybackCoordinator.h"
#include "Store/LibraryStore.h"

#include <QAbstractListModel>
#include <QColor>
#include <QCoroTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

class Clock;

/// The transient messages the banner host stacks, top to bottom: the library store's banner, the
/// one standing beneath it, the playback coordinator's last error, then its last message. Each is
/// cleared at its source after its display time unless it changed meanwhile: a library banner per
/// message, the playback texts per text, so the same error published again while shown keeps its
/// first deadline. A library banner with a button waits for the user: it goes when closed, used or
/// replaced by another to mend; one without a button covering it leaves it standing. A banner
/// posted while the host is out of sight (behind the first run's wizard) starts its time when it
/// shows.
class BannerBoard : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    Q_PROPERTY(PlaybackCoordinator* playback READ playback WRITE setPlayback NOTIFY playbackChanged FINAL)
    /// Whether the host can be seen; the display times run only then, so a board made before its
    /// host is known to show waits.
    Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged FINAL)

public:
    enum class Source { library, libraryStanding, playbackError, playbackMessage };
    Q_ENUM(Source)

    enum Roles {
        KindRole = Qt::UserRole + 1,
        SymbolRole,
        ToneRole,
        TextRole,
        SourceRole,
        ActionTitleRole,
        SettingsPageRole
    };

    static constexpr std::chrono::milliseconds LibraryDisplayTime { 4500 };
    static constexpr std::chrono::milliseconds ErrorDisplayTime { 7000 };
    static constexpr std::chrono::milliseconds MessageDisplayTime { 6000 };

    explicit BannerBoard(QObject* parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] PlaybackCoordinator* playback() const { return m_playback; }
    void setPlayback(PlaybackCoordinator* playback);
    [[nodiscard]] bool onScreen() const { return m_onScreen; }
    void setOnScreen(bool onScreen);
    /// The clock that times the display; the system's by default.
    void setClock(Clock& clock) { m_clock = &clock; }

    /// The banner's close button: clears that one source.
    Q_INVOKABLE void dismiss(BannerBoard::Source source);

    /// The symbol of a banner's kind.
    [[nodiscard]] static QString symbol(BannerMessage::Kind kind);
    /// The colour of a banner's kind, which tints its glass and its symbol: a failure is red,
    /// whatever the accent theme.
    [[nodiscard]] static QColor tone(BannerMessage::Kind kind);

Q_SIGNALS:
    void storeChanged();
    void playbackChanged();
    void onScreenChanged();

private:
    struct Shown
    {
        Source source = Source::library;
        BannerMessage::Kind kind = BannerMessage::Kind::info;
        QString text;
        QString key; ///< what restarts the display time when it changes
        QString actionTitle; ///< the button's title; empty without one
        QString settingsPage; ///< the settings page the button opens
        quint64 generation = 0;
        bool timed = false; ///< its display time runs
    };

    [[nodiscard]] std::optional<Shown> wanted(Source source) const;
    [[nodiscard]] static std::optional<Shown> shownOf(Source source, const std::optional<BannerMessage>& message);
    [[nodiscard]] int rowOf(Source source) const;
    void update(Source source);
    void insert(Shown shown);
    void startTime(Shown& shown);
    [[nodiscard]] QCoro::Task<> clearLater(Source source, quint64 generation);

    QPointer<LibraryStore> m_store;
    QPointer<PlaybackCoordinator> m_playback;
    Clock* m_clock;
    QList<Shown> m_rows;
    quint64 m_generation = 0;
    bool m_onScreen = false;
};

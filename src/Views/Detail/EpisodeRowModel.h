#pragma once

#include "Detail/EpisodeRowState.h"
#include "Models/LibraryItem.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>

Q_MOC_INCLUDE("Store/LibraryStore.h")
Q_MOC_INCLUDE("Services/Playback/PlaybackCoordinator.h")

class LibraryStore;
class PlaybackCoordinator;

/// One file of a series in the seasons block: its texts and marks follow every republication of the
/// series by the store; its actions play, mark and reveal that file. The disk is only touched off
/// the interface thread: whether the file exists is asked again at every republication (until the
/// first answer it counts as present), and the hollow-file check reads its first bytes each time
/// the row comes into view.
class EpisodeRowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY servicesChanged FINAL)
    Q_PROPERTY(PlaybackCoordinator* playback READ playback WRITE setPlayback NOTIFY servicesChanged FINAL)
    Q_PROPERTY(QString mediaID READ mediaID WRITE setMediaID NOTIFY fileChanged FINAL)
    Q_PROPERTY(QString fileID READ fileID WRITE setFileID NOTIFY fileChanged FINAL)
    Q_PROPERTY(bool watched READ watched NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool inProgress READ inProgress NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool stripeShown READ stripeShown NOTIFY stateChanged FINAL)
    Q_PROPERTY(double stripeValue READ stripeValue NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString episodeCode READ episodeCode NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString still READ still NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString runtimeText READ runtimeText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString airDateText READ airDateText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString overview READ overview NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString resumeHint READ resumeHint NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString playTitle READ playTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString watchedToggleTitle READ watchedToggleTitle NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString badge READ badge NOTIFY stateChanged FINAL)
    /// The badge's symbol; empty for none.
    Q_PROPERTY(QString badgeSymbol READ badgeSymbol NOTIFY stateChanged FINAL)

public:
    explicit EpisodeRowModel(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    [[nodiscard]] PlaybackCoordinator* playback() const { return m_playback; }
    void setPlayback(PlaybackCoordinator* playback);
    [[nodiscard]] QString mediaID() const { return m_mediaID; }
    void setMediaID(const QString& mediaID);
    [[nodiscard]] QString fileID() const { return m_fileID; }
    void setFileID(const QString& fileID);

    [[nodiscard]] bool watched() const { return m_state.watched; }
    [[nodiscard]] bool inProgress() const { return m_state.inProgress; }
    [[nodiscard]] bool stripeShown() const { return m_state.stripeShown; }
    [[nodiscard]] double stripeValue() const { return m_state.stripeValue; }
    [[nodiscard]] QString episodeCode() const { return m_state.episodeCode.value_or(QString()); }
    [[nodiscard]] QString title() const { return m_state.title; }
    [[nodiscard]] QString still() const { return m_state.still; }
    [[nodiscard]] QString runtimeText() const { return m_state.runtimeText.value_or(QString()); }
    [[nodiscard]] QString airDateText() const { return m_state.airDateText.value_or(QString()); }
    [[nodiscard]] QString ratingText() const { return m_state.ratingText.value_or(QString()); }
    [[nodiscard]] QString sizeText() const { return m_state.sizeText; }
    [[nodiscard]] QString overview() const { return m_state.overview.value_or(QString()); }
    [[nodiscard]] QString resumeHint() const { return m_state.resumeHint.value_or(QString()); }
    [[nodiscard]] QString playTitle() const { return m_state.playTitle; }
    [[nodiscard]] QString watchedToggleTitle() const { return m_state.watchedToggleTitle; }
    [[nodiscard]] QString badge() const { return EpisodeBadge::text(m_present, m_hollow).value_or(QString()); }
    [[nodiscard]] QString badgeSymbol() const { return EpisodeBadge::symbol(m_present, m_hollow); }

    /// Plays the file, resuming it when it is in progress.
    Q_INVOKABLE void play();
    Q_INVOKABLE void playFromStart();
    Q_INVOKABLE void toggleWatched();
    /// Marks every file of the series up to and including this one.
    Q_INVOKABLE void markWatchedUpToHere();
    Q_INVOKABLE void reveal() const;
    /// The row came into view: reads the file's first bytes again, away from the interface thread.
    /// Once asked, a row shown for another file checks that one too.
    Q_INVOKABLE void checkHollow();

signals:
    void servicesChanged();
    void fileChanged();
    void stateChanged();
    /// The disk answered whether the file exists.
    void presenceChecked();
    /// A hollow-file check finished and its verdict is applied.
    void hollowChecked();

private:
    void refresh();
    void startPlayback(bool fromStart);
    void setDiskState(bool present, bool hollow);
    QCoro::Task<> askPresence(QString path, quint64 generation);
    QCoro::Task<> examine(QString fileID, QString path);
    [[nodiscard]] bool loaded() const { return m_item.has_value() && m_file.has_value(); }

    LibraryStore* m_store = nullptr;
    PlaybackCoordinator* m_playback = nullptr;
    std::array<QMetaObject::Connection, 2> m_storeConnections;
    QString m_mediaID;
    QString m_fileID;
    std::optional<LibraryItem> m_item;
    std::optional<VideoFile> m_file;
    EpisodeRowState m_state;
    bool m_present = true;
    bool m_hollow = false;
    bool m_checksHollow = false; ///< the row has been in view
    quint64 m_presenceGeneration = 0; ///< only the newest presence answer counts
};

#pragma once

#include "Persistence/AppSettings.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Store/LibraryStore.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

/// The "Lecteur" page: the preferred audio and subtitle languages, the automatic subtitles with
/// the background sweep, the external screen and the resume rules. Changes go to the settings,
/// subtitle work to the subtitle service.
class PlaybackSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppSettings* settings READ settings WRITE setSettings NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(SubtitleService* subtitles READ subtitles WRITE setSubtitles NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY sourcesChanged FINAL)
    /// The eleven languages: { code, name }.
    Q_PROPERTY(QVariantList languages READ languages CONSTANT FINAL)
    /// The audio language's place among `languages`; -1 for a stored code that is none of them.
    Q_PROPERTY(int audioIndex READ audioIndex WRITE setAudioIndex NOTIFY changed FINAL)
    /// 0 for "Aucun", then 1 + the place among `languages`; -1 for a code that is none of them.
    Q_PROPERTY(int subtitleIndex READ subtitleIndex WRITE setSubtitleIndex NOTIFY changed FINAL)
    Q_PROPERTY(QString autoSubtitlesHelp READ autoSubtitlesHelp NOTIFY changed FINAL)
    Q_PROPERTY(QString status READ status NOTIFY changed FINAL)
    Q_PROPERTY(bool isSweeping READ isSweeping NOTIFY changed FINAL)
    /// The subtitle folder holds something.
    Q_PROPERTY(bool hasStoredSubtitles READ hasStoredSubtitles NOTIFY changed FINAL)
    Q_PROPERTY(QString thresholdLabel READ thresholdLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString rewindLabel READ rewindLabel NOTIFY changed FINAL)

public:
    struct Language
    {
        QString code;
        QString name;
    };

    /// Between two files of a sweep asked for from this page.
    static constexpr double SweepPauseSeconds = 1.5;

    explicit PlaybackSettings(QObject* parent = nullptr);

    [[nodiscard]] AppSettings* settings() const { return m_settings; }
    void setSettings(AppSettings* settings);
    [[nodiscard]] SubtitleService* subtitles() const { return m_subtitles; }
    void setSubtitles(SubtitleService* subtitles);
    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store) { m_store = store; }

    /// Names from the French locale, first letter upper-cased; made once.
    [[nodiscard]] static const QList<Language>& languageList();
    [[nodiscard]] static QVariantList languages();
    [[nodiscard]] int audioIndex() const;
    void setAudioIndex(int index);
    [[nodiscard]] int subtitleIndex() const;
    void setSubtitleIndex(int index);
    [[nodiscard]] QString autoSubtitlesHelp() const;
    [[nodiscard]] QString status() const;
    [[nodiscard]] bool isSweeping() const;
    [[nodiscard]] bool hasStoredSubtitles() const;
    [[nodiscard]] QString thresholdLabel() const;
    [[nodiscard]] QString rewindLabel() const;

    // The page's texts.
    /// "en anglais": the subtitle language when one is chosen, else the metadata language's.
    [[nodiscard]] static QString readLanguage(const QString& subtitleLanguage, const QString& metadataLanguage);
    /// What the subtitle work is doing: the sweep under way, the day's limit, nothing fetched yet,
    /// or what was fetched since launch followed by the day's budget.
    [[nodiscard]] static QString status(
        std::optional<std::pair<int, int>> sweep, const QString& budgetSummary, int fetchedCount);
    /// "Marquer comme vu à 92 %"; "Revenir de 8 s".
    [[nodiscard]] static QString thresholdLabel(double threshold);
    [[nodiscard]] static QString rewindLabel(double seconds);

    /// "Chercher maintenant" starts a sweep over the library; "Arrêter" stops the one under way.
    Q_INVOKABLE void toggleSweep();
    /// "Tout effacer": every stored subtitle and what the ledger remembers.
    Q_INVOKABLE void forgetAll();

Q_SIGNALS:
    void sourcesChanged();
    void changed();

private:
    void follow();

    QPointer<AppSettings> m_settings;
    QPointer<SubtitleService> m_subtitles;
    QPointer<LibraryStore> m_store;
};

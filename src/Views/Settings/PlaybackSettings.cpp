/*
 * Offers the playback choices as list positions and texts, and controls the subtitle sweep.
 * Languages are stored as codes in the settings and converted to and from positions through one
 * shared list; the subtitle choice has an extra first entry for an empty code. The settings' and
 * the subtitle service's signals are relayed by follow as changed, after which the labels and
 * status are computed again. The static text functions take plain values, and the members supply
 * them.
 */
#include "PlaybackSettings.h"

#include "Models/FrenchCount.h"
#include "Persistence/AppSettings.h"
#include "Services/Subtitles/LanguageTag.h"
#include "Services/Subtitles/SubtitleService.h"
#include "Services/Subtitles/SubtitleStore.h"
#include "SourceLinks.h"
#include "Store/LibraryStore.h"

#include <QVariantMap>
#include <chrono>
#include <cmath>

namespace {

QString playbackSettingsFrenchName(const QString& code)
{
    // A code with no known French name is shown as it is.
    return LanguageTag::languageName(code, "fr_FR").value_or(code);
}

} // namespace

PlaybackSettings::PlaybackSettings(QObject* parent)
    : QObject(parent)
{
}

void PlaybackSettings::setSettings(AppSettings* settings)
{
    if (SourceLinks::replace(m_settings, settings, this))
        follow();
}

void PlaybackSettings::setSubtitles(SubtitleService* subtitles)
{
    if (SourceLinks::replace(m_subtitles, subtitles, this))
        follow();
}

// The library store is not followed: its items are read when a sweep starts, and none of the texts
// here use them.
void PlaybackSettings::follow()
{
    SourceLinks::forward(m_settings.data(),
        { &AppSettings::preferredAudioLanguageChanged, &AppSettings::preferredSubtitleLanguageChanged,
            &AppSettings::metadataLanguageChanged, &AppSettings::autoSubtitlesChanged,
            &AppSettings::watchedThresholdChanged, &AppSettings::resumeRewindChanged },
        this, &PlaybackSettings::changed);
    SourceLinks::forward(m_subtitles.data(),
        { &SubtitleService::sweepProgressChanged, &SubtitleService::fetchedCountChanged,
            &SubtitleService::budgetSummaryChanged, &SubtitleService::isWorkingChanged },
        this, &PlaybackSettings::changed);
    Q_EMIT sourcesChanged();
    Q_EMIT changed();
}

const QList<PlaybackSettings::Language>& PlaybackSettings::languageList()
{
    // Built on first use and then kept, so references to the list and its positions stay valid
    // while the program runs.
    static const QList<Language> list = [] {
        QList<Language> made;
        for (const char* code : { "fr", "en", "es", "de", "it", "pt", "ja", "ko", "zh", "ru", "ar" }) {
            QString name = playbackSettingsFrenchName(QString::fromLatin1(code));
            // Only the first letter is raised, for use as a list entry; readLanguage takes the
            // name unchanged because it stands inside a sentence. The test keeps at(0) off an
            // empty string.
            if (!name.isEmpty())
                name[0] = name.at(0).toUpper();
            made.append({ QString::fromLatin1(code), name });
        }
        return made;
    }();
    return list;
}

QVariantList PlaybackSettings::languages()
{
    QVariantList all;
    for (const Language& language : languageList())
        all.append(
            QVariantMap { { QStringLiteral("code"), language.code }, { QStringLiteral("name"), language.name } });
    return all;
}

namespace {

int indexOf(const QString& code)
{
    const QList<PlaybackSettings::Language>& list = PlaybackSettings::languageList();
    for (qsizetype index = 0; index < list.size(); ++index) {
        if (list.at(index).code == code)
            return int(index);
    }
    return -1;
}

} // namespace

int PlaybackSettings::audioIndex() const
{
    return m_settings ? indexOf(m_settings->preferredAudioLanguage()) : -1;
}

void PlaybackSettings::setAudioIndex(int index)
{
    if (m_settings && index >= 0 && index < languageList().size())
        m_settings->setPreferredAudioLanguage(languageList().at(index).code);
}

int PlaybackSettings::subtitleIndex() const
{
    if (!m_settings)
        return -1;
    const QString code = m_settings->preferredSubtitleLanguage();
    if (code.isEmpty())
        return 0;
    const int index = indexOf(code);
    // Position 0 belongs to the empty code, so languages move up by one: "en" is 1 in the list and
    // 2 here. An unlisted code must stay -1, since adding one would select the empty choice.
    return index < 0 ? -1 : index + 1;
}

void PlaybackSettings::setSubtitleIndex(int index)
{
    // The list's size is itself a valid index because of the extra entry: with 11 languages, 11
    // selects the last one, at position 10.
    if (!m_settings || index < 0 || index > languageList().size())
        return;
    m_settings->setPreferredSubtitleLanguage(index == 0 ? QString() : languageList().at(index - 1).code);
}

QString PlaybackSettings::readLanguage(const QString& subtitleLanguage, const QString& metadataLanguage)
{
    // With no subtitle language chosen, the metadata language stands in, normalized first because
    // it is a regional tag such as "fr-CA".
    const QString code = subtitleLanguage.isEmpty() ? LanguageTag::normalize(metadataLanguage) : subtitleLanguage;
    return QStringLiteral("en ") + playbackSettingsFrenchName(code);
}

QString PlaybackSettings::autoSubtitlesHelp() const
{
    if (!m_settings)
        return {};
    return QStringLiteral("Quand un film se lance dans une langue que vous ne lisez pas et n'a pas de piste ")
        + readLanguage(m_settings->preferredSubtitleLanguage(), m_settings->metadataLanguage())
        + QStringLiteral(", Vimbo va chercher les meilleurs sous‑titres et les affiche tout seul.");
}

QString PlaybackSettings::status(
    std::optional<std::pair<int, int>> sweep, const QString& budgetSummary, int fetchedCount)
{
    // The order sets the priority: a running sweep hides the rest, then a budget text containing
    // "limite" comes before the count or the introduction. That test relies on the service's
    // wording.
    if (sweep)
        return QStringLiteral("Examen en cours : %1 sur %2.")
            .arg(FrenchCount::counted(sweep->first, u"fichier"))
            .arg(sweep->second);
    if (budgetSummary.contains(QLatin1String("limite")))
        return budgetSummary;
    if (fetchedCount < 1) {
        return QStringLiteral("Vimbo parcourt vos films au lancement, repère ceux qui n'ont aucune piste "
                              "compréhensible et prépare leurs sous‑titres avant que vous les regardiez.");
    }
    // %2 appears twice, for the noun and the participle, and both get the same ending. The budget
    // text goes in during the same pass, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("%1 fichier%2 de sous‑titres rapporté%2 depuis le lancement. %3")
        .arg(fetchedCount)
        .arg(FrenchCount::pluralS(fetchedCount), budgetSummary);
}

QString PlaybackSettings::status() const
{
    if (!m_subtitles)
        return {};
    std::optional<std::pair<int, int>> sweep;
    if (m_subtitles->sweepProgress())
        sweep = std::pair { m_subtitles->sweepExamined(), m_subtitles->sweepTotal() };
    return status(sweep, m_subtitles->budgetSummary(), m_subtitles->fetchedCount());
}

bool PlaybackSettings::isSweeping() const
{
    return m_subtitles && m_subtitles->isSweeping();
}

bool PlaybackSettings::hasStoredSubtitles() const
{
    return SubtitleStore::diskUsage() >= 1;
}

// The small addition absorbs floating-point error without rounding up: 0.895 becomes 89.500001 and
// still reads 89.
QString PlaybackSettings::thresholdLabel(double threshold)
{
    // A slider step of 0.01 lands on 0.8899999…: the label says 89, not 88.
    return QStringLiteral("Marquer comme vu à %1 %").arg(qint64(std::trunc(threshold * 100 + 1e-6)));
}

QString PlaybackSettings::rewindLabel(double seconds)
{
    // The fraction is dropped, so 7.9 reads 7.
    return QStringLiteral("Revenir de %1 s").arg(qint64(std::trunc(seconds)));
}

QString PlaybackSettings::thresholdLabel() const
{
    return m_settings ? thresholdLabel(m_settings->watchedThreshold()) : QString();
}

QString PlaybackSettings::rewindLabel() const
{
    return m_settings ? rewindLabel(m_settings->resumeRewind()) : QString();
}

void PlaybackSettings::toggleSweep()
{
    if (!m_subtitles)
        return;
    if (m_subtitles->isSweeping()) {
        m_subtitles->cancelSweep();
        return;
    }
    // Without a store the sweep is started with an empty list.
    const QList<LibraryItem> items = m_store ? m_store->items() : QList<LibraryItem>();
    // Multiplying before the cast keeps parts of a second: 0.25 would give 250 ms, where casting
    // first would give 0.
    const auto pause = std::chrono::milliseconds(qint64(SweepPauseSeconds * 1000));
    (void)m_subtitles->runSweep(items, pause);
}

void PlaybackSettings::forgetAll()
{
    if (m_subtitles)
        m_subtitles->forgetEverything();
}

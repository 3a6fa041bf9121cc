/*
 * Turns a media record, or the library item that holds it, into the French wording of a title
 * page. detailRows builds the information grid by putting the credit rows first, then the counts
 * of a series, the broadcast rows and the item's own facts. The metaLine pair writes the short
 * line under the title in two steps: the item overload works out the length, the other joins it
 * with year and genres. The remaining functions turn single values, such as a status, a language
 * code or an id, into text or a web address. No function here changes what it is given.
 */
#include "TitleTexts.h"

#include "Design/Format.h"
#include "Models/FrenchCount.h"
#include "Services/Download/DownloadEngine.h"

#include <QHash>
#include <QLocale>
#include <QUrl>
#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

const QString Joiner = QStringLiteral(", ");

// Splitting keeps the empty parts between neighbouring spaces, so joining restores the spacing
// exactly; those parts have no first letter and must be skipped. Only a space starts a word, so
// the letter after a hyphen stays as it was.
QString capitalisedWords(const QString& text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString& word : words) {
        if (!word.isEmpty())
            word[0] = word[0].toUpper();
    }
    return words.join(QLatin1Char(' '));
}

// An absent text and an empty one count the same, so callers may dereference once this is true.
bool present(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

// The host test matters because a relative address such as "title/x/" parses as a valid URL. What
// comes back is the text as given, not a normalised form.
std::optional<QString> usable(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() ? std::optional<QString>(address) : std::nullopt;
}

} // namespace

namespace TitleTexts {

QList<DetailRow> creditRows(const Media& media, MediaKind kind)
{
    QList<DetailRow> rows;
    if (!media.directors.isEmpty())
        rows.append({ QStringLiteral("Réalisation"), media.directors.join(Joiner) });
    if (!media.creators.isEmpty())
        rows.append({ QStringLiteral("Création"), media.creators.join(Joiner) });
    if (!media.genres.isEmpty())
        rows.append({ QStringLiteral("Genres"), media.genres.join(Joiner) });
    if (const auto runtime = Format::runtime(media.runtime))
        rows.append(
            { kind == MediaKind::series ? QStringLiteral("Durée d'un épisode") : QStringLiteral("Durée"), *runtime });
    return rows;
}

QString statusName(const QString& status, MediaKind kind)
{
    // TMDB writes its statuses in English whatever the language asked; a film is masculine, a series
    // feminine.
    const bool series = kind == MediaKind::series;
    // Built once, on the first call. Each pair holds the masculine form, then the feminine:
    // "Ended" gives "Terminé" for a film and "Terminée" for a series.
    static const QHash<QString, std::pair<QString, QString>> names {
        { QStringLiteral("Rumored"), { QStringLiteral("Rumeur"), QStringLiteral("Rumeur") } },
        { QStringLiteral("Planned"), { QStringLiteral("Prévu"), QStringLiteral("Prévue") } },
        { QStringLiteral("In Production"), { QStringLiteral("En production"), QStringLiteral("En production") } },
        { QStringLiteral("Post Production"),
            { QStringLiteral("En postproduction"), QStringLiteral("En postproduction") } },
        { QStringLiteral("Released"), { QStringLiteral("Sorti"), QStringLiteral("Sortie") } },
        { QStringLiteral("Canceled"), { QStringLiteral("Annulé"), QStringLiteral("Annulée") } },
        { QStringLiteral("Returning Series"), { QStringLiteral("En cours"), QStringLiteral("En cours") } },
        { QStringLiteral("Ended"), { QStringLiteral("Terminé"), QStringLiteral("Terminée") } },
        { QStringLiteral("Pilot"), { QStringLiteral("Pilote"), QStringLiteral("Pilote") } },
    };
    // The lookup ignores spaces around the status but not its case. On a miss the caller gets its
    // text back untrimmed.
    const auto found = names.constFind(status.trimmed());
    if (found == names.cend())
        return status;
    return series ? found->second : found->first;
}

QList<DetailRow> broadcastRows(const Media& media, MediaKind kind)
{
    QList<DetailRow> rows;
    if (present(media.status))
        rows.append({ QStringLiteral("Statut"), statusName(*media.status, kind) });
    if (!media.networks.isEmpty())
        rows.append({ QStringLiteral("Diffuseur"), media.networks.join(Joiner) });
    // mid stops at the end of the list, so two companies give both and five give the first three.
    if (!media.production.isEmpty())
        rows.append({ QStringLiteral("Production"), media.production.mid(0, 3).join(Joiner) });
    if (present(media.language))
        rows.append({ QStringLiteral("Langue d'origine"), languageName(*media.language) });
    return rows;
}

QList<DetailRow> detailRows(const LibraryItem& item, const QDateTime& now)
{
    const Media& media = item.media;
    QList<DetailRow> rows = creditRows(media, media.kind);
    if (media.kind == MediaKind::series) {
        rows.append({ QStringLiteral("Saisons"), QString::number(item.seasons().size()) });
        rows.append({ QStringLiteral("Épisodes"), QString::number(item.files.size()) });
    }
    rows.append(broadcastRows(media, media.kind));
    if (present(media.certification))
        rows.append({ QStringLiteral("Classification"), *media.certification });
    rows.append({ QStringLiteral("Ajouté"), Format::dayAndTime(media.addedAt) });
    if (media.metadataUpdatedAt)
        rows.append({ QStringLiteral("Métadonnées"), Format::relative(media.metadataUpdatedAt, now) });
    // Summed in 64 bits, as video files soon pass what 32 bits can hold. An item without files
    // still gets its row, for 0 bytes.
    qint64 bytes = 0;
    for (const VideoFile& file : item.files)
        bytes += file.size;
    rows.append({ QStringLiteral("Espace disque"), DownloadEngine::frenchFileSize(bytes) });
    return rows;
}

// A series gives two length parts, seasons then episodes. A film gives its runtime, or no part at
// all when there is none, so no stray separator appears.
QString metaLine(const LibraryItem& item)
{
    const Media& media = item.media;
    QStringList length;
    if (media.kind == MediaKind::series)
        length << FrenchCount::counted(item.seasons().size(), u"saison")
               << FrenchCount::counted(item.files.size(), u"épisode");
    else if (const auto runtime = Format::runtime(media.runtime))
        length << *runtime;
    return metaLine(media, length);
}

// For the year 2019, a length of "2 saisons" and "16 épisodes" and the genres Drame and Comédie,
// the line reads "2019 · 2 saisons · 16 épisodes · Drame, Comédie". Genres are joined first and so
// count as one part.
QString metaLine(const Media& media, const QStringList& length)
{
    QStringList parts;
    if (media.year)
        parts << QString::number(*media.year);
    parts << length;
    if (!media.genres.isEmpty())
        parts << media.genres.mid(0, 3).join(Joiner);
    return parts.join(QStringLiteral(" · "));
}

QString shownOriginalTitle(const std::optional<QString>& original, const QString& title)
{
    if (!original || original->isEmpty() || original->compare(title, Qt::CaseInsensitive) == 0)
        return {};
    return *original;
}

// A matched title may still carry an error note; it stays hidden because the state has the last
// word.
bool showsIdentificationProblem(const Media& media)
{
    return media.metadataError.has_value() && media.metadataState != MetadataState::matched;
}

QString identificationHeadline(MetadataState state)
{
    switch (state) {
    case MetadataState::pending:
        return QStringLiteral("En attente");
    case MetadataState::matched:
        return QStringLiteral("Identifié");
    case MetadataState::unmatched:
        return QStringLiteral("Non identifié");
    case MetadataState::failed:
        return QStringLiteral("Erreur");
    }
    // The switch has no default, so compilers can warn when a new state lacks a case. Getting here
    // is undefined behaviour.
    Q_UNREACHABLE();
}

QString languageName(const QString& code)
{
    const QByteArray tag = code.trimmed().toLatin1();
    icu::UnicodeString name;
    icu::Locale(tag.constData()).getDisplayLanguage(icu::Locale("fr", "FR"), name);
    // ICU's buffer need not end with a zero, so the length goes with it; both sides count UTF-16
    // units. The copy into a QString keeps the text after the ICU string is gone.
    const QString french = QString::fromUtf16(reinterpret_cast<const char16_t*>(name.getBuffer()), name.length());
    // ICU answers with the code itself when it knows no name for it.
    if (french.isEmpty() || french.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
        return code.trimmed().toUpper();
    // ICU gives French language names in lower case: "en" becomes "anglais" here, then "Anglais".
    return capitalisedWords(french);
}

std::optional<QString> imdbAddress(const Media& media, const QString& site)
{
    if (!present(media.imdbID))
        return std::nullopt;
    // The parts are joined as they are, so the site must end with a slash.
    return usable(site + QStringLiteral("title/") + *media.imdbID + QLatin1Char('/'));
}

std::optional<QString> tmdbAddress(const Media& media, const QString& site)
{
    if (!media.tmdbID)
        return std::nullopt;
    // TMDB numbers films and series separately, so the same id under the other folder would open
    // another title.
    const QString path = media.kind == MediaKind::series ? QStringLiteral("tv/") : QStringLiteral("movie/");
    return usable(site + path + QString::number(*media.tmdbID));
}

} // namespace TitleTexts

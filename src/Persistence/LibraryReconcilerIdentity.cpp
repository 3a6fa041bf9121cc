// How the reconciler tells a title found again: a film under another of its names, an automatic
// identification made for another reading, what was seen of a film or an episode handed to its new copy.
#include "Models/FrenchText.h"
#include "Models/TitleIdentity.h"
#include "Persistence/LibraryReconciler.h"
#include "Persistence/LibraryReconcilerPass.h"
#include "Persistence/VimboDatabase.h"
#include "Platform/LogCategories.h"

// A film whose files all gave way to another copy of it keeps its record, whatever the copy's name
// spells and wherever it lies: a larger copy in place of the one lying in the film folder or beside
// it on a shelf, where the scan keys a film by its largest file. The stored film the report lost
// whose titles or former files' names read as the scanned title and year is taken once.
std::optional<Media> LibraryReconciler::replacedFilm(const ScannedMedia& scanned, Pass& pass) const
{
    if (scanned.kind != MediaKind::movie)
        return std::nullopt;
    if (!pass.lostFilms) {
        pass.lostFilms.emplace();
        for (qsizetype index = 0; index < pass.stored.size(); ++index) {
            const Media& media = pass.stored.at(index);
            if (media.kind != MediaKind::movie || pass.scannedKeys.contains(media.libraryKey)
                || pass.isUnreached(media))
                continue;
            for (const QString& key : filmKeysOf(media, pass))
                pass.lostFilms->insert(key, index);
        }
    }
    if (pass.lostFilms->isEmpty())
        return std::nullopt;
    const auto lost = pass.lostFilms->constFind(TitleIdentity::filmKey(scanned.title, scanned.year));
    if (lost == pass.lostFilms->cend())
        return std::nullopt;
    const qsizetype index = *lost;
    pass.lostFilms->removeIf([index](const auto& entry) { return entry.value() == index; });
    if (pass.claimedIDs.contains(pass.stored.at(index).id))
        return std::nullopt;
    pass.replacedIDs.insert(pass.stored.at(index).id);
    return pass.stored.at(index);
}

QStringList LibraryReconciler::filmKeysOf(const Media& media, const Pass& pass) const
{
    TitleIdentity::Names names { QStringList { media.title } + media.alternativeTitles, media.year };
    if (media.originalTitle)
        names.titles.append(*media.originalTitle);
    QStringList keys = names.filmKeys();
    if (!m_reading.film)
        return keys;
    for (const QString& path : pass.pathsByMedia.value(media.id)) {
        const auto [title, year] = m_reading.film(pass.filesByPath.value(path).filename);
        const QString key = TitleIdentity::filmKey(title, year ? year : media.year);
        if (!title.trimmed().isEmpty() && !keys.contains(key))
            keys.append(key);
    }
    return keys;
}

namespace {

/// Whether an automatic identification was made for another reading than the scan's: none of the
/// titles the record knows, nor the one its identification searched, is the title the scan reads.
/// A record identified before that reading was kept has none: its reading is not known to differ.
bool readsAsAnotherTitle(const Media& media, const ScannedMedia& scanned)
{
    if (media.metadataState != MetadataState::matched || media.manualMatch || scanned.title.isEmpty()
        || !media.identifiedAs)
        return false;
    QStringList known = QStringList { media.title } + media.alternativeTitles;
    for (const std::optional<QString>& title : { media.originalTitle, media.identifiedAs }) {
        if (title)
            known.append(*title);
    }
    return std::none_of(known.cbegin(), known.cend(), [&scanned](const QString& title) {
        return scanned.kind == MediaKind::series ? TitleIdentity::sameShowTitleAndCountry(title, scanned.title)
                                                 : TitleIdentity::spelledAlike(title, scanned.title);
    });
}

} // namespace

// What the scan parsed from names never overwrites an identification, but an automatic one made
// for another reading is made again for the scan's: the title goes back to what the scan reads.
void LibraryReconciler::takeReading(Media& media, const ScannedMedia& scanned)
{
    const bool identified = media.metadataState == MetadataState::matched || media.manualMatch;
    if (identified && !readsAsAnotherTitle(media, scanned)) {
        // The reading an identification kept from before is the one its files give now.
        if (!media.manualMatch && !media.identifiedAs && !scanned.title.isEmpty())
            media.identifiedAs = scanned.title;
        return;
    }
    if (identified) {
        qCInfo(lcReconciler).noquote() << FrenchText::quoted(media.title) + QStringLiteral(" se lit désormais ")
                + FrenchText::quoted(scanned.title) + QStringLiteral(" : à identifier de nouveau");
        media.tmdbID.reset();
        media.identifiedAs.reset();
        media.metadataState = MetadataState::pending;
        media.metadataError.reset();
    }
    if (!scanned.title.isEmpty())
        media.title = scanned.title;
    if (scanned.year)
        media.year = *scanned.year;
    media.sortTitle = Media::sortKey(media.title);
}

// A film whose files give way to other copies of it (a larger copy, a whole encode in place of its
// parts) keeps what was seen of it: the arriving files take it over before the leaving ones go.
LibraryReconciler::Step LibraryReconciler::handOverProgress(Pass& pass)
{
    for (auto film = pass.arrivingFiles.cbegin(); film != pass.arrivingFiles.cend(); ++film) {
        if (pass.stopping())
            return Pass::StopError;
        QList<ProgressHandover::Leaving> leaving = leavingFiles(pass, film.key());
        if (leaving.isEmpty())
            continue;
        if (Step read = readProgress(leaving); !read)
            return read;
        if (Step saved = saveAll(ProgressHandover::handedOver(leaving, *film)); !saved)
            return saved;
    }
    return handOverEpisodes(pass);
}

// An episode whose file gives way to another copy of it keeps what was seen of it: the copy that
// stays, arrived in its place in this pass or beside it before, takes the leaving file's record when
// it has none of its own. Copies are files whose names name one episode (a marker, a number, a day):
// a day that takes a watched day's place among a daily show's files takes nothing.
LibraryReconciler::Step LibraryReconciler::handOverEpisodes(Pass& pass)
{
    if (!m_reading.episode)
        return Done {};
    QSet<QString> shows;
    for (auto file = pass.storedFileIDs.cbegin(); file != pass.storedFileIDs.cend(); ++file) {
        const QString& show = pass.filesByPath.value(file.key()).mediaID;
        if (!pass.seenPaths.contains(file.key()) && pass.kindByID.value(show) == MediaKind::series)
            shows.insert(show);
    }
    for (const QString& show : std::as_const(shows)) {
        if (pass.stopping())
            return Pass::StopError;
        QHash<QString, EpisodeCopies> copies = episodeCopies(pass, show);
        for (EpisodeCopies& episode : copies) {
            if (episode.staying.isEmpty())
                continue;
            if (Step read = readProgress(episode.leaving); !read)
                return read;
            if (Step read = readProgress(episode.staying); !read)
                return read;
            QList<VideoFile> taking;
            for (const ProgressHandover::Leaving& copy : std::as_const(episode.staying)) {
                if (!copy.progress)
                    taking.append(copy.file);
            }
            if (Step saved = saveAll(ProgressHandover::episodesHandedOver(episode.leaving, taking)); !saved)
                return saved;
        }
    }
    return Done {};
}

/// The show's files that leave, and those found again, by the episode their names name; files that
/// name none are left out.
QHash<QString, LibraryReconciler::EpisodeCopies> LibraryReconciler::episodeCopies(
    const Pass& pass, const QString& show) const
{
    QHash<QString, EpisodeCopies> copies;
    for (const ProgressHandover::Leaving& file : leavingFiles(pass, show)) {
        if (const QString episode = m_reading.episode(file.file); !episode.isEmpty())
            copies[episode].leaving.append(file);
    }
    for (const QString& path : pass.pathsByMedia.value(show)) {
        const VideoFile& file = pass.filesByPath.value(path);
        if (!pass.seenPaths.contains(path))
            continue;
        if (const auto episode = copies.find(m_reading.episode(file)); episode != copies.end())
            episode->staying.append({ file, std::nullopt });
    }
    return copies;
}

/// Each file's stored progress, when it has some.
LibraryReconciler::Step LibraryReconciler::readProgress(QList<ProgressHandover::Leaving>& files)
{
    QStringList ids;
    for (const ProgressHandover::Leaving& file : std::as_const(files))
        ids.append(file.file.id);
    auto stored = m_database.progressOfFiles(ids);
    if (!stored)
        return stored.error();
    for (ProgressHandover::Leaving& file : files) {
        const auto record = std::find_if(
            stored->cbegin(), stored->cend(), [&file](const PlaybackProgress& p) { return p.fileID == file.file.id; });
        if (record != stored->cend())
            file.progress = *record;
    }
    return Done {};
}

LibraryReconciler::Step LibraryReconciler::saveAll(const QList<PlaybackProgress>& records)
{
    for (const PlaybackProgress& record : records) {
        if (Step saved = m_database.save(record); !saved)
            return saved;
    }
    return Done {};
}

/// The files the film had before the pass that the scan did not find again: the pass's own rows are
/// all seen, so what is unseen is as it was stored.
QList<ProgressHandover::Leaving> LibraryReconciler::leavingFiles(const Pass& pass, const QString& mediaID)
{
    QList<ProgressHandover::Leaving> files;
    for (const QString& path : pass.pathsByMedia.value(mediaID)) {
        if (!pass.seenPaths.contains(path))
            files.append({ pass.filesByPath.value(path), std::nullopt });
    }
    return files;
}

#include "Services/Playback/PlaybackLog.h"

#include "Platform/AppPaths.h"
#include "Platform/Background.h"
#include "Platform/LogCategories.h"
#include "Platform/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

namespace {

constexpr qsizetype SearchedCharacters = 40000;
// Enough bytes for the last 40000 characters whatever their UTF-8 length.
constexpr qint64 SearchedBytes = SearchedCharacters * 4;
// What libVLC's decoder says each time the audio output it asks for does not open.
const QString AudioOutputFailure = QStringLiteral("failed to create audio output");

} // namespace

PlaybackLog::PlaybackLog(Options options)
    : m_options(std::move(options))
{
    if (m_options.filePath.isEmpty())
        m_options.filePath = defaultFilePath();
    m_maker.setMaxThreadCount(1);
}

PlaybackLog::~PlaybackLog()
{
    m_maker.waitForDone();
    m_libraries.clear(); // the instances stop calling the sink before the sink goes
}

void PlaybackLog::keepLibraryUntilExit()
{
    const std::lock_guard lock(m_libraryLock);
    m_keptUntilExit = true; // and one made later
    for (auto& [size, library] : m_libraries) {
        if (library.instance)
            library.instance->keepUntilExit();
    }
}

QString PlaybackLog::defaultFilePath()
{
    return QDir(AppPaths::supportDirectory()).filePath(QStringLiteral("lecteur.log"));
}

QStringList PlaybackLog::libraryOptions()
{
    // libVLC 3 refuses "--no-hw-dec" and "--dec-dev=none" (and then starts no instance at all);
    // "--avcodec-hw=none" is its way of turning hardware decoding off. libVLC's own pick of
    // neighbouring subtitle files is off: the player joins them itself, unselected.
    return { QStringLiteral("--avcodec-hw=none"), QStringLiteral("--file-caching=%1").arg(FileCaching.count()),
        QStringLiteral("--prefetch-buffer-size=65536"), QStringLiteral("--prefetch-read-size=4194304"),
        QStringLiteral("--no-video-title-show"), QStringLiteral("--no-xlib"),
        QStringLiteral("--no-sub-autodetect-file") };
}

VlcInstance* PlaybackLog::library(int subtitleScalePercent)
{
    QFuture<VlcInstance*> made = libraryMade(subtitleScalePercent);
    made.waitForFinished();
    return made.result();
}

void PlaybackLog::prepareLibrary(int subtitleScalePercent)
{
    (void)libraryMade(subtitleScalePercent);
}

QFuture<VlcInstance*> PlaybackLog::libraryMade(int subtitleScalePercent)
{
    const std::lock_guard lock(m_libraryLock);
    if (!std::exchange(m_sinkMade, true))
        m_sink = makeLogger();
    Library& library = m_libraries[subtitleScalePercent];
    if (!std::exchange(library.started, true))
        library.made
            = Background::run([this, subtitleScalePercent] { return makeLibrary(subtitleScalePercent); }, m_maker);
    return library.made;
}

std::optional<QFuture<VlcInstance*>> PlaybackLog::libraryUnderWay(int subtitleScalePercent)
{
    const std::lock_guard lock(m_libraryLock);
    const auto library = m_libraries.find(subtitleScalePercent);
    if (library == m_libraries.end() || !library->second.started || library->second.made.isFinished())
        return std::nullopt;
    return library->second.made;
}

VlcInstance* PlaybackLog::makeLibrary(int subtitleScalePercent)
{
    std::unique_ptr<VlcInstance> made = createLibrary(subtitleScalePercent);
    const std::lock_guard lock(m_libraryLock);
    if (made && m_keptUntilExit)
        made->keepUntilExit();
    Library& library = m_libraries[subtitleScalePercent];
    library.instance = std::move(made);
    return library.instance.get();
}

std::unique_ptr<VlcInstance> PlaybackLog::createLibrary(int subtitleScalePercent)
{
    VlcInstance::LogHandler handler = [this, sink = m_sink.get()](VlcLogLevel level, const QString& text) {
        if (text.contains(AudioOutputFailure))
            ++m_audioOutputFailures;
        if (sink)
            sink->receive(level, text);
    };
    // libVLC 3 draws subtitles at the size its instance was made with: a media option never reaches
    // the video output, which belongs to the player.
    const QStringList size { QStringLiteral("--sub-text-scale=%1").arg(subtitleScalePercent) };
    auto library = VlcInstance::create(libraryOptions() + m_options.extraLibraryOptions + size, std::move(handler));
    if (!library)
        qCWarning(lcLecture) << "Le moteur de lecture n'a pas pu démarrer.";
    return library;
}

std::unique_ptr<PlayerLogSink> PlaybackLog::makeLogger() const
{
    const QFileInfo info(m_options.filePath);
    // The log names what was played: the file is made readable by the user alone before anything
    // is written to it.
    if (!PrivateFile::makeFolder(info.absolutePath()) || !PrivateFile::create(m_options.filePath)) {
        qCInfo(lcLecture).noquote() << "Journal du lecteur indisponible :" << info.absolutePath();
        return nullptr;
    }
    auto file = std::make_unique<QFile>(m_options.filePath);
    if (!file->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        qCInfo(lcLecture).noquote() << "Journal du lecteur indisponible :" << file->errorString();
        return nullptr;
    }
    return std::make_unique<PlayerLogSink>(std::move(file), m_options.capBytes);
}

bool PlaybackLog::mentions(const QString& text) const
{
    QFile file(m_options.filePath);
    QString searched;
    if (file.open(QIODevice::ReadOnly)) {
        file.seek(std::max<qint64>(0, file.size() - SearchedBytes));
        searched = QString::fromUtf8(file.readAll()).right(SearchedCharacters);
    } else {
        searched = QStringLiteral("Le journal est vide : le lecteur n'a encore rien signalé.");
    }
    return searched.contains(text, Qt::CaseInsensitive);
}

/*
 * Has libVLC parse a media file and returns the languages of its tracks, suspending the coroutine
 * until the parse ends or a timer fires. The set of paths in progress is filled before the wait
 * and emptied after it, and the result is then read from the parse object, which the coroutine
 * itself owns.
 */
#include "Services/Subtitles/MediaProbe.h"

#include "Platform/LogCategories.h"
#include "Platform/OneShot.h"
#include "Platform/VlcMediaParse.h"
#include "Services/Library/SignatureVideo.h"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>

namespace {

/// Parses and waits for libVLC's end of parse or the time-out.
QCoro::Task<> mediaProbeParsed(VlcMediaParse& parse, std::chrono::milliseconds timeout)
{
    OneShot wait; // libVLC's end of parse or the time-out, whichever comes first
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&parse, &VlcMediaParse::finished, &wait, &OneShot::fire);
    // The wait is released here directly, so the time-out does not depend on a cancelled parse
    // still signalling its end.
    QObject::connect(&deadline, &QTimer::timeout, &wait, [&parse, &wait] {
        parse.cancel();
        wait.fire();
    });
    if (!parse.start(timeout))
        co_return;
    deadline.start(timeout);
    auto ended = wait.wait();
    co_await ended;
}

} // namespace

MediaProbe::MediaProbe(Library library, QObject* parent)
    : QObject(parent)
    , m_library(std::move(library))
{
}

QCoro::Task<std::optional<MediaProbe::Tracks>> MediaProbe::tracks(QString path, std::chrono::milliseconds timeout)
{
    if (m_attentes.contains(path))
        co_return std::nullopt;
    VlcInstance* library = m_library ? m_library() : nullptr;
    auto parse = library ? VlcMediaParse::create(*library, path) : nullptr;
    if (!parse)
        co_return std::nullopt;
    // Inserted only once a parse exists: the earlier exits do not remove the path, which would
    // then stay refused.
    m_attentes.insert(path);
    // The probe may be destroyed during the wait. After it, members are touched only through this
    // pointer; the rest uses locals and a static method.
    QPointer self(this);
    auto waiting = mediaProbeParsed(*parse, timeout);
    co_await waiting;
    if (self)
        self->m_attentes.remove(path);
    const auto languages = parse->languages();
    if (!languages) {
        logFailure(path);
        co_return std::nullopt;
    }
    co_return Tracks { languages->audio, languages->text };
}

void MediaProbe::logFailure(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (SignatureVideo::examiner(path) == SignatureVideo::Verdict::Vide)
        qCInfo(lcSousTitres).noquote() << "Sans vidéo, téléchargement inachevé :" << name;
    else
        qCInfo(lcSousTitres).noquote() << "Analyse sans réponse :" << name;
}

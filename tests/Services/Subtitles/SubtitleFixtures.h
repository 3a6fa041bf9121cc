#pragma once

#include <QByteArray>
#include <QString>

/// What the subtitle tests share: the search answers of tests/fixtures/opensubtitles, subtitle
/// texts, and small media files made with ffmpeg once per build folder.
namespace SubtitleFixtures {

[[nodiscard]] QByteArray file(const QString& name);
/// An SRT text of `cues` cues ("Réplique 1"…), UTF-8.
[[nodiscard]] QByteArray srt(int cues);

/// The folder of the media files; empty when ffmpeg could not make them. "FrEn.mkv": audio
/// tagged fre then eng, no subtitle; "Anglais.mkv": one audio track tagged eng; "Francais.mkv":
/// one tagged fre; "AnglaisSousTitre.mkv": eng audio and a fre subtitle; "SansLangue.mkv": one
/// audio track without a tag; "Zeros.mkv": 200,000 zero bytes; "Texte.mkv": plain text.
[[nodiscard]] QString mediaFolder();
[[nodiscard]] QString media(const QString& name);

} // namespace SubtitleFixtures

#pragma once

#include "Services/Library/SubtitleTags.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <optional>
#include <variant>

/// An audio or subtitle track of the playing file, as the views show it.
struct PlayerTrack
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)

public:
    QString id; ///< libVLC's identifier, used to select the track
    QString name; ///< French display name
    std::optional<QString> language; ///< the tag exactly as libVLC reports it

    bool operator==(const PlayerTrack&) const = default;

    /// The French name of a usable language tag ("en" → "Anglais"), else the raw name trimmed,
    /// else "Piste".
    [[nodiscard]] static QString displayName(const QString& rawName, const std::optional<QString>& language);
    /// The name of a track read from a subtitle file named after the video: the language its tags
    /// say, else the one the track reports, else "Sous‑titres N" (`number` from 1), with its flags
    /// after it ("Anglais (forcés)").
    [[nodiscard]] static QString fileTrackName(
        const SubtitleTags::Reading& tags, const std::optional<QString>& language, int number);
    /// A language written in a track name ("VFF 5.1" → "fr", "English 5.1" → "en"), or none.
    [[nodiscard]] static std::optional<QString> languageInName(const QString& name);
    /// The track's tag when it is usable, else the language its name gives.
    [[nodiscard]] std::optional<QString> effectiveLanguage() const;
};

/// Which track to select when a file opens, from a preferred language.
namespace TrackChoice {

struct Keep
{
    bool operator==(const Keep&) const = default;
};
struct TurnOff
{
    bool operator==(const TurnOff&) const = default;
};
struct Select
{
    QString id;
    bool operator==(const Select&) const = default;
};

/// Audio: Keep or Select. Subtitles: an empty preference turns them off; otherwise Keep or Select.
struct Action
{
    std::variant<Keep, TurnOff, Select> value;
    bool operator==(const Action&) const = default;
};

[[nodiscard]] Action audio(
    const QList<PlayerTrack>& tracks, const std::optional<QString>& current, const QString& preferred);
[[nodiscard]] Action subtitle(
    const QList<PlayerTrack>& tracks, const std::optional<QString>& current, const QString& preferred);

} // namespace TrackChoice

/// The subtitle sizes offered to the user.
namespace SubtitleScale {

inline constexpr double Steps[] = { 0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5 };

/// The index in `Steps` of the step nearest to `scale` (the smaller one on a tie).
[[nodiscard]] std::size_t nearestStep(double scale);
/// The label of the step nearest to `scale` (the smaller one on a tie).
[[nodiscard]] QString label(double scale);
/// What the engine is given: 1.0 for a value that is not a positive finite number, else kept
/// within 0.5…2.5.
[[nodiscard]] double clamped(double scale);
/// The clamped scale in percent, as libVLC takes it.
[[nodiscard]] int percent(double scale);

} // namespace SubtitleScale

Q_DECLARE_METATYPE(PlayerTrack)

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

/// Reading a downloaded or imported subtitle file: guessing its character encoding, reading the
/// cues of SRT text, recognising the cues that advertise subtitle sites and rebuilding the text
/// without them. Pure; any thread.
namespace SubtitleText {

/// One SRT cue; its sequence number is not kept (cues are numbered again when rebuilt).
struct Cue
{
    QString timing; ///< "00:00:01,000 --> 00:00:03,500", trimmed of spaces and tabs
    QString text; ///< its lines joined with line feeds, trimmed at both ends

    bool operator==(const Cue&) const = default;
};

/// A character encoding that the text may be declared in, by ICU's name for it.
struct Encoding
{
    QByteArray name;

    bool operator==(const Encoding&) const = default;
};

/// Tries the UTF-16 a byte-order mark names, UTF-8, the declared encoding when it is known,
/// Windows-1252, then ISO Latin-1 (always accepted). A candidate is kept when it decodes without a
/// replacement character and the start of its text holds no stray control character. Byte-order
/// marks are removed. None only when no candidate gives any text (empty bytes).
[[nodiscard]] std::optional<QString> decode(const QByteArray& bytes, const std::optional<QString>& declared = {});

/// The encoding an IANA character-set name stands for; none for an empty or unknown name.
[[nodiscard]] std::optional<Encoding> encoding(const QString& name);

/// The most cues a subtitle may hold: a long film has a few thousand, and a text of a few
/// megabytes cut into tiny cues would take gigabytes to hold as a list.
inline constexpr qsizetype MaximumCues = 20'000;

/// The cues of SRT text in order; blocks without a timing line or without text are skipped. None
/// for a text of more than `MaximumCues` cues (reading stops there), or once the thread's
/// `WorkBudget` refuses a step (one a block).
[[nodiscard]] std::optional<QList<Cue>> cues(const QString& text);

/// Whether a cue's text promotes a subtitle site or carries a web address.
[[nodiscard]] bool isAdvertisement(const QString& cueText);

/// SRT text without its advertisement cues, renumbered with line-feed endings. Text with no cue,
/// no advertisement, nothing but advertisements, fewer than half its cues kept, or too many cues
/// to read comes back unchanged.
[[nodiscard]] QString removingAdvertisements(const QString& text);
/// The same with the text's cues already read.
[[nodiscard]] QString removingAdvertisements(const QString& text, const QList<Cue>& cues);

} // namespace SubtitleText

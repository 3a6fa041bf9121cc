#pragma once

#include "Models/Result.h"
#include "Services/Network/HTTPError.h"
#include "Services/Subtitles/SubtitleCandidate.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

class HTTPClient;

/// The program's only client of the OpenSubtitles REST search: builds the search address of a
/// query, reads the answer into candidates, downloads a chosen file and turns its body into clean
/// subtitle text. A failed search says why; a failed download is a verdict. Failures are logged.
struct OpenSubtitlesClient
{
    static inline const QString DefaultSearchRoot = QStringLiteral("https://rest.opensubtitles.org/search/");
    /// The most a downloaded body may weigh; a subtitle file is a few hundred kilobytes at most.
    static constexpr qsizetype MaximumDownloadBytes = 8 * 1024 * 1024;
    /// The most a subtitle may weigh once inflated: the cap of a download holds for its text too.
    static constexpr qsizetype MaximumTextBytes = MaximumDownloadBytes;
    /// The most a search answer may weigh; a long list of candidates is about a megabyte.
    static constexpr qsizetype MaximumSearchBytes = 4 * 1024 * 1024;

    /// What to search for; everything but the language is optional.
    struct Query
    {
        QString language; ///< any form LanguageTag reads; sent as its bibliographic code
        std::optional<QString> hash; ///< movie hash, 16 hexadecimal digits
        std::optional<qint64> size; ///< bytes of the video file, sent with the hash
        std::optional<QString> imdbID; ///< with or without "tt"
        std::optional<QString> title; ///< used only when there is no IMDb id
        std::optional<qint64> season;
        std::optional<qint64> episode;

        bool operator==(const Query&) const = default;
    };

    /// The verdict of a download.
    struct Download
    {
        enum class Kind {
            text, ///< decoded subtitle text, advertisements removed
            refused, ///< the service refused: its daily limit is reached, or the user is blocked
            unusable, ///< nothing usable came back
        };

        Kind kind = Kind::unusable;
        QString text; ///< for `text`
        bool tooLarge = false; ///< unusable: the text passed its size once inflated, or its count of cues

        [[nodiscard]] static Download of(QString text) { return { Kind::text, std::move(text) }; }
        [[nodiscard]] static Download refusal() { return { Kind::refused, {} }; }
        [[nodiscard]] static Download nothing() { return { Kind::unusable, {} }; }
        [[nodiscard]] static Download oversized() { return { Kind::unusable, {}, true }; }

        bool operator==(const Download&) const = default;
    };

    /// Required: the shared, spaced client, which must outlive the calls.
    HTTPClient* http = nullptr;
    /// The REST search endpoint; the first segment follows it directly.
    QString searchRoot = DefaultSearchRoot;
    /// Download links are followed over HTTPS only; tests let plain HTTP to the loopback through.
    bool allowLoopbackHTTP = false;

    /// The search address, or none when the query holds nothing but its language (or a language
    /// that is no plain code).
    [[nodiscard]] std::optional<QUrl> searchURL(const Query& query) const;
    /// The candidates in the service's order; empty for a query with nothing to search by or an
    /// answer that holds no candidate; the failure when the service could not be asked.
    [[nodiscard]] QCoro::Task<Result<QList<SubtitleCandidate>, HTTPError>> search(Query query) const;
    [[nodiscard]] QCoro::Task<Download> download(SubtitleCandidate candidate) const;
    /// Whether a download link may be followed: HTTPS (or loopback HTTP when allowed).
    [[nodiscard]] bool mayFollow(const QUrl& link) const;

    /// The candidates of a search answer; empty unless it is a JSON array of objects only.
    [[nodiscard]] static QList<SubtitleCandidate> parse(const QByteArray& body);
    /// What a downloaded body holds: gzip is inflated first; refusals, web pages, undecodable
    /// bytes and texts of fewer than 3 cues are told apart. A text over `MaximumTextBytes` once
    /// inflated, or of more than `SubtitleText::MaximumCues` cues, is refused before it is held
    /// whole or cut into cues.
    [[nodiscard]] static Download interpret(const QByteArray& body, const std::optional<QString>& declared);
    [[nodiscard]] static bool isRefusal(const QByteArray& body);
    [[nodiscard]] static bool isWebPage(const QByteArray& body);
    /// The digits of an IMDb id ("tt0133093" → "0133093"), or none.
    [[nodiscard]] static std::optional<QString> normalizedIMDB(const std::optional<QString>& id);
};

#pragma once

#include "Models/Result.h"
#include "Services/Download/ReleaseResult.h"
#include "Services/Download/SiteHosts.h"
#include "Services/Network/HTTPError.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

class BaseResolver;
class MiroirsConnus;
class QNetworkAccessManager;

/// Searches one French public tracker site, which has no API: reads its search page (or, when that
/// page does not answer the query, its search form) into result rows, then each row's detail page
/// for its magnet link. Tries the site's addresses in the order `MiroirsConnus` gives and remembers
/// the one that answered. A plain value: the shared address objects and the network outlive it.
class FrenchTrackerClient
{
public:
    /// One result row of a page.
    struct Row
    {
        QString detailPath; ///< the detail link as written: a path from "/" or an http(s) address
        QString title; ///< the release name, cleaned; never empty
        QString size; ///< the size cell as shown ("1,4 Go")
        int seeders = 0;
        int leechers = 0;

        bool operator==(const Row&) const = default;
    };

    static constexpr int DefaultMagnetLimit = 15;
    static constexpr std::chrono::seconds Timeout { 20 };
    /// The longest part of a row that is read: a real row is a few hundred characters, and no
    /// page may make one row cost more.
    static constexpr qsizetype RowLengthCap = 32'768;
    /// What reading one page may cost, in steps of the expression engine (`WorkBudget`):
    /// a page of 200 rows takes about a thousand, and a page whose rows make the expressions
    /// backtrack (a tenth of a millisecond a step) is given up after about a second.
    static constexpr qint64 PageSteps = 8'000;

    FrenchTrackerClient(QString name, QString baseURL, MiroirsConnus& miroirs, BaseResolver& resolver,
        QNetworkAccessManager& network, int magnetLimit = DefaultMagnetLimit);

    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QString& baseURL() const { return m_baseURL; }
    [[nodiscard]] int magnetLimit() const { return m_magnetLimit; }

    /// The releases of the first address that gives any, in the order their detail pages arrived;
    /// at most `magnetLimit` of them. Empty when an address answered without any; fails, with the
    /// last address's failure, when none of the site's addresses could be reached.
    [[nodiscard]] QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> search(QString query) const;

    /// The newest releases of the configured address's home page, at most `limit` rows followed.
    /// Fails only when the home page gets no answer.
    [[nodiscard]] QCoro::Task<Result<QList<ReleaseResult>, NetworkFailure>> browse(int limit) const;

    /// The result rows of a page, in page order. The page is cut on "<tr" and "</tr>" before any
    /// expression runs, each on one row of at most `RowLengthCap` characters, the first
    /// `AnswerEntries::Most` of them. None once the reading has taken `steps` steps (one a row and
    /// those of the expressions): the page is too costly to read.
    [[nodiscard]] static std::optional<QList<Row>> rows(QStringView page, qint64 steps = PageSteps);
    /// The texts of a row's cells, tags removed and entities decoded, empty cells kept.
    [[nodiscard]] static QStringList cells(QStringView row);
    /// Whether some row's title holds a word of three or more letters of the query, case and
    /// accents aside; true for a query without such a word, false without rows.
    [[nodiscard]] static bool answers(const QList<Row>& rows, const QString& query);
    /// The http(s) address a small portal page (under 12,000 characters) frames in an iframe.
    [[nodiscard]] static std::optional<QString> embeddedSite(QStringView page);

private:
    using Releases = QList<ReleaseResult>;
    using Attempt = Result<Releases, NetworkFailure>;

    [[nodiscard]] static QCoro::Task<Attempt> searching(FrenchTrackerClient client, QString query);
    [[nodiscard]] static QCoro::Task<Attempt> browsing(FrenchTrackerClient client, int limit);
    [[nodiscard]] static QCoro::Task<Attempt> chercher(FrenchTrackerClient client, QString query, QString base);
    [[nodiscard]] static QCoro::Task<Result<QList<Row>, NetworkFailure>> resultRows(
        FrenchTrackerClient client, QString query, QString root);
    /// The body of a 2xx answer; none for another status.
    [[nodiscard]] static QCoro::Task<Result<std::optional<QByteArray>, NetworkFailure>> page(
        QNetworkAccessManager& network, QUrl url);
    /// The rows of a page's body, read on the thread pool: none without a body or for one that
    /// is not UTF-8, and an oversized answer for a page that passes `PageSteps`.
    [[nodiscard]] static QCoro::Task<Result<QList<Row>, NetworkFailure>> readRows(std::optional<QByteArray> body);
    /// The rows of the page at `url`.
    [[nodiscard]] static QCoro::Task<Result<QList<Row>, NetworkFailure>> pageRows(
        QNetworkAccessManager& network, QUrl url);
    [[nodiscard]] static QCoro::Task<Result<QList<Row>, NetworkFailure>> formSearch(
        QNetworkAccessManager& network, QString query, QString root);
    /// Every row's release, fetched side by side, in finishing order; rows without one left out.
    [[nodiscard]] static QCoro::Task<Releases> releases(FrenchTrackerClient client, QList<Row> rows, QString root);
    [[nodiscard]] static QCoro::Task<std::optional<ReleaseResult>> release(
        FrenchTrackerClient client, Row row, QString root);

    /// The hosts this site's pages may send requests to, `root` among them.
    [[nodiscard]] SiteHosts hosts(const QString& root = QString()) const;
    /// The resolved address of `base`, without one final "/".
    [[nodiscard]] QCoro::Task<QString> rootOf(QString base) const;

    QString m_name;
    QString m_baseURL;
    MiroirsConnus* m_miroirs;
    BaseResolver* m_resolver;
    QNetworkAccessManager* m_network;
    int m_magnetLimit;
};

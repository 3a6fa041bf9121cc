#pragma once

#include "Components/LatestLoad.h"
#include "Detail/AudienceReviewCards.h"
#include "Models/MediaKind.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("Store/LibraryStore.h")

class LibraryStore;

/// The audience reviews block of a title page: TMDB's first page of reviews for the title, those
/// that look French first, six of them as cards, each long one expandable. Loads when the block is
/// made and again whenever the TMDB id changes; the newest load alone is shown. Expanded cards stay
/// expanded across reloads.
class ReviewsSectionModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(LibraryStore* store READ store WRITE setStore NOTIFY storeChanged FINAL)
    /// "movie" or "series".
    Q_PROPERTY(QString kind READ kindText WRITE setKindText NOTIFY kindChanged FINAL)
    /// 0 for none.
    Q_PROPERTY(qint64 tmdbID READ tmdbIDValue WRITE setTmdbIDValue NOTIFY tmdbIDChanged FINAL)
    /// The shown reviews, at most six.
    Q_PROPERTY(AudienceReviewCards* cards READ cards CONSTANT FINAL)
    /// "20 avis publiés sur TMDB": every review of the page, not only those shown.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY reviewsChanged FINAL)
    Q_PROPERTY(bool hasReviews READ hasReviews NOTIFY reviewsChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged FINAL)

public:
    static constexpr qsizetype ShownReviews = 6;

    explicit ReviewsSectionModel(QObject* parent = nullptr);

    [[nodiscard]] LibraryStore* store() const { return m_store; }
    void setStore(LibraryStore* store);
    void setKind(MediaKind kind);
    void setTmdbID(std::optional<qint64> tmdbID);

    [[nodiscard]] AudienceReviewCards* cards() { return &m_cards; }
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] bool hasReviews() const { return !m_reviews.isEmpty(); }
    [[nodiscard]] bool isLoading() const { return m_loads.isLoading(); }
    [[nodiscard]] const QSet<QString>& expanded() const { return m_expanded; }

    /// Expands a collapsed card or collapses an expanded one.
    Q_INVOKABLE void toggle(const QString& reviewID);

    /// The block is on its page: the first load. Later ones follow the TMDB id.
    void appear();

    void classBegin() override { }
    void componentComplete() override { appear(); }

Q_SIGNALS:
    void storeChanged();
    void kindChanged();
    void tmdbIDChanged();
    void reviewsChanged();
    void loadingChanged();

private:
    [[nodiscard]] QString kindText() const { return rawValue(m_kind); }
    void setKindText(const QString& kind);
    [[nodiscard]] qint64 tmdbIDValue() const { return m_tmdbID.value_or(0); }
    void setTmdbIDValue(qint64 id) { setTmdbID(id > 0 ? std::optional(id) : std::nullopt); }

    void setReviews(QList<TMDBReview> reviews);
    void showCards();
    [[nodiscard]] QCoro::Task<> load();

    QPointer<LibraryStore> m_store;
    MediaKind m_kind = MediaKind::movie;
    std::optional<qint64> m_tmdbID;
    QList<TMDBReview> m_reviews;
    QSet<QString> m_expanded;
    AudienceReviewCards m_cards;
    LatestLoad m_loads { [this] { Q_EMIT loadingChanged(); } };
    bool m_onScreen = false;
};

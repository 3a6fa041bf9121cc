#pragma once

#include "Models/LibraryItem.h"
#include "Services/Metadata/TMDBRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

/// The rules of the audience reviews block and of the screen of the account's own reviews.
namespace ReviewRules {

/// At least three different common French words, each between spaces, in the lower-cased text.
[[nodiscard]] bool looksFrench(const std::optional<QString>& content);
/// French-looking reviews first; each group keeps the order TMDB gave.
[[nodiscard]] QList<TMDBReview> frenchFirst(QList<TMDBReview> reviews);
/// "1 avis publié sur TMDB", "20 avis publiés sur TMDB".
[[nodiscard]] QString audienceSubtitle(qsizetype count);
/// A review text long enough to offer "Lire la suite": above 320 characters as the user sees them.
[[nodiscard]] bool isLong(const QString& text);
/// "8/10" for a positive rating; none otherwise.
[[nodiscard]] std::optional<QString> ratingPill(const TMDBReview& review);

/// The orders of the own reviews screen, in menu order.
enum class Order { recent, best, worst, title };
[[nodiscard]] QString orderLabel(Order order);

/// The titles with an opinion (a rating, or a comment that is not blank), searched by title and
/// comment, in `order`; equal keys keep the library's order.
[[nodiscard]] QList<LibraryItem> reviewed(const QList<LibraryItem>& items, Order order, const QString& query);
/// "3 critiques — moyenne 3.5 / 5", or the invitation when nothing is rated.
[[nodiscard]] QString summary(const QList<LibraryItem>& items, qsizetype reviewedCount);
/// The five star symbols of a rating in half stars (10 is five stars).
[[nodiscard]] QStringList stars(qint64 rating);
/// The comment trimmed at both ends; none when blank.
[[nodiscard]] std::optional<QString> shownComment(const UserData& userData);

} // namespace ReviewRules

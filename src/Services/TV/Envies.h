#pragma once

#include "Models/LibraryItem.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

/// The logic of the "On regarde quoi ?" questionnaire: five fixed questions, the score of a library
/// title against the answers, and a varied list of proposals. Pure functions over plain values: any
/// thread may call them.
namespace Envies {

/// One possible answer: `id` is what the answers map stores, `symbole` the symbol shown with it.
struct Reponse
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id FINAL)
    Q_PROPERTY(QString texte MEMBER texte FINAL)
    Q_PROPERTY(QString symbole MEMBER symbole FINAL)

public:
    QString id;
    QString texte;
    QString symbole;

    bool operator==(const Reponse&) const = default;
};

/// One question; `id` is the key of its answer in the answers map.
struct Question
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id FINAL)
    Q_PROPERTY(QString texte MEMBER texte FINAL)

public:
    QString id;
    QString texte;
    QList<Reponse> reponses; ///< in the order shown

    bool operator==(const Question&) const = default;
};

/// The answers given, each the chosen answer's id, absent when not answered (or not asked).
struct Envie
{
    std::optional<QString> kind;
    std::optional<QString> humeur;
    std::optional<QString> duree;
    std::optional<QString> origine;
    std::optional<QString> nouveaute;

    Envie() = default;
    /// Each member from its own key of question id → answer id; other keys are ignored.
    explicit Envie(const QMap<QString, QString>& reponses);

    bool operator==(const Envie&) const = default;
};

/// A library title with its score.
struct TitreNote
{
    LibraryItem item;
    double note = 0;
};

/// The questions in the order asked; the duration question is left out when the kind answer is
/// exactly "series".
[[nodiscard]] QList<Question> questions(const std::optional<QString>& pourKind);

/// The genre names a mood answer stands for, compared exactly with `Media::genres`; empty for an id
/// that is no mood answer.
[[nodiscard]] QSet<QString> genres(const QString& pour);

/// How well the title fits the answers: −1 for the wrong kind or a disliked title, else the sum of
/// the mood, duration, language, novelty and rating terms.
[[nodiscard]] double note(const LibraryItem& item, const Envie& selon);

/// At most `combien` titles, best first, no more than a few sharing one leading genre unless there
/// is nothing else to fill with. `notes` is sorted best first.
[[nodiscard]] QList<LibraryItem> varier(const QList<TitreNote>& notes, qsizetype combien);

/// The proposals among the titles that have files and score above 0, best first (equal scores keep
/// the given order), varied by leading genre; at most `combien`.
[[nodiscard]] QList<LibraryItem> proposer(const QList<LibraryItem>& parmi, const Envie& selon, qsizetype combien);

} // namespace Envies

Q_DECLARE_METATYPE(Envies::Reponse)
Q_DECLARE_METATYPE(Envies::Question)

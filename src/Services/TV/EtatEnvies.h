#pragma once

#include "Models/LibraryItem.h"
#include "Services/TV/Envies.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>

/// The open questionnaire of the TV-mode controller: the questions of this run, the current one,
/// the focused answer (or proposal), the answers given and, after the last answer, the proposals.
struct EtatEnvies
{
    Q_GADGET
    Q_PROPERTY(int rang MEMBER rang FINAL)
    Q_PROPERTY(int choix MEMBER choix FINAL)
    /// On the proposals, or past the last question with none found.
    Q_PROPERTY(bool termine READ termine FINAL)

public:
    QList<Envies::Question> questions; ///< in order; they change once the kind question is answered
    int rang = 0; ///< the current question; equals the number of questions once all are answered
    int choix = 0; ///< the focused answer of the current question, or the focused proposal
    QMap<QString, QString> reponses; ///< question id → chosen answer id; kept when going back
    QList<LibraryItem> propositions; ///< best first; empty while questions remain

    /// On a question: no proposals and `rang` a valid question index.
    [[nodiscard]] bool surUneQuestion() const;
    [[nodiscard]] bool termine() const { return !propositions.isEmpty() || rang >= questions.size(); }

    bool operator==(const EtatEnvies&) const = default;
};

Q_DECLARE_METATYPE(EtatEnvies)

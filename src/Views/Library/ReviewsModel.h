#pragma once

#include "Library/LibrarySectionModel.h"
#include "Library/ReviewCards.h"
#include "Library/ReviewRules.h"

#include <QStringList>

/// "Mes critiques": the library titles the account rated or commented, searched and put in the
/// chosen order, with the summary line and the empty state's texts. Order and search start as
/// "Les plus récentes" and empty with every screen.
class ReviewsModel : public LibrarySectionModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The index of the order in `orderLabels`.
    Q_PROPERTY(int order READ order WRITE setOrder NOTIFY orderChanged FINAL)
    Q_PROPERTY(QStringList orderLabels READ orderLabels CONSTANT FINAL)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged FINAL)
    Q_PROPERTY(ReviewCards* cards READ cards CONSTANT FINAL)
    Q_PROPERTY(QString summary READ summary NOTIFY changed FINAL)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed FINAL)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY changed FINAL)

public:
    explicit ReviewsModel(QObject* parent = nullptr);

    [[nodiscard]] int order() const { return int(m_order); }
    void setOrder(int order);
    [[nodiscard]] static QStringList orderLabels();
    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString& query);
    [[nodiscard]] ReviewCards* cards() { return &m_cards; }
    [[nodiscard]] QString summary() const { return m_summary; }
    [[nodiscard]] bool isEmpty() const { return m_cards.rows().isEmpty(); }
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyMessage() const;

    /// Opens the title's page in the detail column.
    Q_INVOKABLE void open(const QString& mediaID) const;

Q_SIGNALS:
    void orderChanged();
    void queryChanged();

protected:
    void recompute() override;

private:
    ReviewRules::Order m_order = ReviewRules::Order::recent;
    QString m_query;
    ReviewCards m_cards;
    QString m_summary;
};

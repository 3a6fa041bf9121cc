#pragma once

#include "Models/LibraryItem.h"
#include "Models/MetadataCandidate.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class LibraryStore;

/// The re-identification sheet of a title: a TMDB search of the title's kind with a query that
/// starts as its name, the candidates as they came, and the choice handed to the store. An answer
/// that arrives after the sheet closed is dropped. A failed search shows its French reason, not
/// "Aucun résultat".
class RematchSearch final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the title page")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged FINAL)
    Q_PROPERTY(bool canSearch READ canSearch NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasSearched READ hasSearched NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged FINAL)
    /// { tmdbID, title, originalTitle (empty unless it differs other than by case), year (empty
    /// without), rating ("★ 7.0", empty without), overview, posterURL } in TMDB's order.
    Q_PROPERTY(QVariantList results READ results NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString linkText READ linkText CONSTANT FINAL)

public:
    RematchSearch(LibraryStore& store, LibraryItem item, QObject* parent = nullptr);
    RematchSearch(const RematchSearch&) = delete;
    RematchSearch& operator=(const RematchSearch&) = delete;

    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString& query);
    [[nodiscard]] bool canSearch() const;
    [[nodiscard]] bool isSearching() const { return m_running > 0; }
    [[nodiscard]] bool hasSearched() const { return m_hasSearched; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] QVariantList results() const;
    [[nodiscard]] const QList<MetadataCandidate>& candidates() const { return m_results; }
    /// "Actuellement lié à TMDB #603", empty without a TMDB id.
    [[nodiscard]] QString linkText() const;

    /// Searches the query trimmed of spaces and tabs; a blank query does nothing.
    Q_INVOKABLE void search();
    /// Re-identifies the title with the candidate at `row`, then asks to close.
    Q_INVOKABLE void choose(int row);
    /// The sheet closed: answers still to come change nothing.
    Q_INVOKABLE void close();

signals:
    void queryChanged();
    void stateChanged();
    /// The chosen re-identification returned: the sheet closes.
    void finished();

private:
    QCoro::Task<> runSearch(QString text);
    QCoro::Task<> runRematch(MetadataCandidate candidate);

    LibraryStore& m_store;
    LibraryItem m_item;
    QString m_query;
    QList<MetadataCandidate> m_results;
    int m_running = 0;
    bool m_hasSearched = false;
    bool m_closed = false;
    QString m_errorText;
};

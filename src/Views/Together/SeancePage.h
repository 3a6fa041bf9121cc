#pragma once

#include "Models/LibraryItem.h"
#include "WatchScreenModel.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>

/// "Regarder à deux": joining a session by its code, or opening one on a title of the library (a
/// candidate or the title playing now). The running session's card is `SeanceCard`.
class SeancePage : public WatchScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    /// At most six upper-case letters and digits, whatever was typed or pasted.
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged FINAL)
    Q_PROPERTY(bool canJoin READ canJoin NOTIFY changed FINAL)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged FINAL)
    /// One map per title that can host: `mediaID`, `title`, `posterURL`, `symbol`.
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY candidatesChanged FINAL)
    /// What shows in place of an empty strip.
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY candidatesChanged FINAL)
    /// The library title playing now, as a candidate's map; empty when none.
    Q_PROPERTY(QVariantMap nowPlaying READ nowPlaying NOTIFY nowPlayingChanged FINAL)

public:
    static constexpr qsizetype MostCandidates = 14;
    /// The button enables from four characters: the service answers for a code no session has.
    static constexpr qsizetype ShortestCode = 4;

    explicit SeancePage(QObject* parent = nullptr);

    [[nodiscard]] QString code() const { return m_code; }
    void setCode(const QString& typed);
    [[nodiscard]] bool canJoin() const;
    [[nodiscard]] QString search() const { return m_search; }
    void setSearch(const QString& search);
    [[nodiscard]] QVariantList candidates() const;
    [[nodiscard]] QString emptyText() const;
    [[nodiscard]] QVariantMap nowPlaying() const;

    /// Upper-cased, every character but letters and numbers gone, cut to six.
    [[nodiscard]] static QString cleanedCode(const QString& typed);
    /// The titles with files: those whose title holds the search (spaces and tabs around it
    /// ignored), in the library's order, else the most recently added first; at most fourteen.
    [[nodiscard]] static QList<LibraryItem> candidatesOf(const QList<LibraryItem>& items, const QString& search);

    /// Joins with the code as it stands, whatever its length: the service says what is wrong.
    Q_INVOKABLE void join();
    /// Opens a session on the library title.
    Q_INVOKABLE void host(const QString& mediaID);

Q_SIGNALS:
    void codeChanged();
    void searchChanged();
    void candidatesChanged();
    void nowPlayingChanged();

protected:
    void servicesSet() override;

private:
    QString m_code;
    QString m_search;
};

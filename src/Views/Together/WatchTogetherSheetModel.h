#pragma once

#include "WatchScreenModel.h"

#include <QStringList>

/// The title page's watch-together sheet: opening a session on its title or joining one by code,
/// and while any session runs, that session: the code for the host, whose it is for a guest, who
/// is present and leaving. Also names the page's button that presents it.
class WatchTogetherSheetModel : public WatchScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString mediaID READ mediaID WRITE setMediaID NOTIFY mediaIDChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY mediaIDChanged FINAL)
    /// Taken as typed: the service trims it and upper-cases it.
    Q_PROPERTY(QString enteredCode READ enteredCode WRITE setEnteredCode NOTIFY changed FINAL)
    Q_PROPERTY(bool canJoin READ canJoin NOTIFY changed FINAL)
    /// "Séance de …" for a guest.
    Q_PROPERTY(QString leadLine READ leadLine NOTIFY changed FINAL)
    Q_PROPERTY(QStringList participants READ participants NOTIFY changed FINAL)
    Q_PROPERTY(QString nobodyText READ nobodyText NOTIFY changed FINAL)
    Q_PROPERTY(QString leaveLabel READ leaveLabel NOTIFY changed FINAL)
    /// The title page's button: "Regarder à deux", or "Séance en cours" in any session.
    Q_PROPERTY(QString entryLabel READ entryLabel NOTIFY changed FINAL)
    Q_PROPERTY(QString entrySymbol READ entrySymbol NOTIFY changed FINAL)

public:
    static constexpr qsizetype ShortestCode = 4;

    explicit WatchTogetherSheetModel(QObject* parent = nullptr);

    [[nodiscard]] QString mediaID() const { return m_mediaID; }
    void setMediaID(const QString& mediaID);
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString enteredCode() const { return m_enteredCode; }
    void setEnteredCode(const QString& code);
    [[nodiscard]] bool canJoin() const;
    [[nodiscard]] QString leadLine() const;
    [[nodiscard]] QStringList participants() const;
    [[nodiscard]] QString nobodyText() const;
    [[nodiscard]] QString leaveLabel() const;
    [[nodiscard]] QString entryLabel() const;
    [[nodiscard]] QString entrySymbol() const;

    /// Opens a session on the sheet's title.
    Q_INVOKABLE void host();
    /// Joins with the code as typed, whatever its length: the service says what is wrong.
    Q_INVOKABLE void join();
    /// Puts the bare code on the clipboard.
    Q_INVOKABLE void copyCode() const;

Q_SIGNALS:
    void mediaIDChanged();

protected:
    void servicesSet() override { emit mediaIDChanged(); } // the title is read from the library

private:
    QString m_mediaID;
    QString m_enteredCode;
};
